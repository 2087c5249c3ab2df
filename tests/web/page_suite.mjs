// The single-file page in a real browser, opened from a file:// URL with its
// clock frozen: every whole-second golden case cell for cell from the pixels,
// the keys that end a wait and those that do not, fullscreen on the first key
// and back at the end, the exit status, the scaled screen, and (in Chromium)
// no script running while the page waits.
//
// node page_suite.mjs --browser chromium|firefox [--without-promise-integration]
//   [--required] --page FILE --reader PROGRAM --golden DIR
// Exits 77 (skipped) when the browser or puppeteer-core is not installed, or
// fails then with --required.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { parseArgs } from "node:util";
import { pathToFileURL } from "node:url";

import { cropShot, decodePng, describeScreen, freezeClock, holdableTimers, loadCases, shownScreenDifferences } from "./screens.mjs";

const { values: options } = parseArgs({
  options: {
    browser: { type: "string" },
    page: { type: "string" },
    reader: { type: "string" },
    golden: { type: "string" },
    "without-promise-integration": { type: "boolean", default: false },
    required: { type: "boolean", default: false },
  },
});
// Where the suite cannot run: a skip, or a failure where it is required.
function cannotRun(reason) {
  console.log(`${options.required ? "failed" : "skipped"}: ${reason}`);
  process.exit(options.required ? 1 : 77);
}
const executables = { chromium: "/usr/bin/chromium", firefox: "/usr/bin/firefox-esr" };
const executable = executables[options.browser];
if (!executable) throw new Error(`--browser must be one of ${Object.keys(executables).join(", ")}`);
if (!fs.existsSync(executable)) {
  cannotRun(`${executable} is not installed (scripts/install-deps installs it)`);
}
let puppeteer;
try {
  puppeteer = (await import("puppeteer-core")).default;
} catch (error) {
  cannotRun(`puppeteer-core is not installed in tests/web (scripts/install-deps runs npm ci there): ${error.message}`);
}

const pageUrl = pathToFileURL(path.resolve(options.page)).href;
const golden = (name) => path.join(options.golden, name);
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

// Puppeteer sets a screen orientation with every viewport in Firefox, and
// Firefox ESR before 153 has no such emulation: there the viewports are set
// without it, as no case depends on the orientation.
let orientationEmulation = !chromium;
async function newPage() {
  const page = await browser.newPage();
  if (chromium) return page;
  const context = page.mainFrame().browsingContext;
  if (orientationEmulation) {
    try {
      await context.setScreenOrientationOverride(null);
      return page;
    } catch (error) {
      if (!/unknown command|unsupported operation/i.test(error.message)) throw error;
    }
    orientationEmulation = false;
    console.log(`${await browser.version()} has no screen-orientation emulation: viewports are set without it`);
  }
  context.setScreenOrientationOverride = async () => {};
  return page;
}

// A fresh page with its clock frozen at [hour, minute, second, hundredths]
// before the page's script runs, every keydown's and keyup's
// defaultPrevented recorded, and (in the fallback run) the promise
// integration taken away. `setUp` runs in the page before its script;
// `url` replaces the file's; `ready` false returns without waiting for the
// first frame; `history` opens a blank page in the tab first, so that the
// tab can go back.
async function openPage(clock = [8, 0, 0, 0], { setUp = null, url = pageUrl, ready = true, viewport = laptop, history = false } = {}) {
  const page = await newPage();
  await page.setViewport(viewport);
  if (history) await page.goto("about:blank");
  await page.evaluateOnNewDocument(freezeClock, clock);
  await page.evaluateOnNewDocument((removeIntegration) => {
    window.keysSeen = [];
    window.keyUpsSeen = [];
    window.buttonsSeen = [];
    for (const [type, seen] of [["keydown", window.keysSeen], ["keyup", window.keyUpsSeen],
      ["pointerdown", window.buttonsSeen], ["pointerup", window.buttonsSeen], ["auxclick", window.buttonsSeen]]) {
      addEventListener(type, (event) => {
        setTimeout(() => seen.push({ type, code: event.code, button: event.button, prevented: event.defaultPrevented }), 0);
      }, true);
    }
    if (removeIntegration && window.WebAssembly) delete WebAssembly.Suspending;
  }, withoutPromiseIntegration);
  await page.evaluateOnNewDocument(holdableTimers);
  if (setUp) await page.evaluateOnNewDocument(setUp);
  await page.goto(url);
  if (ready) await page.waitForFunction(() => window.quibbletrap && window.quibbletrap.frames >= 1);
  return page;
}

