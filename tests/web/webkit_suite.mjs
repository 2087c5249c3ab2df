// The single-file page in WebKit (WebKitGTK's MiniBrowser, driven through
// WebKitWebDriver on its own X display), opened from a file:// URL: every
// golden case played from the intro to the reveal, each of the three screens
// read back cell for cell from the canvas, fullscreen on the first key and
// back at the end, and the exit status; Esc, which leaves fullscreen, and
// each mouse button. WebKit has no promise
// integration, so the page waits with its unwinding fallback. Each case runs
// in a browser of its own, its wall clock frozen at the case's time by a
// preloaded library (tests/support/wall_clock_preload.cpp), which reaches
// every process the driver starts. It keeps no locks: a general time-faking library that wraps
// the condition variables left a rwlock of its own broken in processes whose
// threads started early, and a browser process then hung for good, which a
// loaded machine made likely.
//
// node webkit_suite.mjs --driver FILE --frozen-clock LIBRARY [--required]
//   --page FILE --reader PROGRAM --golden DIR
// Exits 77 (skipped) when the driver or Xvfb is not installed, or fails then
// with --required.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { parseArgs } from "node:util";
import { pathToFileURL } from "node:url";

import { decodePng, holdableTimers, loadCases, shownScreenDifferences } from "./screens.mjs";
import { startSession, startXvfb } from "./webdriver.mjs";

const { values: options } = parseArgs({
  options: {
    driver: { type: "string" },
    "frozen-clock": { type: "string" },
    page: { type: "string" },
    reader: { type: "string" },
    golden: { type: "string" },
    required: { type: "boolean", default: false },
  },
});
// Where the suite cannot run: a skip, or a failure where it is required.
function cannotRun(reason) {
  console.log(`${options.required ? "failed" : "skipped"}: ${reason} (scripts/install-deps installs it)`);
  process.exit(options.required ? 1 : 77);
}
if (!options.driver || !fs.existsSync(options.driver)) cannotRun("WebKitWebDriver is not installed");
if (!fs.existsSync(options["frozen-clock"] ?? "")) throw new Error("--frozen-clock names no library");
if (spawnSync("Xvfb", ["-help"]).error) cannotRun("Xvfb is not installed");

const pageUrl = pathToFileURL(path.resolve(options.page)).href;
const golden = (name) => path.join(options.golden, name);
const intro = golden("intro.screen");
const reveal = golden("reveal.screen");

let xvfb;

before(async () => {
  xvfb = await startXvfb("1366x768x24");
});

after(async () => {
  if (xvfb) await xvfb.close();
});

// A browser showing the page, its clock frozen at [hour, minute, second,
// hundredths].
async function openPage([hour, minute, second, hundredths]) {
  const session = await startSession(options.driver, {
    ...process.env,
    DISPLAY: xvfb.display,
    TZ: "UTC",
    LD_PRELOAD: path.resolve(options["frozen-clock"]),
    WALL_CLOCK_SECONDS: String(Date.UTC(2026, 0, 15, hour, minute, second, hundredths * 10) / 1000),
  });
  await session.navigate(pageUrl);
  await session.waitFor("window.quibbletrap && window.quibbletrap.frames >= 1", "the first frame");
  await session.execute(`(${holdableTimers})();`);
  return session;
}

// `error` with the end of what the driver said, which names a browser
// process that crashed.
function withDriverLog(error, session) {
  const log = session.driverLog().trim();
  if (log !== "") error.message += `\nthe driver said: ${log.slice(-2000)}`;
  return error;
}

const record = (session) => session.execute("return { ...window.quibbletrap };");

// Reads the screen from the browser's screenshots, cell for cell.
async function expectScreen(session, expected) {
  const problems = await shownScreenDifferences({
    run: (expression) => session.execute(`return ${expression};`),
    waitFor: (expression) => session.waitFor(expression, "a turn of the blink"),
    screenshot: async () => decodePng(await session.screenshot()),
  }, options.reader, expected);
  assert.equal(problems, "", `${path.basename(expected)} differs`);
}

// Presses `key` and waits until the page has painted a new frame or ended.
async function pressForNewFrame(session, key) {
  const before = (await record(session)).frames;
  await session.press(key);
  await session.waitFor(`window.quibbletrap.frames > ${before} || window.quibbletrap.status !== null`,
      "a new frame after the key");
}

test("every golden case: intro, fake screen, reveal, fullscreen and status", async (t) => {
  const cases = loadCases(options.reader);
  assert.ok(cases.length > 0);
  for (const c of cases) {
    await t.test(c.fixture, async () => {
      const session = await openPage(c.clock);
      try {
        const started = await record(session);
        assert.equal(started.suspension, "asyncify", "WebKit waits with the unwinding fallback");
        assert.equal(started.error, null);
        await expectScreen(session, intro);
        assert.equal(await session.execute("return document.fullscreenElement === null;"), true);

        await pressForNewFrame(session, " ");
        await expectScreen(session, golden(c.fixture));
        assert.ok((await record(session)).fullscreenRequested, "fullscreen asked for on the prankster's key");
        await session.waitFor("document.fullscreenElement !== null", "fullscreen");

        await pressForNewFrame(session, " ");
        await session.waitFor("window.quibbletrap.status !== null", "the end");
        await expectScreen(session, reveal);
        const ended = await record(session);
        assert.equal(ended.status, 0);
        assert.equal(ended.error, null);
        await session.waitFor("document.fullscreenElement === null", "fullscreen to be left");
      } catch (error) {
        throw withDriverLog(error, session);
      } finally {
        await session.close();
      }
    });
  }
});

test("Esc on the fake screen, which leaves fullscreen, reveals the joke", async () => {
  const session = await openPage([8, 0, 0, 0]);
  try {
    await pressForNewFrame(session, " ");
    await session.waitFor("document.fullscreenElement !== null", "fullscreen");
    await session.press("\uE00C");
    await session.waitFor("window.quibbletrap.status !== null", "the end");
    await expectScreen(session, reveal);
    assert.deepEqual((await record(session)).lastKeyPress, { character: 27, key: 1 }, "Esc's press");
  } catch (error) {
    throw withDriverLog(error, session);
  } finally {
    await session.close();
  }
});

// The driver releases a middle or right button without naming it, so the
// browser takes that button to be down still and reports no second press
// of it: the run ends there with a key.
test("every mouse button as the first press takes the monitor", async (t) => {
  for (const [name, button] of [["left", 0], ["middle", 1], ["right", 2]]) {
    await t.test(name, async () => {
      const session = await openPage([8, 0, 0, 0]);
      try {
        await session.click(button);
        await session.waitFor("window.quibbletrap.frames > 1", "the fake screen");
        await session.waitFor("document.fullscreenElement !== null", "fullscreen");
        await expectScreen(session, golden("fake-v0.screen"));
        if (button === 0) await session.click(button);
        else await session.press(" ");
        await session.waitFor("window.quibbletrap.status !== null", "the end");
        await expectScreen(session, reveal);
      } catch (error) {
        throw withDriverLog(error, session);
      } finally {
        await session.close();
      }
    });
  }
});
