// The single-file page in a real browser, opened from a file:// URL with its
// clock frozen: every whole-second golden case cell for cell from the pixels,
// the keys that end a wait and those that do not, fullscreen on the first key
// and back at the end, the exit status, the scaled screen, and (in Chromium)
// no script running while the page waits.
//
// node page_suite.mjs --browser chromium|firefox [--without-promise-integration]
//   --page FILE --tables FILE --golden DIR
// Exits 77 (skipped) when the browser or puppeteer-core is not installed.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { parseArgs } from "node:util";
import { pathToFileURL } from "node:url";

import { compareScreen, loadCases, loadScreen, readCanvasInPage } from "./screens.mjs";

const { values: options } = parseArgs({
  options: {
    browser: { type: "string" },
    page: { type: "string" },
    tables: { type: "string" },
    golden: { type: "string" },
    "without-promise-integration": { type: "boolean", default: false },
  },
});
const executables = { chromium: "/usr/bin/chromium", firefox: "/usr/bin/firefox-esr" };
const executable = executables[options.browser];
if (!executable) throw new Error(`--browser must be one of ${Object.keys(executables).join(", ")}`);
if (!fs.existsSync(executable)) {
  console.log(`skipped: ${executable} is not installed (scripts/install-deps installs it)`);
  process.exit(77);
}
let puppeteer;
try {
  puppeteer = (await import("puppeteer-core")).default;
} catch (error) {
  console.log(`skipped: puppeteer-core is not installed in tests/web (scripts/install-deps runs npm ci there): ${error.message}`);
  process.exit(77);
}

const pageUrl = pathToFileURL(path.resolve(options.page)).href;
const tables = JSON.parse(fs.readFileSync(options.tables, "utf8"));
const golden = (name) => loadScreen(path.join(options.golden, name));
const intro = golden("intro.screen");
const reveal = golden("reveal.screen");
const withoutPromiseIntegration = options["without-promise-integration"];
const chromium = options.browser === "chromium";

let browser;
let profile;

before(async () => {
  profile = fs.mkdtempSync(path.join(os.tmpdir(), `quibbletrap-${options.browser}-`));
  const root = process.getuid && process.getuid() === 0;
  browser = await puppeteer.launch(chromium
    ? { executablePath: executable, headless: true, args: [`--user-data-dir=${profile}`, ...(root ? ["--no-sandbox"] : [])] }
    : { browser: "firefox", executablePath: executable, headless: true, userDataDir: profile });
});

after(async () => {
  if (browser) await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
});

// A fresh page with its clock frozen at [hour, minute, second, hundredths]
// before the page's script runs, every keydown's defaultPrevented recorded,
// and (in the fallback run) the promise integration taken away.
async function openPage(clock = [8, 0, 0, 0]) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument((clockAt, removeIntegration) => {
    const RealDate = Date;
    const [hour, minute, second, hundredths] = clockAt;
    const frozen = new RealDate(2026, 0, 15, hour, minute, second, hundredths * 10).getTime();
    class FrozenDate extends RealDate {
      constructor(...args) { if (args.length === 0) super(frozen); else super(...args); }
      static now() { return frozen; }
    }
    window.Date = FrozenDate;
    window.keysSeen = [];
    addEventListener("keydown", (event) => {
      setTimeout(() => window.keysSeen.push({ code: event.code, prevented: event.defaultPrevented }), 0);
    }, true);
    if (removeIntegration) delete WebAssembly.Suspending;
  }, clock, withoutPromiseIntegration);
  await page.goto(pageUrl);
  await page.waitForFunction(() => window.quibbletrap && window.quibbletrap.frames >= 1);
  return page;
}

const record = (page) => page.evaluate(() => ({ ...window.quibbletrap }));

async function expectScreen(page, expected) {
  // As JSON text: a browser may cut short a deeply nested result it returns.
  const seen = JSON.parse(await page.evaluate(
      `JSON.stringify((${readCanvasInPage})(${JSON.stringify(tables)}, ${expected.columns}))`));
  const problems = compareScreen(expected, seen);
  assert.deepEqual(problems.slice(0, 12), [], `${expected.name}: ${problems.length} cell(s) differ`);
}

