#!/usr/bin/env node
// Measures build/web/quibbletrap.html in the system's Chromium and Firefox,
// and its blink in WebKit: the file's size raw and gzipped; the time from
// navigation to the intro's first frame, and its first contentful paint as
// a paired ratio against a minimal canvas page's (peers/first_frame.html);
// the key-to-frame latency and the animation frames it took;
// the share of the monitor the fake screen's blue covers at common monitor
// sizes and scalings; and, over 10 s of each wait, the CPU the browser's
// processes used next to 10 s of about:blank in the same browser, and
// (Chromium) the script time, with the fake screen's blink as a paired ratio
// against a minimal canvas page that blinks a cursor at the same cadence
// (peers/blink.html). Goals: <= 48 KB raw, <= 24 KB gzipped, the intro
// within 100 ms and painted no later than the minimal page's (ratio <= 1),
// a key's screen on the next animation frame, no script on the intro, the
// fake screen's blink no dearer than the minimal blink (ratio <= 1) in every
// engine. Before and after each waiting figure it checks,
// cell for cell, that the page still runs and shows the screen it should,
// and exits non-zero if not; the goals themselves are only reported.
//
// node bench/web/measure.mjs [build/web/quibbletrap.html] [runs] [rounds of each wait]
// The WebKit figures need WebKitWebDriver and Xvfb; they are skipped, with
// a line saying so, where those are missing.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { createRequire } from "node:module";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, "../../tests/web/package.json"));
const puppeteer = require("puppeteer-core");
const { colourShare, decodePng, freezeClock, holdableTimers, shownScreenDifferences } =
    await import(pathToFileURL(path.join(here, "../../tests/web/screens.mjs")).href);
const { startSession, startXvfb } = await import(pathToFileURL(path.join(here, "../../tests/web/webdriver.mjs")).href);

const file = path.resolve(process.argv[2] || "build/web/quibbletrap.html");
const buildDir = path.resolve(path.dirname(file), "..");
const reader = path.join(buildDir, "tests/prank/screen_reader");
const goldenDir = path.join(here, "../../tests/prank/golden");
const intro = path.join(goldenDir, "intro.screen");
const fakeScreen = path.join(goldenDir, "fake-v0.screen");  // at 08:00:00.00
const blue = 0x0000aa;
const runs = Number(process.argv[3] || 5);
const waitSeconds = 10;
const waitRounds = Number(process.argv[4] || 3);
const ticksPerSecond = 100;  // USER_HZ on Linux
const firstFramePeer = pathToFileURL(path.join(here, "peers/first_frame.html")).href;
// The blink's cadence, from the one place the machines take it.
const cadence = fs.readFileSync(path.join(here, "../../platform/pixels/blink_phase.hpp"), "utf8");
const constant = (name) => Number(cadence.match(new RegExp(`${name} = (\\d+);`))[1]);
const blinkTurnMs = constant("frames_per_blink_turn") * 1000 / constant("display_frames_per_second");
const blinkPeer = `${pathToFileURL(path.join(here, "peers/blink.html")).href}?turn=${blinkTurnMs}`;

const bytes = fs.readFileSync(file);
console.log(`file: ${bytes.length} bytes raw (goal 49152), ${zlib.gzipSync(bytes, { level: 9 }).length} bytes gzipped (goal 24576)`);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const fmt = (ms) => `${ms.toFixed(1)} ms`;
// Paired ratios: their median and their spread.
function ratioLine(ratios) {
  const sorted = [...ratios].sort((a, b) => a - b);
  return `${median(ratios).toFixed(2)}x (from ${sorted[0].toFixed(2)}x to ${sorted.at(-1).toFixed(2)}x over ${ratios.length} paired rounds)`;
}

// Runs in a page: resolves to the time of its first contentful paint.
const firstContentfulPaint = () => new Promise((resolve) => {
  const find = () => {
    const [entry] = performance.getEntriesByName("first-contentful-paint");
    if (entry) resolve(entry.startTime);
    else setTimeout(find, 10);
  };
  find();
});

