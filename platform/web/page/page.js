// The page side of the machine: loads the module, feeds it the keys, paints
// the frames it draws and resumes it when what it waits for has come.
// Everything the page does is recorded in window.quibbletrap, where a test
// or a curious prankster can read it. What the page knows of the module
// comes from it: its exports, and pageKeys, which the build writes from its
// headers before this script, for the keys that come before the module.
(() => {
  const record = {
    suspension: null,  // "jspi" or "asyncify", chosen at load
    status: null,      // the exit status once the program has ended
    error: null,
    startedAt: performance.now(),  // when this script began
    loadedAt: null,    // performance.now() when the module was ready
    firstFrameAt: null,
    lastFrameAt: null,
    frames: 0,         // whole screens painted
    blinks: 0,         // blink turns painted
    blinkTurn: null,   // the turn of the blink shown: display frame / frames to a turn
    fit: null,         // {x, y, width, height, wholeWidth, wholeHeight, smooth} in device pixels
    fullscreenRequested: false,
    keyboardLockRequested: false,
    wakeLockRequested: false,
    lastKeyPress: null,  // {character, key}: the last key press the page queued
  };
  window.quibbletrap = record;

  const notice = document.getElementById("notice");
  notice.remove();
  const canvas = document.getElementById("frames");
  const context = canvas.getContext("2d", { alpha: false });
  // The module's frame as it is, from which the canvas is enlarged; sized
  // when the module is ready. Their contexts are made when first drawn to:
  // a canvas that holds the frame itself needs neither for the first screen.
  const source = document.createElement("canvas");
  const whole = document.createElement("canvas");
  const contextOf = (target) => target.getContext("2d", { alpha: false });
  const spoken = document.getElementById("spoken");
  // The cells the blink changes, shown on a small canvas of their own.
  const blinkLayer = document.getElementById("blink");
  const blinkStrip = document.createElement("canvas");
  let exports = null;
  // Whether the canvas holds the frame at its own size, which the browser
  // enlarges (see layout); else it holds the window's device pixels.
  let frameSized = false;
  let frameWidth = 0;  // the module's frame, in pixels
  let frameHeight = 0;
  let framesPerSecond = 0;  // the blink's cadence: display frames a second,
  let framesPerTurn = 0;    // and display frames to a turn of the blink
  let paintRequested = false;
  let blinkTimer = null;
  // The blink of the screen shown, drawn in advance: the cells it changes
  // in each phase, one below the other on blinkStrip.
  let blinkRows = null;  // {height (device pixels), changed: whether the turn into each row changes a cell}
  let blinkRowShown = null;
  let blinkTurnShown = null;
  let frameAddress = 0;
  let marginColour = null;  // palette entry 0's colour, from the first draw
  let keyArrived = null;  // resolves the module's wait for a key
  let wakeLock = null;
  let over = false;  // the run has ended, or never could start
  let fullscreenAtMenu = false;  // fullscreen is to be asked for with the context menu
  const buttonsTaken = new Set();  // the mouse buttons whose press the page took
  let observedBox = null;  // [width, height] of the window in device pixels, as last observed
  const typedAhead = [];  // keys that came before the module was ready

  class ProgramEnded extends Error {}

  // The window in device pixels: `store`, the canvas size the browser
  // shows one to one, and `monitor`, the whole monitor pixels it covers. A
  // window whose size in device pixels is fractional (a phone at 2.625) ends
  // in a pixel it covers only in part, which the browser blends or cuts off:
  // the frame is fitted inside it. Where the browser reports the box in
  // device pixels, and the report fits the box as it is now, that is both.
  function windowPixels() {
    const ratio = devicePixelRatio || 1;
    const box = document.documentElement.getBoundingClientRect();
    const exact = [box.width * ratio, box.height * ratio];
    if (observedBox && observedBox.every((size, i) => Math.abs(size - exact[i]) < 1)) {
      return { store: observedBox, monitor: observedBox };
    }
    return { store: exact.map(Math.round), monitor: exact.map((size) => Math.floor(size + 1e-6)) };
  }

  // The module's fit of the frame on the monitor. The canvas covers the
  // whole window, one canvas pixel to a device pixel: the frame is enlarged
  // by whole factors, nearest neighbour, into `whole`, and from there drawn
  // to its final size, smoothed where a text pixel is at least 2 device
  // pixels, else nearest neighbour. Where that is nearest neighbour, a CSS
  // pixel is a device pixel and no device pixel's centre falls on an edge
  // between two frame pixels (where engines round either way), the canvas
  // instead holds the frame as it is, placed on the fit's rectangle, and
  // the browser enlarges it (pixelated) to the same device pixels: far
  // fewer pixels to fill and no copies on the way, which brings the first
  // screen a frame sooner.
  function layout() {
    if (!exports) return;
    const ratio = devicePixelRatio || 1;
    const { store, monitor: [width, height] } = windowPixels();
    const values = new Int32Array(exports.memory.buffer, exports.fit_monitor(width, height), 7);
    const [x, y, frameAcross, frameDown, wholeWidth, wholeHeight, smooth] = values;
    record.fit = { x, y, width: frameAcross, height: frameDown, wholeWidth, wholeHeight, smooth: smooth === 1, ratio, monitor: [width, height] };
    // A centre falls on an edge exactly where the size has fewer factors of
    // 2 than the frame's.
    const noEdgeCentres = (size, frameSize) => (frameSize & -frameSize) <= (size & -size);
    frameSized = ratio === 1 && smooth !== 1 && noEdgeCentres(frameAcross, frameWidth) && noEdgeCentres(frameDown, frameHeight);
    const [canvasWidth, canvasHeight] = frameSized ? [frameWidth, frameHeight] : store;
    // Setting a canvas's size clears it, even to the size it has.
    if (canvas.width !== canvasWidth || canvas.height !== canvasHeight) [canvas.width, canvas.height] = [canvasWidth, canvasHeight];
    Object.assign(canvas.style, frameSized
      ? { left: `${x}px`, top: `${y}px`, width: `${frameAcross}px`, height: `${frameDown}px` }
      : { left: "", top: "", width: "", height: "" });
    whole.width = wholeWidth;
    whole.height = wholeHeight;
    if (record.frames > 0) draw();
  }

  // Layout again whenever the window's size in device pixels changes: a
  // resize, or a change of scaling (moved to another monitor, or zoomed).
  function followMonitor() {
    addEventListener("resize", layout);
    const followResolution = () => {
      matchMedia(`(resolution: ${devicePixelRatio || 1}dppx)`).addEventListener("change", () => {
        layout();
        followResolution();
      }, { once: true });
    };
    followResolution();
    if (typeof ResizeObserver !== "function") return;
    const observer = new ResizeObserver(([entry]) => {
      const [size] = entry.devicePixelContentBoxSize || [];
      if (!size) return;
      observedBox = [size.inlineSize, size.blockSize];
      layout();
    });
    try {
      observer.observe(document.documentElement, { box: "device-pixel-content-box" });
    } catch (e) { /* the browser reports no device pixels */ }
  }

  // The module's frame at `address`, in place.
  const frameImage = (address) =>
    new ImageData(new Uint8ClampedArray(exports.memory.buffer, address, frameWidth * frameHeight * 4), frameWidth, frameHeight);

  // Copies `rect` of the module's frame into `whole`, enlarged by whole
  // factors.
  function toWhole(address, x, y, width, height) {
    contextOf(source).putImageData(frameImage(address), 0, 0, x, y, width, height);
    const across = whole.width / frameWidth;
    const down = whole.height / frameHeight;
    const wholeContext = contextOf(whole);
    wholeContext.imageSmoothingEnabled = false;
    wholeContext.drawImage(source, x, y, width, height, x * across, y * down, width * across, height * down);
  }

  // The device pixels that `rect` of the frame covers, rounded out to whole
  // pixels: [left, top, right, bottom].
  function deviceArea(x, y, width, height) {
    const { fit } = record;
    const across = fit.width / frameWidth;
    const down = fit.height / frameHeight;
    return [Math.floor(fit.x + x * across), Math.floor(fit.y + y * down),
      Math.ceil(fit.x + (x + width) * across), Math.ceil(fit.y + (y + height) * down)];
  }

  // `area` grown to the nearest device pixels that fall on whole CSS pixels
  // too, so that a layer placed there in CSS pixels covers exactly those
  // device pixels (a scaling of 1.5 has them every 3 device pixels, 2.625
  // every 21).
  function alignedArea([left, top, right, bottom]) {
    const { ratio } = record.fit;
    let step = 1;
    while (step < 64 && Math.abs(step / ratio - Math.round(step / ratio)) > 1e-6) step++;
    const down = (value) => Math.floor(value / step) * step;
    const up = (value) => Math.ceil(value / step) * step;
    return [down(left), down(top), up(right), up(bottom)];
  }

  // Draws the device pixels of `area` from `whole` at their final size into
  // `target`, whose pixel (0, 0) is the monitor's (originX, originY). The
  // smoothing around the area's edges reads the neighbouring pixels, as it
  // does when the whole frame is drawn.
  function toMonitor(target, originX, originY, [left, top, right, bottom]) {
    const { fit } = record;
    const scaleX = fit.width / whole.width;
    const scaleY = fit.height / whole.height;
    // Two whole pixels more on each side than the device pixels drawn.
    const fromX = Math.max(0, Math.floor((left - fit.x) / scaleX) - 2);
    const fromY = Math.max(0, Math.floor((top - fit.y) / scaleY) - 2);
    const toX = Math.min(whole.width, Math.ceil((right - fit.x) / scaleX) + 2);
    const toY = Math.min(whole.height, Math.ceil((bottom - fit.y) / scaleY) + 2);
    target.save();
    target.beginPath();
    target.rect(left - originX, top - originY, right - left, bottom - top);
    target.clip();
    target.imageSmoothingEnabled = fit.smooth;
    target.imageSmoothingQuality = "low";
    target.drawImage(whole, fromX, fromY, toX - fromX, toY - fromY,
        fit.x + fromX * scaleX - originX, fit.y + fromY * scaleY - originY, (toX - fromX) * scaleX, (toY - fromY) * scaleY);
    target.restore();
  }

  const displayFrame = () => Math.floor(performance.now() * framesPerSecond / 1000);

  // The whole screen, and everything around it in palette entry 0's colour,
  // in the same rendered frame.
  function draw() {
    const frame = displayFrame();
    frameAddress = exports.paint_frame(frame);
    record.blinkTurn = Math.floor(frame / framesPerTurn);
    marginColour = `#${exports.margin_colour().toString(16).padStart(6, "0")}`;
    if (frameSized) {
      context.putImageData(frameImage(frameAddress), 0, 0);
      // The blink draws its cells from `whole`, with the pixels around them.
      if (exports.screen_blinks()) toWhole(frameAddress, 0, 0, frameWidth, frameHeight);
    } else {
      context.fillStyle = marginColour;
      context.fillRect(0, 0, canvas.width, canvas.height);
      toWhole(frameAddress, 0, 0, frameWidth, frameHeight);
      toMonitor(context, 0, 0, deviceArea(0, 0, frameWidth, frameHeight));
    }
    document.documentElement.style.background = marginColour;
    canvas.hidden = false;
    prepareBlink(frame);
    scheduleBlink();
  }

  // The cursor turns at each turn of the blink and blinking text at every
  // second: four turns hold every phase, and the fifth is the first again.
  const blinkPhases = 4;

  // Draws every phase of the cells the blink changes on the screen just
  // painted at display frame `frame`, phase by phase down blinkStrip, and
  // shows the one of that frame's turn. A turn then only copies its row
  // onto the small canvas: no style, layout or layer changes, and the
  // fewest pixels the browser can take in.
  function prepareBlink(frame) {
    blinkRows = null;
    blinkRowShown = null;
    blinkLayer.hidden = true;
    if (!exports.screen_blinks()) return;
    const turn = Math.floor(frame / framesPerTurn);
    const frameOfTurn = (phase) => (turn + phase) * framesPerTurn;
    // The rectangle that holds every cell a turn changes.
    let bounds = null;
    const changed = new Array(blinkPhases).fill(false);
    for (let phase = 1; phase <= blinkPhases; phase++) {
      if (!exports.blink_to(frameOfTurn(phase))) continue;
      changed[(turn + phase) % blinkPhases] = true;
      const [x, y, width, height] = new Int32Array(exports.memory.buffer, exports.blink_bounds(), 4);
      bounds = bounds ? [Math.min(bounds[0], x), Math.min(bounds[1], y),
        Math.max(bounds[2], x + width), Math.max(bounds[3], y + height)] : [x, y, x + width, y + height];
    }
    if (!bounds) return;
    const [x, y, width, height] = [bounds[0], bounds[1], bounds[2] - bounds[0], bounds[3] - bounds[1]];
    const area = alignedArea(deviceArea(x, y, width, height));
    const [areaLeft, areaTop, areaRight, areaBottom] = area;
    const rowHeight = areaBottom - areaTop;
    blinkStrip.width = blinkLayer.width = areaRight - areaLeft;
    blinkStrip.height = rowHeight * blinkPhases;
    blinkLayer.height = rowHeight;
    const { ratio } = record.fit;
    Object.assign(blinkLayer.style, {
      left: `${areaLeft / ratio}px`, top: `${areaTop / ratio}px`,
      width: `${(areaRight - areaLeft) / ratio}px`, height: `${rowHeight / ratio}px`,
    });
    // Where the area reaches past the frame, it shows the margin.
    const stripContext = contextOf(blinkStrip);
    stripContext.fillStyle = marginColour;
    stripContext.fillRect(0, 0, blinkStrip.width, blinkStrip.height);
    for (let phase = 0; phase < blinkPhases; phase++) {
      exports.blink_to(frameOfTurn(phase));
      toWhole(frameAddress, x, y, width, height);
      const row = (turn + phase) % blinkPhases;
      toMonitor(stripContext, areaLeft, areaTop - row * rowHeight, area);
    }
    // The module's frame is left in the phase shown.
    exports.blink_to(frame);
    blinkRows = { height: rowHeight, changed };
    showBlinkTurn(turn);
    blinkLayer.hidden = false;
  }

  // Shows the row of blinkStrip for turn `turn` of the blink.
  function showBlinkTurn(turn) {
    const row = turn % blinkPhases;
    if (row !== blinkRowShown) {
      const { width } = blinkLayer;
      const { height } = blinkRows;
      contextOf(blinkLayer).drawImage(blinkStrip, 0, row * height, width, height, 0, 0, width, height);
      // A turn counts where it changes a cell: each one a turn apart, any
      // after a longer wait.
      if (blinkRowShown !== null && (turn - blinkTurnShown !== 1 || blinkRows.changed[row])) record.blinks++;
      blinkRowShown = row;
    }
    blinkTurnShown = turn;
    record.blinkTurn = turn;
  }

  // A new screen from the module.
  function paint() {
    paintRequested = false;
    draw();
    record.frames++;
    record.lastFrameAt = performance.now();
    if (record.firstFrameAt === null) {
      record.firstFrameAt = record.lastFrameAt;
      // Followed from here, after the first screen: the first layout reads
      // the window as it is, and the browser tells the observer its size
      // at the next rendering all the same.
      followMonitor();
    }
  }

  // While something blinks, a timer shows each turn of the blink; nothing
  // runs while nothing blinks, or while the page is hidden.
  function scheduleBlink() {
    clearTimeout(blinkTimer);
    blinkTimer = null;
    if (document.hidden || !blinkRows) return;
    const nextTurn = (Math.floor(displayFrame() / framesPerTurn) + 1) * framesPerTurn;
    const delay = Math.max(0, nextTurn * 1000 / framesPerSecond - performance.now()) + 1;
    blinkTimer = setTimeout(blink, delay);
  }

  function blink() {
    if (!blinkRows) return;
    showBlinkTurn(Math.floor(displayFrame() / framesPerTurn));
    scheduleBlink();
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
  function requestUntilOver(request, giveBack, use = () => {}) {
    try {
      Promise.resolve(request()).then((granted) => { if (over) giveBack(granted); else use(granted); }, () => {});
    } catch (e) { /* not offered here */ }
  }

  function askForFullscreen() {
    fullscreenAtMenu = false;
    if (!document.documentElement.requestFullscreen) return;
    // A phone shows the screen on its side, where it can.
    requestUntilOver(() => document.documentElement.requestFullscreen({ navigationUI: "hide" }), leaveFullscreen,
      () => requestUntilOver(() => screen.orientation.lock("landscape"), () => {}));
  }

  // Fullscreen, Keyboard Lock and a screen Wake Lock, each only where the
  // browser offers it; fullscreen at once, or with the context menu.
  function takeOverScreen({ atMenu = false } = {}) {
    record.fullscreenRequested = true;
    if (atMenu) fullscreenAtMenu = true;
    else askForFullscreen();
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

  // Queues a key (or, with no arguments, a pointer press) in the module and
  // wakes the module if it waits for one. Returns whether it gave a key
  // press.
  function deliverKey(...key) {
    const press = key.length ? exports.key_down(...key) : exports.pointer_down();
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
    const scan = pageKeys.scanCodes.get(event.code);
    // A dead key types nothing until the next key, which brings the character.
    if (scan === undefined || event.key === "Dead" || event.isComposing) return;
    const state = (name) => Boolean(event.getModifierState && event.getModifierState(name));
    // AltGr types a character of its own: it is not Ctrl+Alt.
    const altGraph = state("AltGraph");
    const modifiers = (event.shiftKey ? pageKeys.shift : 0) |
        (event.ctrlKey && !altGraph ? pageKeys.ctrl : 0) | (event.altKey && !altGraph ? pageKeys.alt : 0) |
        (state("CapsLock") ? pageKeys.capsLock : 0) | (state("NumLock") ? pageKeys.numLock : 0);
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

  // A mouse button or a finger on the screen is a key press; moving the
  // pointer is nothing. Every press counts, so the first starts the prank:
  // the whole monitor is asked for here, while the browser still counts it as
  // the user's.
  function onPointerDown(event) {
    if (over) {
      buttonsTaken.clear();
      return;
    }
    event.preventDefault();
    buttonsTaken.add(event.button);
    // Some browsers grant fullscreen to the right button only with its
    // context menu, which follows the press, and a refused request spoils
    // the press for a second one.
    if (!record.fullscreenRequested) takeOverScreen({ atMenu: event.button === 2 });
    if (exports) deliverKey();
    else typedAhead.push([]);
  }

  // The other buttons act on their release or their click (Back and
  // Forward navigate, the wheel's pastes): while the prank runs, a button
  // is its press and nothing else, and so is the press that ends it.
  function onButtonRest(event) {
    if (!over || buttonsTaken.has(event.button)) event.preventDefault();
  }

  function onContextMenu(event) {
    event.preventDefault();
    if (!over && fullscreenAtMenu) askForFullscreen();
  }

  // Where the browser keeps Esc for itself, Esc leaves fullscreen and the
  // page never sees the key: fullscreen lost while the prank runs is the
  // victim's Esc. The page leaves fullscreen itself only once it is over.
  function onFullscreenChange() {
    if (document.fullscreenElement || over || !exports) return;
    deliverKey(pageKeys.scanCodes.get("Escape"), 0, 0);
  }

  // The blink stops while the page is hidden, and catches up when it shows.
  function onVisibilityChange() {
    if (!exports || record.frames === 0) return;
    if (document.hidden) scheduleBlink();
    else blink();
  }

  function onKeyUp(event) {
    if (!over && event.key === "Alt") event.preventDefault();
  }

  // The module's waits, each a promise that the page resolves. The module
  // asks for a key only when its queue is empty.
  const waits = {
    wait_for_key: () => new Promise((resolve) => { keyArrived = resolve; }),
    pause: (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds)),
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
      // The last screen shows before the run counts as over.
      if (paintRequested) paint();
      speakScreen();
      record.status = status;
      document.documentElement.dataset.status = String(status);
      giveBackScreen();
      throw new ProgramEnded();
    },
  };

  // The screen's lines as text in an element a screen reader announces.
  function speakScreen() {
    const lines = [];
    for (let row = 0; row < exports.row_count(); row++) {
      const units = new Uint16Array(exports.memory.buffer, exports.row_text(row), exports.column_count());
      const line = String.fromCharCode(...units).trim();
      if (line !== "") lines.push(line);
    }
    spoken.replaceChildren(...lines.map((line) => Object.assign(document.createElement("p"), { textContent: line })));
  }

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
    frameWidth = source.width = exports.frame_width();
    frameHeight = source.height = exports.frame_height();
    framesPerSecond = exports.display_frames_per_second();
    framesPerTurn = exports.frames_per_blink_turn();
    record.loadedAt = performance.now();
    layout();
    for (const key of typedAhead.splice(0)) deliverKey(...key);
  }

  // JavaScript Promise Integration: the module's stack is suspended while a
  // wait's promise is pending.
  async function runSuspending(module) {
    const page = { ...plainImports };
    for (const [name, wait] of Object.entries(waits)) page[name] = new WebAssembly.Suspending(wait);
    moduleReady(new WebAssembly.Instance(module, { page }));
    await WebAssembly.promising(exports.run)();
  }

  // The fallback: the module was built to unwind its stack into memory and
  // rewind it, so a wait returns to the page and the page calls run again.
  async function runUnwinding(module) {
    let pending = null;
    const page = { ...plainImports };
    for (const [name, wait] of Object.entries(waits)) {
      page[name] = (...args) => {
        if (exports.asyncify_get_state() === 2) {  // rewinding: the wait is over
          exports.asyncify_stop_rewind();
          return;
        }
        pending = wait(...args);
        const data = exports.suspension_data();
        const words = new Uint32Array(exports.memory.buffer, data, 2);
        words[0] = data + 8;
        words[1] = data + exports.suspension_data_size();
        exports.asyncify_start_unwind(data);
      };
    }
    moduleReady(new WebAssembly.Instance(module, { page }));
    for (;;) {
      exports.run();
      if (!pending) return;
      exports.asyncify_stop_unwind();
      await pending;
      pending = null;
      exports.asyncify_start_rewind(exports.suspension_data());
    }
  }

  // The browser's own decoder where it has one.
  function fromBase64(text) {
    if (typeof Uint8Array.fromBase64 === "function") return Uint8Array.fromBase64(text);
    const characters = atob(text);
    const bytes = new Uint8Array(characters.length);
    for (let i = 0; i < characters.length; i++) bytes[i] = characters.charCodeAt(i);
    return bytes;
  }

  // The gzipped bytes, inflated. Written to the stream and read from it
  // directly, they come back within a few microtasks, where a Response
  // around the stream waits for tasks of its own: about a millisecond
  // against two to fifteen. A failure reaches the reader.
  async function inflate(bytes) {
    const stream = new DecompressionStream("gzip");
    const writer = stream.writable.getWriter();
    Promise.all([writer.write(bytes), writer.close()]).catch(() => {});
    const reader = stream.readable.getReader();
    const chunks = [];
    let size = 0;
    for (let read; !(read = await reader.read()).done; size += read.value.length) chunks.push(read.value);
    const inflated = new Uint8Array(size);
    let at = 0;
    for (const chunk of chunks) {
      inflated.set(chunk, at);
      at += chunk.length;
    }
    return inflated;
  }

  async function start() {
    addEventListener("keydown", onKeyDown, true);
    addEventListener("pointerdown", onPointerDown, true);
    addEventListener("keyup", onKeyUp, true);
    for (const type of ["pointerup", "mousedown", "mouseup", "auxclick"]) addEventListener(type, onButtonRest, true);
    addEventListener("contextmenu", onContextMenu);
    document.addEventListener("fullscreenchange", onFullscreenChange);
    document.addEventListener("visibilitychange", onVisibilityChange);
    addEventListener("selectstart", (event) => event.preventDefault());
    if (typeof WebAssembly !== "object") {
      throw new Error("this browser runs no WebAssembly, or has it turned off.");
    }
    // The module is instantiated at once once compiled, in the same task:
    // each wait for a promise the browser settles lets it run other work
    // first, which delayed the first screen by tens of milliseconds.
    const module = await WebAssembly.compile(await inflate(fromBase64(quibbletrapModule)));
    const suspending = typeof WebAssembly.Suspending === "function" && typeof WebAssembly.promising === "function";
    record.suspension = suspending ? "jspi" : "asyncify";
    await (suspending ? runSuspending(module) : runUnwinding(module));
  }

  start().catch(ended);
})();
