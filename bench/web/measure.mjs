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
// and that the page and the peer blink all through their windows, and
// exits non-zero if not; the goals themselves are only reported.
//
// node bench/web/measure.mjs [--blink | --first-paint] [--engines=chromium,firefox,webkit] [--rounds=N]
//                            [build/web/quibbletrap.html] [runs] [rounds of each wait]
// --blink measures the blink figure alone, over 9 paired rounds unless
// --rounds says otherwise (3 in the whole run); --first-paint the file's
// size and the first contentful paint alone, in Chromium and Firefox, over
// 40 paired rounds unless --rounds says otherwise (twice the runs, 10, in
// the whole run); --engines picks the browsers. The WebKit figures need
// WebKitWebDriver and Xvfb; they are skipped, with a line saying so, where
// those are missing.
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
const { blinkFigure } = await import(pathToFileURL(path.join(here, "blink_figure.mjs")).href);
const { cpuBetween, readProcessTrees } = await import(pathToFileURL(path.join(here, "process_cpu.mjs")).href);

const usage = "usage: node bench/web/measure.mjs [--blink | --first-paint] [--engines=chromium,firefox,webkit] [--rounds=N] [page] [runs] [rounds]";
const options = new Map();
const positional = [];
for (const argument of process.argv.slice(2)) {
  const option = argument.match(/^--(blink|first-paint|engines|rounds)(?:=(.+))?$/);
  if (option) options.set(option[1], option[2] ?? true);
  else if (argument.startsWith("--")) {
    console.error(usage);
    process.exit(2);
  } else positional.push(argument);
}
const blinkOnly = options.has("blink");
const firstPaintOnly = options.has("first-paint");
if (blinkOnly && firstPaintOnly) {
  console.error(usage);
  process.exit(2);
}
const engines = String(options.get("engines") || "chromium,firefox,webkit").split(",");
const file = path.resolve(positional[0] || "build/web/quibbletrap.html");
const buildDir = path.resolve(path.dirname(file), "..");
const reader = path.join(buildDir, "tests/prank/screen_reader");
const goldenDir = path.join(here, "../../tests/prank/golden");
const intro = path.join(goldenDir, "intro.screen");
const fakeScreen = path.join(goldenDir, "fake-v0.screen");  // at 08:00:00.00
const blue = 0x0000aa;
const runs = Number(positional[1] || 5);
const waitSeconds = 10;
const waitRounds = Number(options.get("rounds") || positional[2] || (blinkOnly ? 9 : 3));
const paintRounds = Number((firstPaintOnly && options.get("rounds")) || (firstPaintOnly ? 40 : runs * 2));
const firstFramePeer = pathToFileURL(path.join(here, "peers/first_frame.html")).href;
// The blink's cadence, from the one place the machines take it.
const cadence = fs.readFileSync(path.join(here, "../../platform/pixels/blink_phase.hpp"), "utf8");
const constant = (name) => Number(cadence.match(new RegExp(`${name} = (\\d+);`))[1]);
const blinkTurnMs = constant("frames_per_blink_turn") * 1000 / constant("display_frames_per_second");
const blinkPeer = `${pathToFileURL(path.join(here, "peers/blink.html")).href}?turn=${blinkTurnMs}`;