// User plus system CPU time, in seconds, of a process and each of its
// descendants, read from /proc: pid to seconds.
function processTreeTimes(root) {
  const children = new Map();
  const times = new Map();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      const parent = Number(fields[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
      times.set(Number(entry), (Number(fields[11]) + Number(fields[12])) / ticksPerSecond);
    } catch { /* the process ended meanwhile */ }
  }
  const tree = new Map();
  const stack = [root];
  while (stack.length) {
    const pid = stack.pop();
    tree.set(pid, times.get(pid) || 0);
    stack.push(...(children.get(pid) || []));
  }
  return tree;
}

// The CPU seconds the tree used between two readings, counted over the
// processes alive at the second: one that ended meanwhile (a closed tab's)
// neither adds nor takes away.
function cpuBetween(before, after) {
  let total = 0;
  for (const [pid, seconds] of after) total += seconds - (before.get(pid) || 0);
  return total;
}

function fail(message) {
  console.error(`FAILED: ${message}`);
  process.exit(1);
}

// A page at `viewport`, its clock frozen at 08:00:00.00, once its first
// screen shows.
async function openAt(browser, url, viewport) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.evaluateOnNewDocument(freezeClock, [8, 0, 0, 0]);
  await page.evaluateOnNewDocument(holdableTimers);
  await page.goto(url);
  await page.waitForFunction(() => window.quibbletrap && window.quibbletrap.frames >= 1);
  return page;
}

// Fails loudly unless the page still runs and shows `screen`, cell for cell.
async function expectRunning(page, screen, when) {
  const { status, error } = await page.evaluate(() => window.quibbletrap);
  if (status !== null || error !== null) fail(`${when}: the page has ended (status ${status}, error ${error})`);
  const problems = await shownScreenDifferences({
    run: (expression) => page.evaluate(expression),
    waitFor: (expression) => page.waitForFunction(expression, { polling: "raf" }),
    screenshot: async () => decodePng(Buffer.from(await page.screenshot({ type: "png" }))),
  }, reader, screen);
  if (problems !== "") fail(`${when}: not showing ${path.basename(screen)}:\n${problems.split("\n").slice(0, 8).join("\n")}`);
}