// Presses `key` and waits until the page has painted a new frame.
async function pressForNewFrame(page, key) {
  const before = (await record(page)).frames;
  await page.keyboard.press(key);
  await page.waitForFunction((n) => window.quibbletrap.frames > n || window.quibbletrap.status !== null, {}, before);
}

test("the page chose its way of waiting by feature test", async () => {
  const page = await openPage();
  assert.equal((await record(page)).suspension, withoutPromiseIntegration ? "asyncify" : "jspi");
  assert.equal((await record(page)).error, null);
  await page.close();
});

test("every whole-second golden case: intro, fake screen, reveal, fullscreen and status", async (t) => {
  const cases = loadCases(options.golden).filter((c) => c.clock[3] === 0);
  assert.ok(cases.length > 0);
  for (const c of cases) {
    await t.test(c.fixture, async () => {
      const page = await openPage(c.clock);
      await expectScreen(page, intro);
      assert.equal(await page.evaluate(() => document.fullscreenElement), null);

      await pressForNewFrame(page, " ");
      await expectScreen(page, golden(c.fixture));
      const taken = await record(page);
      assert.ok(taken.fullscreenRequested, "fullscreen asked for on the prankster's key");
      await page.waitForFunction(() => document.fullscreenElement !== null);

      await pressForNewFrame(page, " ");
      await page.waitForFunction(() => window.quibbletrap.status !== null);
      await page.waitForFunction(() => window.quibbletrap.frames >= 3);
      await expectScreen(page, reveal);
      const ended = await record(page);
      assert.equal(ended.status, 0);
      assert.equal(ended.error, null);
      assert.equal(await page.evaluate(() => document.documentElement.dataset.status), "0");
      await page.waitForFunction(() => document.fullscreenElement === null);
      assert.ok(await page.evaluate(() => document.body.classList.contains("ended")), "pointer shown again");
      await page.close();
    });
  }
});

test("modifier keys alone and Ctrl-Break do not end the wait; every PC key does, its default prevented", async (t) => {
  await t.test("modifiers alone and Ctrl-Break", async () => {
    const page = await openPage();
    // Pause with Ctrl is Ctrl-Break, which gives no key press on a PC.
    const chords = [["Shift"], ["Control"], ["Alt"], ["Pause"], ["Control", "Pause"]];
    for (const keys of chords) {
      for (const key of keys) await page.keyboard.down(key);
      for (const key of [...keys].reverse()) await page.keyboard.up(key);
    }
    await page.waitForFunction(() => window.keysSeen.length === 6);
    const seen = await page.evaluate(() => window.keysSeen);
    assert.deepEqual(seen.map((k) => k.prevented), [false, false, false, false, false, false]);
    assert.equal((await record(page)).frames, 1, "no new screen");
    // A key that does end the wait proves the modifiers were read first.
    await pressForNewFrame(page, "a");
    await expectScreen(page, golden("fake-v0.screen"));
    await page.close();
  });
  const endingKeys = ["Escape", "Enter", "Backspace", "Tab", "F5", "F11", "ArrowUp", "Delete", "Control+w", "Control+c", "Alt+x"];
  for (const chord of endingKeys) {
    await t.test(chord, async () => {
      const page = await openPage();
      const keys = chord.split("+");
      for (const key of keys.slice(0, -1)) await page.keyboard.down(key);
      await pressForNewFrame(page, keys.at(-1));
      for (const key of keys.slice(0, -1).reverse()) await page.keyboard.up(key);
      await expectScreen(page, golden("fake-v0.screen"));
      await page.waitForFunction((n) => window.keysSeen.length >= n, {}, keys.length);
      const seen = await page.evaluate(() => window.keysSeen);
      assert.equal(seen.at(keys.length - 1).prevented, true, `${chord}: default prevented`);
      await page.close();
    });
  }
});