const record = (page) => page.evaluate(() => ({ ...window.quibbletrap }));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The most common laptop monitor.
const laptop = { width: 1366, height: 768, deviceScaleFactor: 1 };

const screenshot = async (page) => decodePng(Buffer.from(await page.screenshot({ type: "png", ...(chromium ? { optimizeForSpeed: true } : {}) })));

// Reads the screen from screenshots, in both phases of the blink where the
// cursor blinks, and compares it with `expected` cell for cell. Returns the
// last shot, cut to the whole device pixels of the monitor.
async function expectScreen(page, expected, { waitFor = (expression) => page.waitForFunction(expression, { polling: "raf" }) } = {}) {
  let lastShot = null;
  const problems = await shownScreenDifferences({
    run: (expression) => page.evaluate(expression),
    waitFor,
    screenshot: async () => (lastShot = await screenshot(page)),
  }, options.reader, expected);
  assert.equal(problems, "", `${path.basename(expected)} differs`);
  const [width, height] = (await record(page)).fit.monitor;
  return cropShot(lastShot, width, height);
}

// Waits until `condition` holds in the page, asking it through
// page.evaluate. Under a content policy without 'unsafe-eval', Firefox ESR
// 140 refuses page.waitForFunction, which builds its function from text in
// the page, but not page.evaluate.
async function pollInPage(page, condition, timeout = 30000) {
  for (const end = Date.now() + timeout; !(await page.evaluate(condition));) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${condition}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

// Presses `key` and waits until the page has painted a new frame.
async function pressForNewFrame(page, key) {
  const before = (await record(page)).frames;
  await page.keyboard.press(key);
  await page.waitForFunction((n) => window.quibbletrap.frames > n || window.quibbletrap.status !== null, {}, before);
}

test("the page chose its way of waiting by feature test", async () => {
  const page = await openPage();
  // Firefox ESR 140 has no promise integration; the fallback run takes it away.
  const offered = await page.evaluate(() => typeof WebAssembly.Suspending === "function");
  if (!offered && !withoutPromiseIntegration) console.log(`${await browser.version()} has no promise integration: the page waits by unwinding`);
  assert.equal((await record(page)).suspension, offered ? "jspi" : "asyncify");
  assert.equal((await record(page)).error, null);
  await page.close();
});

test("every whole-second golden case: intro, fake screen, reveal, fullscreen and status", async (t) => {
  const cases = loadCases(options.reader).filter((c) => c.clock[3] === 0);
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

test("keys that do not end the wait leave the intro and ask for no fullscreen; every PC key that does ends it, its default prevented", async (t) => {
  await t.test("modifiers alone, Ctrl-Break and chords the program passes over", async () => {
    const page = await openPage();
    // Each chord with whether the page takes its keydown from the browser:
    // Alt's own, so that no menu bar opens, and every key press the program
    // is given, even one it passes over.
    const chords = [
      [["Shift"], [false]], [["Control"], [false]], [["Alt"], [true]], [["Pause"], [false]],
      // Pause with Ctrl is Ctrl-Break, which gives no key press on a PC.
      [["Control", "Pause"], [false, false]],
      [["Control", "ArrowUp"], [false, true]], [["Alt", "ArrowUp"], [true, true]],
      [["Control", "Tab"], [false, true]],
    ];
    for (const [keys] of chords) {
      for (const key of keys) await page.keyboard.down(key);
      for (const key of [...keys].reverse()) await page.keyboard.up(key);
    }
    const expected = chords.flatMap(([, prevented]) => prevented);
    await page.waitForFunction((n) => window.keysSeen.length === n, {}, expected.length);
    const seen = await page.evaluate(() => window.keysSeen);
    assert.deepEqual(seen.map((k) => k.prevented), expected);
    const ups = await page.evaluate(() => window.keyUpsSeen);
    assert.deepEqual(ups.filter((k) => k.code === "AltLeft").map((k) => k.prevented), [true, true], "Alt's keyup taken too");
    const passedOver = await record(page);
    assert.equal(passedOver.frames, 1, "no new screen");
    assert.equal(passedOver.fullscreenRequested, false);
    // A key that does end the wait proves the others were read first.
    await pressForNewFrame(page, "a");
    await expectScreen(page, golden("fake-v0.screen"));
    assert.equal((await record(page)).fullscreenRequested, true);
    await page.close();
  });
  await t.test("a dead key alone", async () => {
    const page = await openPage();
    const taken = await page.evaluate(() => {
      const dead = new KeyboardEvent("keydown", { code: "Quote", key: "Dead", bubbles: true, cancelable: true });
      window.dispatchEvent(dead);
      return dead.defaultPrevented;
    });
    assert.equal(taken, false, "left to the browser, which types the accent with the next key");
    const passedOver = await record(page);
    assert.deepEqual([passedOver.lastKeyPress, passedOver.frames, passedOver.fullscreenRequested], [null, 1, false]);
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

test("after Alt on its own, the next key still ends the wait", async (t) => {
  for (const [name, key] of [["a", "a"], ["Space", " "], ["Enter", "Enter"]]) {
    await t.test(`Alt, then ${name} on the intro`, async () => {
      const page = await openPage();
      await page.keyboard.press("Alt");
      await pressForNewFrame(page, key);
      await expectScreen(page, golden("fake-v0.screen"));
      await page.close();
    });
  }
  await t.test("Alt, then Enter on the fake screen", async () => {
    const page = await openPage();
    await pressForNewFrame(page, " ");
    await page.keyboard.press("Alt");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => window.quibbletrap.status !== null);
    await expectScreen(page, reveal);
    await page.close();
  });
});

test("the digit keys, Ctrl+Alt, AltGr and other layouts give the presses of a PC", async (t) => {
  // Real key events for the digits; other layouts' keys as those layouts
  // report them, which no driver can type, as events: AltGr on a German
  // layout, and Ctrl with the key a French layout calls A, where US has Q.
  const altGr = { ctrlKey: true, altKey: true, modifierAltGraph: true };
  const cases = [
    { name: "Alt+1", keys: ["Alt", "1"], press: { character: 0, key: 120 } },
    { name: "Alt+0", keys: ["Alt", "0"], press: { character: 0, key: 129 } },
    { name: "1", keys: ["1"], press: { character: 0x31, key: 0x02 } },
    // Alt wins over Ctrl: no control character.
    { name: "Ctrl+Alt+a", keys: ["Control", "Alt", "a"], press: { character: 0, key: 0x1e } },
    { name: "AltGr+7 on a German layout", event: { code: "Digit7", key: "{", ...altGr }, press: { character: 0x7b, key: 0x08 } },
    { name: "AltGr++ on a German layout", event: { code: "BracketRight", key: "~", ...altGr }, press: { character: 0x7e, key: 0x1b } },
    { name: "Ctrl+A on a French layout", event: { code: "KeyQ", key: "a", ctrlKey: true }, press: { character: 1, key: 0x10 } },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const page = await openPage();
      if (c.keys) {
        for (const key of c.keys.slice(0, -1)) await page.keyboard.down(key);
        await pressForNewFrame(page, c.keys.at(-1));
        for (const key of c.keys.slice(0, -1).reverse()) await page.keyboard.up(key);
      } else {
        await page.evaluate((init) => {
          window.dispatchEvent(new KeyboardEvent("keydown", { ...init, bubbles: true, cancelable: true }));
        }, c.event);
        await page.waitForFunction(() => window.quibbletrap.frames >= 2);
            }
      assert.deepEqual((await record(page)).lastKeyPress, c.press);
      await expectScreen(page, golden("fake-v0.screen"));
      await page.close();
    });
  }
});

test("keys typed before the module is ready are kept, in order", async () => {
  // The module is held back until the test lets it go.
  const page = await openPage(undefined, {
    ready: false,
    setUp: () => {
      const compile = WebAssembly.compile;
      const held = new Promise((resolve) => { window.releaseModule = resolve; });
      WebAssembly.compile = async (...args) => { await held; return compile.apply(WebAssembly, args); };
    },
  });
  await page.waitForFunction(() => window.releaseModule && window.quibbletrap);
  // Ctrl+Up does not end a wait: had the keys been reordered, it would come
  // last and leave the fake screen waiting.
  await page.keyboard.press("a");
  await page.keyboard.press("b");
  await page.keyboard.down("Control");
  await page.keyboard.press("ArrowUp");
  await page.keyboard.up("Control");
  await page.waitForFunction(() => window.keysSeen.length === 4);
  assert.equal((await record(page)).loadedAt, null, "the keys came before the module");
  await page.evaluate(() => window.releaseModule());
  // The program never waits, so the reveal is the first screen shown.
  await page.waitForFunction(() => window.quibbletrap.status !== null && window.quibbletrap.frames >= 1);
  await expectScreen(page, reveal);
  assert.deepEqual((await record(page)).lastKeyPress, { character: 224, key: 141 }, "Ctrl+Up came last");
  await page.close();
});

test("what the browser grants after the end is given back at once", async () => {
  // A wake lock granted only once the run is over, and the fullscreen
  // request's outcome kept for the test.
  const page = await openPage(undefined, {
    setUp: () => {
      const lock = { released: false, release: async () => { lock.released = true; } };
      window.lateLock = lock;
      const request = () => new Promise((resolve) => {
        const whenOver = () => (window.quibbletrap.status !== null ? resolve(lock) : setTimeout(whenOver, 5));
        whenOver();
      });
      Object.defineProperty(navigator, "wakeLock", { value: { request }, configurable: true });
      const requestFullscreen = Element.prototype.requestFullscreen;
      Element.prototype.requestFullscreen = function (...args) {
        const result = requestFullscreen.apply(this, args);
        window.fullscreenOutcome = result.then(() => "granted", () => "refused");
        return result;
      };
    },
  });
  // Two keys close together: the run ends before fullscreen is granted.
  await Promise.all([page.keyboard.press(" "), page.keyboard.press(" ")]);
  await page.waitForFunction(() => window.quibbletrap.status !== null);
  assert.equal(await page.evaluate(() => window.fullscreenOutcome), "granted");
  await page.waitForFunction(() => document.fullscreenElement === null && window.lateLock.released);
  await expectScreen(page, reveal);
  await page.close();
});

test("a page that cannot start says why in one line", async (t) => {
  // A server that sends the page under a given content policy and notes
  // every path asked for.
  const asked = [];
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, "http://localhost");
    asked.push(url.pathname);
    if (url.pathname !== "/") {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": "text/html; charset=utf-8", "Content-Security-Policy": url.searchParams.get("policy") });
    response.end(fs.readFileSync(options.page));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const served = (policy) => `http://127.0.0.1:${server.address().port}/?policy=${encodeURIComponent(policy)}`;
  const notice = (page) => page.evaluate(() => {
    const line = document.getElementById("notice");
    if (!line || getComputedStyle(line).visibility !== "visible") return null;
    const box = line.getBoundingClientRect();
    return box.width > 0 && box.bottom <= innerHeight ? line.textContent : null;
  });
  const cases = [
    { name: "no WebAssembly", setUp: () => { delete window.WebAssembly; }, says: /no WebAssembly/, error: /no WebAssembly/ },
    { name: "a policy forbidding WebAssembly", policy: "script-src 'unsafe-inline'; style-src 'unsafe-inline'", says: /content policy forbids compiling WebAssembly/, error: /\w+Error: .+/ },
    { name: "a policy forbidding inline script", policy: "script-src 'none'; style-src 'unsafe-inline'", says: /content policy forbids inline script/, error: undefined },
  ];
  try {
    for (const c of cases) {
      await t.test(c.name, async () => {
        const page = await openPage(undefined, { ready: false, setUp: c.setUp, url: c.policy ? served(c.policy) : pageUrl });
        await pollInPage(page, () => {
          const line = document.getElementById("notice");
          return line && getComputedStyle(line).visibility === "visible";
        });
        assert.match(await notice(page), c.says);
        const error = await page.evaluate(() => window.quibbletrap && window.quibbletrap.error);
        if (c.error) assert.match(error, c.error);
        else assert.equal(error, undefined, "no script ran");
        await page.close();
      });
    }
    await t.test("the policy the README gives lets it run, and nothing else is fetched", async () => {
      asked.length = 0;
      const policy = "default-src 'none'; script-src 'unsafe-inline' 'wasm-unsafe-eval'; style-src 'unsafe-inline'";
      const page = await openPage(undefined, { ready: false, url: served(policy) });
      await pollInPage(page, () => window.quibbletrap && window.quibbletrap.frames >= 1);
      await expectScreen(page, intro, { waitFor: (expression) => pollInPage(page, expression) });
      assert.equal(await notice(page), null);
      assert.equal((await record(page)).error, null);
      await page.close();
      assert.deepEqual(asked, ["/"]);
    });
  } finally {
    server.close();
  }
});

test("a held key repeats as on a PC: each repeat is a key press, typed ahead in order", async () => {
  const page = await openPage();
  await page.keyboard.down("a");
  await page.keyboard.down("a");  // the browser's auto-repeat
  await page.keyboard.up("a");
  await page.waitForFunction(() => window.quibbletrap.status !== null);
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

test("Esc on the fake screen reveals the joke, though the browser may keep the key and only leave fullscreen", async () => {
  const page = await openPage();
  await pressForNewFrame(page, " ");
  await page.waitForFunction(() => document.fullscreenElement !== null);
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => window.quibbletrap.status !== null);
  await expectScreen(page, reveal);
  assert.deepEqual((await record(page)).lastKeyPress, { character: 27, key: 1 }, "Esc's press");
  await page.close();
});

test("every mouse button is a key press and nothing else, in a tab that can go back; the first takes the monitor", async (t) => {
  // Firefox lets the mouse take fullscreen with the left button, and with
  // the right one through its context menu, but never with the middle one.
  for (const button of ["left", "right", "middle", "back", "forward"]) {
    const takesDisplay = chromium || button !== "middle";
    await t.test(button, async () => {
      const page = await openPage(undefined, { history: true });
      const url = page.url();
      const click = async () => {
        const before = (await record(page)).frames;
        await page.mouse.click(200, 150, { button });
        await page.waitForFunction((n) => window.quibbletrap.frames > n, {}, before);
      };
      await click();
      await expectScreen(page, golden("fake-v0.screen"));
      if (takesDisplay) await page.waitForFunction(() => document.fullscreenElement !== null);
      await click();
      await page.waitForFunction(() => window.quibbletrap.status !== null);
      await expectScreen(page, reveal);
      assert.equal(page.url(), url, "still on the page");
      const seen = await page.evaluate(() => window.buttonsSeen);
      assert.ok(seen.length >= 4 && seen.every((event) => event.prevented), `every event of the button taken: ${JSON.stringify(seen)}`);
      // Once the run is over, a press is the browser's again.
      const { lastKeyPress } = await record(page);
      await page.mouse.click(200, 150);
      await page.waitForFunction((n) => window.buttonsSeen.length >= n + 2, {}, seen.length);
      const after = await page.evaluate((n) => window.buttonsSeen.slice(n), seen.length);
      assert.ok(after.every((event) => !event.prevented), `a press after the end left alone: ${JSON.stringify(after)}`);
      assert.deepEqual((await record(page)).lastKeyPress, lastKeyPress, "no press queued after the end");
      await page.close();
    });
  }
});

test("while the page is hidden the blink stops, and when it shows again the blink and the wake lock come back", async () => {
  const page = await openPage(undefined, {
    setUp: () => {
      // Fullscreen is refused: a hidden tab leaves it, and the loss would
      // end the wait.
      Element.prototype.requestFullscreen = () => Promise.reject(new TypeError("refused"));
      window.wakeLocksAsked = 0;
      const request = async () => {
        window.wakeLocksAsked++;
        return { release: async () => {} };
      };
      Object.defineProperty(navigator, "wakeLock", { value: { request }, configurable: true });
    },
  });
  await pressForNewFrame(page, " ");
  await page.waitForFunction(() => window.quibbletrap.blinks > 0);
  assert.equal(await page.evaluate(() => window.wakeLocksAsked), 1);
  const other = await browser.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.hidden, { polling: 50 });
  const hiddenBlinks = (await record(page)).blinks;
  // About four turns of the blink a second; a hidden page draws none.
  await sleep(1500);
  assert.equal((await record(page)).blinks, hiddenBlinks, "no blink while hidden");
  await page.bringToFront();
  await page.waitForFunction((n) => window.quibbletrap.blinks > n + 1, { polling: 50 }, hiddenBlinks);
  assert.equal(await page.evaluate(() => window.wakeLocksAsked), 2, "the wake lock asked for again");
  await expectScreen(page, golden("fake-v0.screen"));
  await other.close();
  await page.close();
});

test("with animation frames held back, the first screen shows at once and the end shows the last screen", async () => {
  const page = await openPage(undefined, {
    ready: false,
    setUp: () => {
      const held = [];
      const request = window.requestAnimationFrame;
      window.requestAnimationFrame = (callback) => held.push(callback);
      window.releaseFrames = () => {
        window.requestAnimationFrame = request;
        for (const callback of held.splice(0)) request(callback);
      };
    },
  });
  await page.waitForFunction(() => window.quibbletrap && window.quibbletrap.frames === 1, { polling: 50 });
  await page.keyboard.press(" ");
  await page.waitForFunction(() => window.quibbletrap.lastKeyPress !== null, { polling: 50 });
  assert.equal((await record(page)).frames, 1, "the fake screen waits for its animation frame");
  await page.keyboard.press(" ");
  await page.waitForFunction(() => window.quibbletrap.status !== null, { polling: 50 });
  assert.equal((await record(page)).frames, 2, "the reveal painted at the end");
  await page.evaluate(() => window.releaseFrames());
  await expectScreen(page, reveal);
  await page.close();
});

// Where the frame must be on a monitor of `width` x `height` device pixels:
// 4:3, as large as fits, centred.
function expectedFrame(width, height) {
  const wide = width * 3 >= height * 4;
  const frameWidth = wide ? Math.round(height * 4 / 3) : width;
  const frameHeight = wide ? height : Math.round(width * 3 / 4);
  return { x: Math.floor((width - frameWidth) / 2), y: Math.floor((height - frameHeight) / 2), width: frameWidth, height: frameHeight };
}

// The pixels of a shot outside `frame`, counted by colour.
function marginColours(shot, frame) {
  const colours = new Map();
  for (let y = 0; y < shot.height; y++) {
    for (let x = 0; x < shot.width; x++) {
      if (x >= frame.x && x < frame.x + frame.width && y >= frame.y && y < frame.y + frame.height) continue;
      const rgb = shot.rgb(x, y);
      colours.set(rgb, (colours.get(rgb) || 0) + 1);
    }
  }
  return [...colours.keys()];
}

function countColour(shot, colour) {
  let count = 0;
  for (let y = 0; y < shot.height; y++) for (let x = 0; x < shot.width; x++) if (shot.rgb(x, y) === colour) count++;
  return count;
}

const black = 0x000000;
const blue = 0x0000aa;

test("the whole prank fills the monitor at every size and scaling, sharp, edge to edge", async (t) => {
  const monitors = [
    { name: "1366x768 at scale 1", viewport: laptop, press: "key" },
    { name: "1280x720 at scale 1.5", viewport: { width: 1280, height: 720, deviceScaleFactor: 1.5 }, press: "key" },
    { name: "1280x720 at scale 2", viewport: { width: 1280, height: 720, deviceScaleFactor: 2 }, press: "mouse" },
    { name: "a phone upright", viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true }, press: "tap" },
    { name: "a phone on its side", viewport: { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true }, press: "tap" },
    // Sizes whose device pixels are fractional (411 x 2.625 is 1078.875).
    { name: "411x891 at scale 2.625", viewport: { width: 411, height: 891, deviceScaleFactor: 2.625 }, press: "key" },
    { name: "414x896 at scale 2.75", viewport: { width: 414, height: 896, deviceScaleFactor: 2.75 }, press: "key" },
    { name: "891x411 at scale 2.625", viewport: { width: 891, height: 411, deviceScaleFactor: 2.625 }, press: "key" },
  ];
  for (const monitor of monitors) {
    const touch = monitor.viewport.hasTouch;
    await t.test(monitor.name, { skip: touch && !chromium ? "touch viewports are Chromium's" : false }, async () => {
      const page = await openPage(undefined, { viewport: monitor.viewport });
      const press = async () => {
        const before = (await record(page)).frames;
        if (monitor.press === "key") await page.keyboard.press(" ");
        else if (monitor.press === "mouse") await page.mouse.click(100, 100, { button: "right" });
        else await page.touchscreen.tap(200, 150);
        await page.waitForFunction((n) => window.quibbletrap.frames > n, {}, before);
      };
      // The frame where the monitor says it must be, checked before each
      // screen is read from it: in the whole device pixels of the window.
      const placed = async () => {
        const { fit } = await record(page);
        const [width, height] = await page.evaluate(() => [innerWidth * devicePixelRatio, innerHeight * devicePixelRatio].map((size) => Math.floor(size + 1e-6)));
        assert.deepEqual(fit.monitor, [width, height], "the monitor");
        const frame = { x: fit.x, y: fit.y, width: fit.width, height: fit.height };
        assert.deepEqual(frame, expectedFrame(width, height), `frame on ${width}x${height}`);
        assert.ok(frame.width === width || frame.height === height, "fills the height or the width");
        return frame;
      };
      const introShot = await expectScreen(page, intro);
      assert.deepEqual(marginColours(introShot, await placed()), [black], "the intro on black");

      if (monitor.press !== "key") {
        // Moving the pointer never ends a wait.
        await page.mouse.move(10, 10);
        await page.mouse.move(300, 200);
        await sleep(100);
        assert.equal((await record(page)).lastKeyPress, null);
      }
      await press();
      const fakeShot = await expectScreen(page, golden("fake-v0.screen"));
      assert.deepEqual(marginColours(fakeShot, await placed()), [blue], "blue edge to edge");
      assert.equal(countColour(fakeShot, black), 0, "no black on the fake screen");

      await press();
      await page.waitForFunction(() => window.quibbletrap.status !== null);
      const revealShot = await expectScreen(page, reveal);
      assert.deepEqual(marginColours(revealShot, await placed()), [black], "black again at the reveal");
      assert.equal((await record(page)).status, 0);
      await page.close();
    });
  }
});

// What the page's canvas would give drawn where the page shows it, by
// nearest neighbour, over the page's background: a monitor of CSS pixels,
// decoded.
const canvasAsPlaced = () => {
  const shown = document.getElementById("frames");
  const box = shown.getBoundingClientRect();
  const picture = document.createElement("canvas");
  [picture.width, picture.height] = [innerWidth, innerHeight];
  const context = picture.getContext("2d", { alpha: false });
  context.fillStyle = getComputedStyle(document.documentElement).backgroundColor;
  context.fillRect(0, 0, picture.width, picture.height);
  context.imageSmoothingEnabled = false;
  context.drawImage(shown, box.left, box.top, box.width, box.height);
  return picture.toDataURL("image/png");
};

// The sizes where a CSS pixel is a device pixel and the frame is enlarged
// by nearest neighbour: the browser shows the canvas as the canvas itself
// draws it, so that whichever canvas the page fills, at the frame's size or
// the monitor's, every pixel comes out the same.
test("at a scaling of 1, the monitor shows the canvas pixel for pixel as nearest neighbour draws it", async (t) => {
  for (const [width, height] of [[1366, 768], [1280, 720], [1024, 768], [1280, 800], [1093, 614]]) {
    await t.test(`${width}x${height}`, async () => {
      const page = await openPage(undefined, { viewport: { width, height, deviceScaleFactor: 1 } });
      const shot = await expectScreen(page, intro);
      const dataUrl = await page.evaluate(canvasAsPlaced);
      const expected = decodePng(Buffer.from(dataUrl.slice(dataUrl.indexOf(",") + 1), "base64"));
      assert.deepEqual([shot.width, shot.height], [expected.width, expected.height]);
      let differing = 0;
      let first = null;
      for (let y = 0; y < shot.height; y++) {
        for (let x = 0; x < shot.width; x++) {
          if (shot.rgb(x, y) === expected.rgb(x, y)) continue;
          differing++;
          first ??= `(${x}, ${y}) shows ${shot.rgb(x, y).toString(16)}, not ${expected.rgb(x, y).toString(16)}`;
        }
      }
      assert.equal(differing, 0, `${differing} pixels differ, first ${first}`);
      await page.close();
    });
  }
});

test("a resize to another size and scaling refits the frame", async () => {
  const page = await openPage();
  await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 2 });
  await page.waitForFunction(() => window.quibbletrap.fit.height === 1440);
  assert.deepEqual((await record(page)).fit, { x: 320, y: 0, width: 1920, height: 1440, wholeWidth: 1440, wholeHeight: 1200, smooth: true, ratio: 2, monitor: [2560, 1440] });
  await expectScreen(page, intro);
  await page.close();
});

test("the reveal's lines are also text for a screen reader", async () => {
  const page = await openPage();
  assert.equal(await page.evaluate(() => document.getElementById("spoken").textContent), "");
  await pressForNewFrame(page, " ");
  await page.keyboard.press(" ");
  await page.waitForFunction(() => window.quibbletrap.status !== null);
  const spoken = await page.evaluate(() => {
    const element = document.getElementById("spoken");
    return { live: element.getAttribute("aria-live"), lines: [...element.children].map((line) => line.textContent), width: element.getBoundingClientRect().width };
  });
  const expected = describeScreen(options.reader, reveal).text.map((row) => row.trim()).filter((line) => line !== "");
  assert.deepEqual(spoken.lines, expected);
  assert.equal(spoken.live, "polite");
  assert.ok(spoken.width <= 1, "not seen");
  assert.equal(await page.title(), "Windows");
  await page.close();
});

test("the tab runs no script while the intro waits", { skip: chromium ? false : "only Chromium reports script time" }, async () => {
  const page = await openPage();
  const client = await page.createCDPSession();
  await client.send("Performance.enable");
  const scriptTime = async () => {
    const { metrics } = await client.send("Performance.getMetrics");
    return metrics.find((m) => m.name === "ScriptDuration").value;
  };
  // Let the intro's paint settle, then watch a few seconds of waiting.
  await new Promise((resolve) => setTimeout(resolve, 500));
  const start = await scriptTime();
  await new Promise((resolve) => setTimeout(resolve, 3000));
  const spent = (await scriptTime()) - start;
  assert.ok(spent < 0.001, `script ran for ${(spent * 1000).toFixed(2)} ms while waiting`);
  await page.close();
});