async function measure(name, launchOptions) {
  const browser = await puppeteer.launch(launchOptions);
  const url = pathToFileURL(file).href;
  const firstFrames = [];
  const latencies = [];
  const framesTaken = [];
  const moduleReady = [];
  const scriptStarts = [];
  for (let run = 0; run < runs; run++) {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      window.benchKeys = [];
      addEventListener("keydown", (event) => {
        const mark = { at: performance.now(), ticks: 0 };
        window.benchKeys.push(mark);
        const frames = window.quibbletrap.frames;
        const tick = () => {
          mark.ticks++;
          if (window.quibbletrap.frames === frames) requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
      }, true);
    });
    await page.goto(url);
    await page.waitForFunction(() => window.quibbletrap && window.quibbletrap.frames >= 1);
    firstFrames.push(await page.evaluate(() => window.quibbletrap.firstFrameAt));
    moduleReady.push(await page.evaluate(() => window.quibbletrap.loadedAt));
    scriptStarts.push(await page.evaluate(() => window.quibbletrap.startedAt));
    await page.keyboard.press(" ");
    await page.waitForFunction(() => window.quibbletrap.frames >= 2);
    // The counting callback was asked for before the page's paint, so it runs
    // first in each frame: it sees the new frame one tick after the paint.
    const [latency, ticks] = await page.evaluate(() => [window.quibbletrap.lastFrameAt - window.benchKeys[0].at, window.benchKeys[0].ticks]);
    latencies.push(latency);
    framesTaken.push(ticks - 1);
    await page.close();
  }
  console.log(`${name}: intro's first frame ${fmt(median(firstFrames))} after navigation; the page's script started at ${fmt(median(scriptStarts))}, the module was ready at ${fmt(median(moduleReady))} (medians of ${runs}; goal 100 ms)`);
  console.log(`${name}: key to frame ${fmt(median(latencies))} (median), painted at animation frame ${median(framesTaken)} after the key (goal 1)`);

  // First contentful paint at 1366x768, the page's and the minimal canvas
  // page's in turn, which goes first alternating from round to round.
  const paints = { page: [], peer: [] };
  const paintRatios = [];
  for (let round = 0; round < runs * 2; round++) {
    const order = round % 2 === 0 ? ["page", "peer"] : ["peer", "page"];
    const times = {};
    for (const which of order) {
      const page = await browser.newPage();
      await page.setViewport({ width: 1366, height: 768, deviceScaleFactor: 1 });
      await page.goto(which === "page" ? url : firstFramePeer);
      times[which] = await page.evaluate(firstContentfulPaint);
      if (which === "page") {
        await page.waitForFunction(() => window.quibbletrap && window.quibbletrap.frames >= 1);
        const { error } = await page.evaluate(() => window.quibbletrap);
        if (error !== null) fail(`${name}: the page failed to start: ${error}`);
      }
      await page.close();
    }
    paints.page.push(times.page);
    paints.peer.push(times.peer);
    paintRatios.push(times.page / times.peer);
  }
  console.log(`${name}: first contentful paint at 1366x768 ${fmt(median(paints.page))}, the minimal canvas page's ${fmt(median(paints.peer))} (medians); the page against it ${ratioLine(paintRatios)} (goal 1)`);

  // The share of the monitor in the fake screen's blue, per monitor.
  const monitors = [
    ["1366x768 at 100 %", { width: 1366, height: 768, deviceScaleFactor: 1 }],
    ["1920x1080 at 100 %", { width: 1920, height: 1080, deviceScaleFactor: 1 }],
    ["1920x1080 at 150 %", { width: 1280, height: 720, deviceScaleFactor: 1.5 }],
    ["2560x1440 at 200 %", { width: 1280, height: 720, deviceScaleFactor: 2 }],
    ["3840x2160 at 200 %", { width: 1920, height: 1080, deviceScaleFactor: 2 }],
  ];
  if (name === "chromium") monitors.push(["phone 390x844 upright", { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true }]);
  const shares = [];
  for (const [monitor, viewport] of monitors) {
    const page = await openAt(browser, url, viewport);
    await page.keyboard.press(" ");
    await page.waitForFunction(() => window.quibbletrap.frames >= 2);
    const shot = decodePng(Buffer.from(await page.screenshot({ type: "png" })));
    shares.push(`${monitor} ${(colourShare(reader, shot, blue) * 100).toFixed(0)} %`);
    await page.close();
  }
  console.log(`${name}: blue share of the monitor on the fake screen: ${shares.join(", ")}`);

  // Each wait untouched for 10 s, after 10 s of about:blank in the same
  // browser: the intro (nothing blinks) and the fake screen (the cursor
  // blinks).
  const pid = browser.process().pid;
  const cpuOver = async () => {
    const before = processTreeTimes(pid);
    await new Promise((resolve) => setTimeout(resolve, waitSeconds * 1000));
    const cpu = cpuBetween(before, processTreeTimes(pid));
    return cpu / waitSeconds * 100;
  };
  // about:blank is measured right before each wait, in the same browser, so
  // that each figure has its own baseline under the machine's load.
  const blankCpu = async () => {
    const blankPage = await browser.newPage();
    await blankPage.goto("about:blank");
    await new Promise((resolve) => setTimeout(resolve, 1000));
    const cpu = await cpuOver();
    await blankPage.close();
    return cpu;
  };
  const above = { intro: [], "fake screen": [], "minimal blink": [] };
  for (let round = 0; round < waitRounds; round++) for (const [wait, keys, screen] of [["minimal blink"], ["intro", 0, intro], ["fake screen", 1, fakeScreen]]) {
    const blank = await blankCpu();
    if (wait === "minimal blink") {
      const page = await browser.newPage();
      await page.setViewport({ width: 1366, height: 768, deviceScaleFactor: 1 });
      await page.goto(blinkPeer);
      await new Promise((resolve) => setTimeout(resolve, 1000));
      const blinksBefore = await page.evaluate(() => window.peer.blinks);
      const cpu = await cpuOver();
      const blinks = await page.evaluate(() => window.peer.blinks) - blinksBefore;
      if (blinks === 0) fail(`${name}: the minimal blink stopped`);
      above[wait].push(cpu - blank);
      console.log(`${name}: ${waitSeconds} s of the minimal blink: ${(cpu - blank).toFixed(2)} % of a core above about:blank's ${blank.toFixed(2)} %, ${blinks} turns`);
      await page.close();
      continue;
    }
    const page = await openAt(browser, url, { width: 1366, height: 768, deviceScaleFactor: 1 });
    for (let k = 0; k < keys; k++) await page.keyboard.press(" ");
    await page.waitForFunction((n) => window.quibbletrap.frames >= n, {}, keys + 1);
    await new Promise((resolve) => setTimeout(resolve, 1000));
    let client = null;
    if (name === "chromium") {
      client = await page.createCDPSession();
      await client.send("Performance.enable");
    }
    const scriptSeconds = async () => {
      const { metrics } = await client.send("Performance.getMetrics");
      return metrics.find((m) => m.name === "ScriptDuration").value;
    };
    await expectRunning(page, screen, `${wait}, before its figure`);
    const scriptBefore = client ? await scriptSeconds() : 0;
    const blinksBefore = (await page.evaluate(() => window.quibbletrap.blinks));
    const cpu = await cpuOver();
    const blinks = (await page.evaluate(() => window.quibbletrap.blinks)) - blinksBefore;
    above[wait].push(cpu - blank);
    let line = `${name}: ${waitSeconds} s waiting on the ${wait}: ${cpu.toFixed(2)} % of a core, ${(cpu - blank).toFixed(2)} % above about:blank's ${blank.toFixed(2)} %`;
    if (wait === "fake screen") line += `, ${blinks} turns of the blink`;
    if (client) line += `, script ${((await scriptSeconds() - scriptBefore) * 1000).toFixed(2)} ms${wait === "intro" ? " (goal 0)" : ""}`;
    await expectRunning(page, screen, `${wait}, after its figure`);
    if (wait === "fake screen" && blinks === 0) fail(`${name}: the cursor stopped blinking on the fake screen`);
    console.log(line);
    await page.close();
  }
  for (const [wait, values] of Object.entries(above)) {
    const sorted = [...values].sort((a, b) => a - b);
    console.log(`${name}: the ${wait} above about:blank: median ${median(values).toFixed(2)} % of a core over ${values.length} rounds (from ${sorted[0].toFixed(2)} to ${sorted.at(-1).toFixed(2)})`);
  }
  blinkRatio(name, above["fake screen"], above["minimal blink"]);
  await browser.close();
}

