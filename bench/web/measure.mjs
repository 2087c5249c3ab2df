#!/usr/bin/env node
// Measures build/web/quibbletrap.html in the system's Chromium and Firefox:
// the file's size raw and gzipped; the time from navigation to the intro's
// first frame; the key-to-frame latency and the animation frames it took;
// and, over 10 s of waiting on the fake screen, the CPU the browser's
// processes used and (Chromium) the script time. Goals: <= 48 KB raw,
// <= 24 KB gzipped, the intro within 100 ms, a key's screen on the next
// animation frame, no script while waiting. Reports only; asserts nothing.
//
// node bench/web/measure.mjs [build/web/quibbletrap.html] [runs]
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { createRequire } from "node:module";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, "../../tests/web/package.json"));
const puppeteer = require("puppeteer-core");

const file = path.resolve(process.argv[2] || "build/web/quibbletrap.html");
const runs = Number(process.argv[3] || 5);
const waitSeconds = 10;
const ticksPerSecond = 100;  // USER_HZ on Linux

const bytes = fs.readFileSync(file);
console.log(`file: ${bytes.length} bytes raw (goal 49152), ${zlib.gzipSync(bytes, { level: 9 }).length} bytes gzipped (goal 24576)`);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const fmt = (ms) => `${ms.toFixed(1)} ms`;

// User plus system CPU time, in seconds, of a process and all its
// descendants, read from /proc.
function processTreeSeconds(root) {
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
  let total = 0;
  const stack = [root];
  while (stack.length) {
    const pid = stack.pop();
    total += times.get(pid) || 0;
    stack.push(...(children.get(pid) || []));
  }
  return total;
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

  // The two waits, each untouched for 10 s: the intro (no cursor) and the
  // fake screen (the cursor blinking).
  for (const [wait, keys] of [["intro", 0], ["fake screen", 1]]) {
    const page = await browser.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.quibbletrap && window.quibbletrap.frames >= 1);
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
    const pid = browser.process().pid;
    const cpuBefore = processTreeSeconds(pid);
    const scriptBefore = client ? await scriptSeconds() : 0;
    await new Promise((resolve) => setTimeout(resolve, waitSeconds * 1000));
    const cpu = processTreeSeconds(pid) - cpuBefore;
    let line = `${name}: ${waitSeconds} s waiting on the ${wait}: the browser's processes used ${(cpu * 1000).toFixed(0)} ms of CPU (${(cpu / waitSeconds * 100).toFixed(1)}% of a core)`;
    if (client) line += `, script ${((await scriptSeconds() - scriptBefore) * 1000).toFixed(2)} ms (goal 0)`;
    console.log(line);
    await page.close();
  }
  await browser.close();
}

const profile = (name) => fs.mkdtempSync(path.join(os.tmpdir(), `quibbletrap-bench-${name}-`));
const root = process.getuid && process.getuid() === 0;
const chromiumProfile = profile("chromium");
const firefoxProfile = profile("firefox");
try {
  await measure("chromium", { executablePath: "/usr/bin/chromium", headless: true,
    args: [`--user-data-dir=${chromiumProfile}`, ...(root ? ["--no-sandbox"] : [])] });
  await measure("firefox", { browser: "firefox", executablePath: "/usr/bin/firefox-esr", headless: true, userDataDir: firefoxProfile });
} finally {
  fs.rmSync(chromiumProfile, { recursive: true, force: true });
  fs.rmSync(firefoxProfile, { recursive: true, force: true });
}
