// The page's screenshots checked against the golden screens by the same
// reader as every other machine's: the suites take the shots and hand them,
// with the fixture, to the C++ screen reader, which reads the cells, their
// display colours and the cursor and says how they differ.
import { execFileSync } from "node:child_process";
import zlib from "node:zlib";

// The fixture's size, cursor and text: {columns, rows, cursor: {row, column,
// visible}, text: [one string a row]}.
export function describeScreen(reader, fixture) {
  return JSON.parse(execFileSync(reader, ["describe", fixture], { encoding: "utf8" }));
}

// The fake-screen cases: [{fixture, clock: [hour, minute, second, hundredths]}].
export function loadCases(reader) {
  return JSON.parse(execFileSync(reader, ["cases"], { encoding: "utf8" }));
}

// Decodes a PNG screenshot (8-bit RGB or RGBA, not interlaced) into
// {width, height, rgb(x, y), rgbBytes()}, where rgb gives 0xRRGGBB and
// rgbBytes every pixel's red, green and blue bytes.
export function decodePng(buffer) {
  let offset = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const compressed = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString("latin1", offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const [depth, colourType, , , interlace] = body.subarray(8, 13);
      if (depth !== 8 || (colourType !== 2 && colourType !== 6) || interlace !== 0) throw new Error("unsupported PNG");
      channels = colourType === 6 ? 4 : 3;
    } else if (type === "IDAT") {
      compressed.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(compressed));
  const stride = width * channels;
  const pixels = new Uint8Array(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = y * stride;
    for (let i = 0; i < stride; i++) {
      const left = i >= channels ? pixels[out + i - channels] : 0;
      const up = y > 0 ? pixels[out - stride + i] : 0;
      const upLeft = y > 0 && i >= channels ? pixels[out - stride + i - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const [pa, pb, pc] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - upLeft)];
        predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      pixels[out + i] = (line[i] + predicted) & 0xff;
    }
  }
  const rgb = (x, y) => {
    const i = y * stride + x * channels;
    return (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2];
  };
  const rgbBytes = () => {
    if (channels === 3) return pixels;
    const bytes = new Uint8Array(width * height * 3);
    for (let i = 0, j = 0; i < pixels.length; i += 4, j += 3) bytes.set(pixels.subarray(i, i + 3), j);
    return bytes;
  };
  return { width, height, rgb, rgbBytes };
}

// The top-left `width` x `height` of a decoded shot, as a shot. A window
// whose size in device pixels is fractional shows one more row or column,
// which it covers only in part: the browser blends it or cuts it off, and
// the page draws nothing in it.
export function cropShot(shot, width, height) {
  if (shot.width === width && shot.height === height) return shot;
  if (shot.width - width > 1 || shot.height - height > 1 || shot.width < width || shot.height < height) {
    throw new Error(`a ${shot.width}x${shot.height} shot of a ${width}x${height} display`);
  }
  const bytes = shot.rgbBytes();
  const cropped = new Uint8Array(width * height * 3);
  for (let y = 0; y < height; y++) cropped.set(bytes.subarray(y * shot.width * 3, (y * shot.width + width) * 3), y * width * 3);
  return { width, height, rgb: shot.rgb, rgbBytes: () => cropped };
}

// The share (0 to 1) of a decoded screenshot's pixels in the colour `rgb`
// (0xRRGGBB), counted by the screen reader as for every benchmark.
export function colourShare(reader, shot, rgb) {
  const picture = Buffer.concat([Buffer.from(`P6\n${shot.width} ${shot.height}\n255\n`), shot.rgbBytes()]);
  return Number(execFileSync(reader, ["share", rgb.toString(16).padStart(6, "0")],
      { input: picture, encoding: "utf8", maxBuffer: 1 << 26 }));
}

// Runs in the page before its script: the clock stands still at
// [hour, minute, second, hundredths] of a fixed day.
export function freezeClock(clock) {
  const RealDate = Date;
  const [hour, minute, second, hundredths] = clock;
  const frozen = new RealDate(2026, 0, 15, hour, minute, second, hundredths * 10).getTime();
  class FrozenDate extends RealDate {
    constructor(...args) { if (args.length === 0) super(frozen); else super(...args); }
    static now() { return frozen; }
  }
  window.Date = FrozenDate;
}

// Runs in the page (before its script, or at any time after): timers that
// fire while `window.timersHeld` is true wait until `window.releaseTimers()`.
// A test holds them while it takes a screenshot, which can take longer than
// a turn of the blink.
export function holdableTimers() {
  const realSetTimeout = window.setTimeout;
  const held = [];
  window.timersHeld = false;
  window.setTimeout = (callback, delay, ...args) => realSetTimeout(() => {
    if (window.timersHeld) held.push(() => callback(...args));
    else callback(...args);
  }, delay);
  window.releaseTimers = () => {
    window.timersHeld = false;
    for (const callback of held.splice(0)) callback();
  };
}

// Screenshots of the screen the page shows, decoded: where the cursor
// blinks, one of an odd and one of an even turn of the blink (the cursor
// shows in one and not the other), each taken with the timers held; else two a turn of the blink apart, between which
// nothing may turn. `target` runs an expression in the page (`run`), waits
// for one to be true (`waitFor`) and takes a screenshot (`screenshot`).
export async function screenShots(target, cursorVisible) {
  if (cursorVisible) {
    const byTurn = [null, null];
    while (!byTurn[0] || !byTurn[1]) {
      // Held, then two animation frames, so that the turn is on the screen.
      const turn = await target.run("(window.timersHeld = true, new Promise((resolve) => " +
          "requestAnimationFrame(() => requestAnimationFrame(() => resolve(window.quibbletrap.blinkTurn)))))");
      const shot = await target.screenshot();
      await target.run("window.releaseTimers()");
      byTurn[turn % 2] = shot;
      await target.waitFor(`window.quibbletrap.blinkTurn !== ${turn}`);
    }
    return byTurn;
  }
  const blinks = await target.run("window.quibbletrap.blinks");
  const first = await target.screenshot();
  await new Promise((resolve) => setTimeout(resolve, 300));
  const second = await target.screenshot();
  if (await target.run("window.quibbletrap.blinks") !== blinks) throw new Error("the screen blinks where nothing should");
  return [first, second];
}

// How the screen the page shows differs from the fixture at `fixture`, read
// by the screen reader from screenShots once the page's fit of the frame
// holds still (a browser may resize the page meanwhile, as it goes
// fullscreen): "" when it shows the fixture cell for cell, colours and
// cursor.
export async function shownScreenDifferences(target, reader, fixture) {
  const { cursor } = describeScreen(reader, fixture);
  for (let attempt = 0; attempt < 10; attempt++) {
    const fit = await target.run("window.quibbletrap.fit");
    const shots = await screenShots(target, cursor.visible);
    const after = await target.run("window.quibbletrap.fit");
    const [width, height] = fit.monitor;
    const fits = (shot) => [shot.width - width, shot.height - height].every((over) => over === 0 || over === 1);
    if (JSON.stringify(after) === JSON.stringify(fit) && shots.every(fits)) {
      const picture = Buffer.concat([Buffer.from(`P6\n${width} ${height * shots.length}\n255\n`),
        ...shots.map((shot) => cropShot(shot, width, height).rgbBytes())]);
      return execFileSync(reader, ["compare", fixture, shots.length, fit.x, fit.y, fit.width, fit.height].map(String),
          { input: picture, encoding: "utf8", maxBuffer: 1 << 26 });
    }
  }
  throw new Error("the page's size never held still");
}
