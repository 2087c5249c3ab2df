// The page side of the machine: loads the module, feeds it the keys, paints
// the frames it draws and resumes it when what it waits for has come.
// Everything the page does is recorded in window.quibbletrap, where a test
// or a curious prankster can read it.
(() => {
  const frameWidth = 640;
  const frameHeight = 400;
  const shiftBit = 1;
  const ctrlBit = 2;
  const altBit = 4;
  const capsLockBit = 8;
  const numLockBit = 16;
  const extended = 0xe000;

  const record = {
    suspension: null,  // "jspi" or "asyncify", chosen at load
    status: null,      // the exit status once the program has ended
    error: null,
    startedAt: performance.now(),  // when this script began
    loadedAt: null,    // performance.now() when the module was ready
    firstFrameAt: null,
    lastFrameAt: null,
    frames: 0,
    fullscreenRequested: false,
    keyboardLockRequested: false,
    wakeLockRequested: false,
    lastKeyPress: null,  // {character, key}: the last key press the page queued
  };
  window.quibbletrap = record;

  // The set-1 scan code of each key, by KeyboardEvent.code. Keys missing here
  // (the modifiers, Pause, the OS and media keys) give no key press.
  const scanCodes = {
    Escape: 0x01, Minus: 0x0c, Equal: 0x0d, Backspace: 0x0e, Tab: 0x0f,
    BracketLeft: 0x1a, BracketRight: 0x1b, Enter: 0x1c, Semicolon: 0x27, Quote: 0x28,
    Backquote: 0x29, Backslash: 0x2b, Comma: 0x33, Period: 0x34, Slash: 0x35,
    NumpadMultiply: 0x37, Space: 0x39, Numpad7: 0x47, Numpad8: 0x48, Numpad9: 0x49,
    NumpadSubtract: 0x4a, Numpad4: 0x4b, Numpad5: 0x4c, Numpad6: 0x4d, NumpadAdd: 0x4e,
    Numpad1: 0x4f, Numpad2: 0x50, Numpad3: 0x51, Numpad0: 0x52, NumpadDecimal: 0x53,
    IntlBackslash: 0x56, F11: 0x57, F12: 0x58,
    NumpadEnter: extended | 0x1c, NumpadDivide: extended | 0x35, Home: extended | 0x47,
    ArrowUp: extended | 0x48, PageUp: extended | 0x49, ArrowLeft: extended | 0x4b,
    ArrowRight: extended | 0x4d, End: extended | 0x4f, ArrowDown: extended | 0x50,
    PageDown: extended | 0x51, Insert: extended | 0x52, Delete: extended | 0x53,
  };
  "1234567890".split("").forEach((d, i) => { scanCodes["Digit" + d] = 0x02 + i; });
  [["QWERTYUIOP", 0x10], ["ASDFGHJKL", 0x1e], ["ZXCVBNM", 0x2c]].forEach(([row, first]) => {
    row.split("").forEach((letter, i) => { scanCodes["Key" + letter] = first + i; });
  });
  for (let n = 1; n <= 10; n++) scanCodes["F" + n] = 0x3a + n;

  const notice = document.getElementById("notice");
  notice.remove();
  const canvas = document.getElementById("frames");
  const box = document.getElementById("screen");
  const context = canvas.getContext("2d", { alpha: false });
  let exports = null;
  let phases = 1;
  let paintRequested = false;
  let keyArrived = null;  // resolves the module's wait for a key
  let wakeLock = null;
  let over = false;  // the run has ended, or never could start
  const typedAhead = [];  // keys that came before the module was ready

  class ProgramEnded extends Error {}

  // The largest whole scale that fits the window; the margin stays black.
  function layout() {
    const scale = Math.max(1, Math.floor(Math.min(innerWidth / frameWidth, innerHeight / frameHeight)));
    box.style.width = frameWidth * scale + "px";
    box.style.height = frameHeight * scale + "px";
    canvas.style.width = frameWidth * scale + "px";
    canvas.style.height = frameHeight * scale * phases + "px";
  }

  // Every blink phase the screen needs, stacked in one canvas; a stepped CSS
  // animation shows them in turn, so blinking takes no script at all.
  function paint() {
    paintRequested = false;
    const count = exports.phases_to_paint();
    if (count !== phases) {
      phases = count;
      canvas.height = frameHeight * count;
      layout();
    }
    for (let phase = 0; phase < count; phase++) {
      const address = exports.draw_phase(phase);
      const pixels = new Uint8ClampedArray(exports.memory.buffer, address, frameWidth * frameHeight * 4);
      context.putImageData(new ImageData(pixels, frameWidth, frameHeight), 0, phase * frameHeight);
    }
    canvas.classList.toggle("blinking", count > 1);
    record.frames++;
    record.lastFrameAt = performance.now();
    if (record.firstFrameAt === null) record.firstFrameAt = record.lastFrameAt;
  }

  // The first screen is painted at once, so the intro shows with the page;
  // every later change waits for the next animation frame.
  function screenChanged() {
    if (record.frames === 0) {
      paint();
      return;
    }
    if (paintRequested) return;
    paintRequested = true;
    requestAnimationFrame(paint);
  }

  // Calls `request` where the browser offers it, and gives back at once
  // what it grants after the run has ended; a refusal changes nothing else.
  function requestUntilOver(request, giveBack) {
    try {
      Promise.resolve(request()).then((granted) => { if (over) giveBack(granted); }, () => {});
    } catch (e) { /* not offered here */ }
  }

  // Fullscreen, Keyboard Lock and a screen Wake Lock, each only where the
  // browser offers it.
  function takeOverScreen() {
    record.fullscreenRequested = true;
    if (document.documentElement.requestFullscreen) {
      requestUntilOver(() => document.documentElement.requestFullscreen({ navigationUI: "hide" }), leaveFullscreen);
    }
    if (navigator.keyboard && navigator.keyboard.lock) {
      record.keyboardLockRequested = true;
      requestUntilOver(() => navigator.keyboard.lock(), unlockKeyboard);
    }
    if (navigator.wakeLock && navigator.wakeLock.request) {
      record.wakeLockRequested = true;
      keepAwake();
      // The browser drops the lock while the page is hidden; take it again
      // when the page shows, for as long as the prank runs.
      document.addEventListener("visibilitychange", () => {
        if (document.visibilityState === "visible" && !over) keepAwake();
      });
    }
  }

  function keepAwake() {
    requestUntilOver(() => navigator.wakeLock.request("screen").then((lock) => {
      wakeLock = lock;
      return lock;
    }), (lock) => lock.release().catch(() => {}));
  }

  function leaveFullscreen() {
    if (document.fullscreenElement && document.exitFullscreen) document.exitFullscreen().catch(() => {});
  }

  function unlockKeyboard() {
    try { navigator.keyboard.unlock(); } catch (e) { /* not locked */ }
  }

  function giveBackScreen() {
    over = true;
    document.body.classList.add("ended");
    if (navigator.keyboard && navigator.keyboard.unlock) unlockKeyboard();
    if (wakeLock) wakeLock.release().catch(() => {});
    leaveFullscreen();
  }

  // Queues a key in the module and wakes the module if it waits for one.
  // Returns whether the key gave a key press.
  function deliverKey(scan, modifiers, codePoint) {
    const press = exports.key_down(scan, modifiers, codePoint);
    if (!press) return false;
    record.lastKeyPress = { character: (press >> 8) & 0xff, key: press & 0xff };
    if (keyArrived) {
      const resume = keyArrived;
      keyArrived = null;
      resume();
    }
    return true;
  }

  function onKeyDown(event) {
    if (over) return;
    // Alt on its own gives no key press, but some browsers open their menu
    // bar on it, which would take the keys that follow.
    if (event.key === "Alt") {
      event.preventDefault();
      return;
    }
    const scan = scanCodes[event.code];
    // A dead key types nothing until the next key, which brings the character.
    if (scan === undefined || event.key === "Dead" || event.isComposing) return;
    const state = (name) => Boolean(event.getModifierState && event.getModifierState(name));
    // AltGr types a character of its own: it is not Ctrl+Alt.
    const altGraph = state("AltGraph");
    const modifiers = (event.shiftKey ? shiftBit : 0) |
        (event.ctrlKey && !altGraph ? ctrlBit : 0) | (event.altKey && !altGraph ? altBit : 0) |
        (state("CapsLock") ? capsLockBit : 0) | (state("NumLock") ? numLockBit : 0);
    const typed = Array.from(event.key);
    const codePoint = typed.length === 1 ? typed[0].codePointAt(0) : 0;
    if (exports) {
      if (!deliverKey(scan, modifiers, codePoint)) return;
    } else {
      typedAhead.push([scan, modifiers, codePoint]);
    }
    event.preventDefault();
    event.stopPropagation();
  }

  function onKeyUp(event) {
    if (!over && event.key === "Alt") event.preventDefault();
  }

  // The module's waits, each a promise that the page resolves. The module
  // asks for a key only when its queue is empty.
  const waits = {
    wait_for_key: () => new Promise((resolve) => { keyArrived = resolve; }),
    pause: () => new Promise((resolve) => setTimeout(resolve, 1)),
  };

  const plainImports = {
    screen_changed: screenChanged,
    key_taken: () => { if (!record.fullscreenRequested) takeOverScreen(); },
    local_time: () => {
      const now = new Date();
      return (now.getHours() << 24) | (now.getMinutes() << 16) | (now.getSeconds() << 8) |
          Math.floor(now.getMilliseconds() / 10);
    },
    exit: (status) => {
      record.status = status;
      document.documentElement.dataset.status = String(status);
      giveBackScreen();
      throw new ProgramEnded();
    },
  };

  // Not every engine puts the message in an error's stack, so the record
  // keeps the message itself.
  function describe(error) {
    if (!(error instanceof Error)) return String(error);
    return error.message ? `${error.name}: ${error.message}` : error.name;
  }

  // Says on the screen, in one line, why the page cannot go on.
  function showFailure(reason) {
    notice.textContent = `This page cannot start: ${reason}`;
    notice.className = "shown";
    document.body.append(notice);
  }

  function ended(error) {
    if (error instanceof ProgramEnded) return;
    record.error = describe(error);
    giveBackScreen();
    showFailure(/unsafe-eval|content.security|CSP/i.test(record.error)
      ? "the server's content policy forbids compiling WebAssembly ('wasm-unsafe-eval')."
      : record.error);
  }

  function moduleReady(instance) {
    exports = instance.exports;
    record.loadedAt = performance.now();
    for (const key of typedAhead.splice(0)) deliverKey(...key);
  }

  // JavaScript Promise Integration: the module's stack is suspended while a
  // wait's promise is pending.
  async function runSuspending(module) {
    const page = { ...plainImports };
    for (const [name, wait] of Object.entries(waits)) page[name] = new WebAssembly.Suspending(wait);
    moduleReady(await WebAssembly.instantiate(module, { page }));
    await WebAssembly.promising(exports.run)();
  }

  // The fallback: the module was built to unwind its stack into memory and
  // rewind it, so a wait returns to the page and the page calls run again.
  async function runUnwinding(module) {
    let pending = null;
    const page = { ...plainImports };
    for (const [name, wait] of Object.entries(waits)) {
      page[name] = () => {
        if (exports.asyncify_get_state() === 2) {  // rewinding: the wait is over
          exports.asyncify_stop_rewind();
          return;
        }
        pending = wait();
        const data = exports.suspension_data();
        const words = new Uint32Array(exports.memory.buffer, data, 2);
        words[0] = data + 8;
        words[1] = data + exports.suspension_data_size();
        exports.asyncify_start_unwind(data);
      };
    }
    moduleReady(await WebAssembly.instantiate(module, { page }));
    for (;;) {
      exports.run();
      if (!pending) return;
      exports.asyncify_stop_unwind();
      await pending;
      pending = null;
      exports.asyncify_start_rewind(exports.suspension_data());
    }
  }

  async function start() {
    layout();
    addEventListener("resize", layout);
    addEventListener("keydown", onKeyDown, true);
    addEventListener("keyup", onKeyUp, true);
    addEventListener("contextmenu", (event) => event.preventDefault());
    addEventListener("selectstart", (event) => event.preventDefault());
    if (typeof WebAssembly !== "object") {
      throw new Error("this browser runs no WebAssembly, or has it turned off.");
    }
    const text = atob(quibbletrapModule);
    const packed = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) packed[i] = text.charCodeAt(i);
    const inflated = new Blob([packed]).stream().pipeThrough(new DecompressionStream("gzip"));
    const module = await WebAssembly.compile(await new Response(inflated).arrayBuffer());
    const suspending = typeof WebAssembly.Suspending === "function" && typeof WebAssembly.promising === "function";
    record.suspension = suspending ? "jspi" : "asyncify";
    await (suspending ? runSuspending(module) : runUnwinding(module));
  }

  start().catch(ended);
})();