test("a held key repeats as on a PC: each repeat is a key press, typed ahead in order", async () => {
  const page = await openPage();
  await page.keyboard.down("a");
  await page.keyboard.down("a");  // the browser's auto-repeat
  await page.keyboard.up("a");
  await page.waitForFunction(() => window.quibbletrap.status !== null);
  await page.waitForFunction(() => window.quibbletrap.frames >= 2);
  await expectScreen(page, reveal);
  assert.equal((await record(page)).status, 0);
  await page.close();
});

test("the pointer is hidden, and the context menu and selection suppressed, until the end", async () => {
  const page = await openPage();
  const looks = () => page.evaluate(() => {
    const menu = new MouseEvent("contextmenu", { bubbles: true, cancelable: true });
    const selection = new Event("selectstart", { bubbles: true, cancelable: true });
    document.getElementById("frames").dispatchEvent(menu);
    document.body.dispatchEvent(selection);
    return { pointer: getComputedStyle(document.getElementById("frames")).cursor, menu: menu.defaultPrevented, selection: selection.defaultPrevented };
  });
  assert.deepEqual(await looks(), { pointer: "none", menu: true, selection: true });
  await pressForNewFrame(page, " ");
  await page.keyboard.press(" ");
  await page.waitForFunction(() => window.quibbletrap.status !== null);
  assert.equal((await looks()).pointer, "auto");
  await page.close();
});

test("the screen is scaled by a whole factor, centred, nearest-neighbour, on black", async () => {
  const page = await openPage();
  await page.setViewport({ width: 1400, height: 900 });
  await page.waitForFunction(() => document.getElementById("screen").style.width === "1280px");
  const shot = await page.screenshot({ encoding: "base64" });
  const mismatches = await page.evaluate(async (png) => {
    const image = new Image();
    image.src = `data:image/png;base64,${png}`;
    await image.decode();
    const scratch = document.createElement("canvas");
    scratch.width = image.width;
    scratch.height = image.height;
    const context = scratch.getContext("2d");
    context.drawImage(image, 0, 0);
    const shotPixels = context.getImageData(0, 0, image.width, image.height).data;
    const frame = document.getElementById("frames").getContext("2d").getImageData(0, 0, 640, 400).data;
    const left = (image.width - 1280) / 2;
    const top = (image.height - 800) / 2;
    let wrong = 0;
    const at = (data, width, x, y) => (data[(y * width + x) * 4] << 16) | (data[(y * width + x) * 4 + 1] << 8) | data[(y * width + x) * 4 + 2];
    for (let y = 0; y < 400; y++) {
      for (let x = 0; x < 640; x++) {
        const want = at(frame, 640, x, y);
        for (const [dx, dy] of [[0, 0], [1, 1]]) {
          if (at(shotPixels, image.width, left + 2 * x + dx, top + 2 * y + dy) !== want) wrong++;
        }
      }
    }
    const corners = [[0, 0], [image.width - 1, image.height - 1], [left - 1, top], [left, top - 1]];
    const margin = corners.filter(([x, y]) => at(shotPixels, image.width, x, y) !== 0).length;
    return { wrong, margin, width: image.width, height: image.height };
  }, shot);
  assert.deepEqual({ wrong: mismatches.wrong, margin: mismatches.margin }, { wrong: 0, margin: 0 });
  await page.close();
});

test("the tab runs no script while the prank waits", { skip: chromium ? false : "only Chromium reports script time" }, async () => {
  const page = await openPage();
  await pressForNewFrame(page, " ");
  const client = await page.createCDPSession();
  await client.send("Performance.enable");
  const scriptTime = async () => {
    const { metrics } = await client.send("Performance.getMetrics");
    return metrics.find((m) => m.name === "ScriptDuration").value;
  };
  // Let the fake screen's paint settle, then watch a few seconds of waiting.
  await new Promise((resolve) => setTimeout(resolve, 500));
  const start = await scriptTime();
  await new Promise((resolve) => setTimeout(resolve, 3000));
  const spent = (await scriptTime()) - start;
  assert.ok(spent < 0.001, `script ran for ${(spent * 1000).toFixed(2)} ms while waiting`);
  await page.close();
});