const bytes = fs.readFileSync(file);
if (!blinkOnly) console.log(`file: ${bytes.length} bytes raw (goal 49152), ${zlib.gzipSync(bytes, { level: 9 }).length} bytes gzipped (goal 24576)`);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const fmt = (ms) => `${ms.toFixed(1)} ms`;
// Paired ratios: their median and their spread.
function ratioLine(ratios) {
  const sorted = [...ratios].sort((a, b) => a - b);
  const at = (share) => sorted[Math.floor((sorted.length - 1) * share)].toFixed(2);
  return `${median(ratios).toFixed(2)}x (middle half ${at(0.25)}x to ${at(0.75)}x, all from ${sorted[0].toFixed(2)}x to ${sorted.at(-1).toFixed(2)}x over ${ratios.length} paired rounds)`;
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

// A measurement that no longer measures what it says; thrown, so that each
// browser is closed on the way out.
class Failed extends Error {}
function fail(message) {
  throw new Failed(message);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const viewport1366 = { width: 1366, height: 768, deviceScaleFactor: 1 };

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

// Every figure of the page in one browser that puppeteer drives.
async function measure(name, launchOptions) {
  const browser = await puppeteer.launch(launchOptions);
  try {
    if (firstPaintOnly) return await firstPaintRatio(name, browser);
    if (!blinkOnly) await measurePage(name, browser);
    await blinkFigure(puppeteerBlink(name, browser), { rounds: waitRounds, turnMs: blinkTurnMs, fail });
  } finally {
    await browser.close();
  }
}

// First contentful paint at 1366x768, the page's and the minimal canvas
// page's in turn, which goes first alternating from round to round.
async function firstPaintRatio(name, browser) {
  const url = pathToFileURL(file).href;
  const paints = { page: [], peer: [] };
  const paintRatios = [];
  for (let round = 0; round < paintRounds; round++) {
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
}

async function measurePage(name, browser) {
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

  await firstPaintRatio(name, browser);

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

  // The intro untouched for 10 s, after 10 s of about:blank in the same
  // browser, measured right before it so that each figure has its own
  // baseline under the machine's load: nothing blinks, so it should cost
  // nothing.
  const pid = browser.process().pid;
  const cpuOver = async () => {
    const before = readProcessTrees([pid]);
    await sleep(waitSeconds * 1000);
    return cpuBetween(before, readProcessTrees([pid])).seconds / waitSeconds * 100;
  };
  const above = [];
  for (let round = 0; round < waitRounds; round++) {
    const blankPage = await browser.newPage();
    await blankPage.goto("about:blank");
    await sleep(4000);  // for the tab closed before it to be gone
    const blank = await cpuOver();
    await blankPage.close();
    const page = await openAt(browser, url, viewport1366);
    await sleep(1000);
    const client = name === "chromium" ? await scriptClock(page) : null;
    await expectRunning(page, intro, "intro, before its figure");
    const scriptBefore = client ? await client() : 0;
    const cpu = await cpuOver();
    let line = `${name}: ${waitSeconds} s waiting on the intro: ${cpu.toFixed(2)} % of a core, ${(cpu - blank).toFixed(2)} % above about:blank's ${blank.toFixed(2)} %`;
    if (client) line += `, script ${((await client() - scriptBefore) * 1000).toFixed(2)} ms (goal 0)`;
    await expectRunning(page, intro, "intro, after its figure");
    above.push(cpu - blank);
    console.log(line);
    await page.close();
  }
  const sorted = [...above].sort((a, b) => a - b);
  console.log(`${name}: the intro above about:blank: median ${median(above).toFixed(2)} % of a core over ${above.length} rounds (from ${sorted[0].toFixed(2)} to ${sorted.at(-1).toFixed(2)})`);
}

// Chromium's count of the seconds a page has run script, through its
// DevTools protocol: resolves to a function that reads it.
async function scriptClock(page) {
  const client = await page.createCDPSession();
  await client.send("Performance.enable");
  return async () => {
    const { metrics } = await client.send("Performance.getMetrics");
    return metrics.find((m) => m.name === "ScriptDuration").value;
  };
}

// The size a page shows at, and whether in fullscreen: the page and the
// peer must blink on screens of the same size.
const screenOf = "`${innerWidth}x${innerHeight}${document.fullscreenElement ? ' fullscreen' : ''}`";

// The fake screen and the minimal blink in a browser that puppeteer drives,
// each in a tab of its own at 1366x768, after the key that starts the prank
// (which asks for fullscreen in both).
function puppeteerBlink(name, browser) {
  const url = pathToFileURL(file).href;
  const subject = async (page, turns, check) => {
    const script = name === "chromium" ? await scriptClock(page) : undefined;
    return { turns: () => page.evaluate(turns), check, script, screen: () => page.evaluate(screenOf), close: () => page.close() };
  };
  return {
    name,
    roots: () => [browser.process().pid],
    blank: async () => {
      const page = await browser.newPage();
      await page.goto("about:blank");
      return page;
    },
    page: async () => {
      const page = await openAt(browser, url, viewport1366);
      await page.keyboard.press(" ");
      await page.waitForFunction(() => window.quibbletrap.frames >= 2);
      return subject(page, () => window.quibbletrap.blinks,
        (when) => expectRunning(page, fakeScreen, `${name}, the fake screen, ${when}`));
    },
    peer: async () => {
      const page = await browser.newPage();
      await page.setViewport(viewport1366);
      await page.goto(blinkPeer);
      await page.keyboard.press(" ");
      return subject(page, () => window.peer.blinks, async () => {});
    },
  };
}

// WebKit through its WebDriver on an X display of its own, one window that
// goes from about:blank to the minimal blink and the fake screen in turn.
// The CPU counted is the driver's process tree (the browser's processes
// are its descendants) and the X server's, which puts each of the
// browser's frames on the screen.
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
    const target = {
      run: (expression) => session.execute(`return ${expression};`),
      waitFor: (expression) => session.waitFor(expression, "a turn of the blink"),
      screenshot: async () => decodePng(await session.screenshot()),
    };
    // Each page's figure waits until its fullscreen is in place and the
    // window's size has held still for half a second: WebKit names the
    // fullscreen element before the window has grown.
    const inFullscreen = async () => {
      await session.waitFor("document.fullscreenElement !== null", "fullscreen");
      for (let last = null; ;) {
        const size = await session.execute(`return ${screenOf};`);
        if (size === last) return;
        last = size;
        await new Promise((resolve) => setTimeout(resolve, 500));
      }
    };
    // A page leaves fullscreen before the window moves on: after a page
    // that left it by navigating away, the fake screen's check found its
    // cursor in no shot.
    const subject = (turns, check) => ({
      turns: () => session.execute(`return ${turns};`), check,
      screen: () => session.execute(`return ${screenOf};`),
      close: async () => {
        await session.execute("document.exitFullscreen().catch(() => {});");
        await session.waitFor("!document.fullscreenElement", "the page to leave fullscreen");
      },
    });
    await blinkFigure({
      name: "webkit",
      roots: () => [session.driver.pid, xvfb.pid],
      blank: async () => {
        await session.navigate("about:blank");
        return { close: async () => {} };
      },
      page: async () => {
        await session.navigate(pathToFileURL(file).href);
        await session.waitFor("window.quibbletrap && window.quibbletrap.frames >= 1", "the intro");
        await session.press(" ");
        await session.waitFor("window.quibbletrap.frames >= 2", "the fake screen");
        await inFullscreen();
        await session.execute(`(${holdableTimers})();`);
        return subject("window.quibbletrap.blinks", async (when) => {
          const problems = await shownScreenDifferences(target, reader, fakeScreen);
          if (problems !== "") fail(`webkit, ${when}: not showing the fake screen:\n${problems.split("\n").slice(0, 8).join("\n")}`);
        });
      },
      peer: async () => {
        await session.navigate(blinkPeer);
        await session.press(" ");
        await inFullscreen();
        return subject("window.peer.blinks", async () => {});
      },
    }, { rounds: waitRounds, turnMs: blinkTurnMs, fail });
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
  if (engines.includes("chromium")) {
    await measure("chromium", { executablePath: "/usr/bin/chromium", headless: true,
      args: [`--user-data-dir=${chromiumProfile}`, ...(root ? ["--no-sandbox"] : [])] });
  }
  if (engines.includes("firefox")) {
    await measure("firefox", { browser: "firefox", executablePath: "/usr/bin/firefox-esr", headless: true, userDataDir: firefoxProfile });
  }
  if (engines.includes("webkit") && !firstPaintOnly) await measureWebKit();
} catch (error) {
  if (!(error instanceof Failed)) throw error;
  console.error(`FAILED: ${error.message}`);
  process.exitCode = 1;
} finally {
  fs.rmSync(chromiumProfile, { recursive: true, force: true });
  fs.rmSync(firefoxProfile, { recursive: true, force: true });
}