// The fake screen's blink against the minimal blink measured in the same
// round. A figure at or below about:blank's counts as the noise floor, 0.05 %.
function blinkRatio(name, page, peer) {
  const floor = (value) => Math.max(value, 0.05);
  console.log(`${name}: the fake screen's blink against the minimal blink: ${ratioLine(page.map((value, i) => floor(value) / floor(peer[i])))} (goal 1)`);
}

// WebKit through its WebDriver on an X display of its own: the CPU of the
// driver's process tree (the browser's processes are its descendants) over
// about:blank, the minimal blink and the fake screen, paired in each round.
async function measureWebKit() {
  const driver = "/usr/bin/WebKitWebDriver";
  const clockLibrary = path.join(buildDir, "tests/support/libwall_clock_preload.so");
  if (!fs.existsSync(driver)) return console.log("webkit: skipped, WebKitWebDriver is not installed");
  const xvfb = await startXvfb("1366x768x24");
  const session = await startSession(driver, {
    ...process.env, DISPLAY: xvfb.display, TZ: "UTC", LD_PRELOAD: clockLibrary,
    WALL_CLOCK_SECONDS: String(Date.UTC(2026, 0, 15, 8, 0, 0, 0) / 1000),
  });
  try {
    const pid = session.driver.pid;
    const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
    const cpuOf = async (url, settle) => {
      await session.navigate(url);
      await settle();
      await sleep(1000);
      const before = processTreeTimes(pid);
      await sleep(waitSeconds * 1000);
      return cpuBetween(before, processTreeTimes(pid)) / waitSeconds * 100;
    };
    const target = {
      run: (expression) => session.execute(`return ${expression};`),
      waitFor: (expression) => session.waitFor(expression, "a turn of the blink"),
      screenshot: async () => decodePng(await session.screenshot()),
    };
    const expectFakeScreen = async (when) => {
      await session.execute(`(${holdableTimers})();`);
      const problems = await shownScreenDifferences(target, reader, fakeScreen);
      if (problems !== "") fail(`webkit, ${when}: not showing the fake screen:\n${problems.split("\n").slice(0, 8).join("\n")}`);
    };
    const above = { "fake screen": [], "minimal blink": [] };
    for (let round = 0; round < waitRounds; round++) {
      const blankForPeer = await cpuOf("about:blank", async () => {});
      const peer = await cpuOf(blinkPeer, async () => {});
      const blinksPeer = await session.execute("return window.peer.blinks;");
      if (!(blinksPeer > 0)) fail("webkit: the minimal blink stopped");
      const blank = await cpuOf("about:blank", async () => {});
      let blinksBefore = 0;
      const cpu = await cpuOf(pathToFileURL(file).href, async () => {
        await session.waitFor("window.quibbletrap && window.quibbletrap.frames >= 1", "the intro");
        await session.press(" ");
        await session.waitFor("window.quibbletrap.frames >= 2", "the fake screen");
        await sleep(500);
        blinksBefore = await session.execute("return window.quibbletrap.blinks;");
      });
      const blinks = await session.execute("return window.quibbletrap.blinks;") - blinksBefore;
      if (blinks === 0) fail("webkit: the cursor stopped blinking on the fake screen");
      await expectFakeScreen("after its figure");
      above["minimal blink"].push(peer - blankForPeer);
      above["fake screen"].push(cpu - blank);
      console.log(`webkit: ${waitSeconds} s of the minimal blink ${(peer - blankForPeer).toFixed(2)} % of a core above about:blank's ${blankForPeer.toFixed(2)} %; of the fake screen ${(cpu - blank).toFixed(2)} % above ${blank.toFixed(2)} %, ${blinks} turns of the blink`);
    }
    blinkRatio("webkit", above["fake screen"], above["minimal blink"]);
  } finally {
    await session.close();
    await xvfb.close();
  }
}

const profile = (name) => fs.mkdtempSync(path.join(os.tmpdir(), `quibbletrap-bench-${name}-`));
const root = process.getuid && process.getuid() === 0;
const chromiumProfile = profile("chromium");
const firefoxProfile = profile("firefox");
try {
  await measure("chromium", { executablePath: "/usr/bin/chromium", headless: true,
    args: [`--user-data-dir=${chromiumProfile}`, ...(root ? ["--no-sandbox"] : [])] });
  await measure("firefox", { browser: "firefox", executablePath: "/usr/bin/firefox-esr", headless: true, userDataDir: firefoxProfile });
  await measureWebKit();
} finally {
  fs.rmSync(chromiumProfile, { recursive: true, force: true });
  fs.rmSync(firefoxProfile, { recursive: true, force: true });
}
