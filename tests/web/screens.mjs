// The golden screens as the terminal and DOS tests read them, and the page's
// screenshots read back into the same cells: glyph, foreground and
// background display colours, and the cursor.
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

// Parses a .screen fixture: {clock, cursor: {row, column, visible}, columns,
// rows: [{text, colours: [[fg, bg], ...]}]}.
export function loadScreen(file) {
  const legend = new Map();
  const text = [];
  const colours = [];
  let section = null;
  let cursor = null;
  let clock = null;
  for (const raw of fs.readFileSync(file, "latin1").split("\n")) {
    const line = raw.replace(/\r$/, "");
    if (line.startsWith("#") || line === "") continue;
    if (line.startsWith("|")) {
      if (!section) throw new Error(`${file}: a row outside text or colours`);
      section.push(line.slice(1, -1));
      continue;
    }
    const [keyword, ...words] = line.split(/\s+/);
    if (keyword === "clock") clock = words.map(Number);
    else if (keyword === "cursor") cursor = { row: +words[0], column: +words[1], visible: words[2] === "visible" };
    else if (keyword === "legend") legend.set(words[0], [+words[1], +words[2]]);
    else if (keyword === "text") section = text;
    else if (keyword === "colours") section = colours;
    else throw new Error(`${file}: unknown line ${line}`);
  }
  const rows = text.map((row, r) => ({
    text: row,
    colours: Array.from(colours[r], (letter) => {
      if (!legend.has(letter)) throw new Error(`${file}: no legend for ${letter}`);
      return legend.get(letter);
    }),
  }));
  return { name: path.basename(file), clock, cursor, columns: text[0].length, rows };
}

// The fake-screen cases (file, clock at start), from the index beside them.
export function loadCases(goldenDir) {
  return fs.readFileSync(path.join(goldenDir, "cases"), "latin1").split("\n")
    .filter((line) => line.trim() !== "" && !line.startsWith("#"))
    .map((line) => {
      const [fixture, hour, minute, second, hundredths] = line.trim().split(/\s+/);
      return { fixture, clock: [hour, minute, second, hundredths].map(Number) };
    });
}

// Decodes a PNG screenshot (8-bit RGB or RGBA, not interlaced) into
// {width, height, rgb(x, y)}, where rgb gives 0xRRGGBB.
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
  return { width, height, rgb };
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

// Reads the screen the page shows into cells (see readScreen) from
// screenShots, once the page's fit of the frame holds still: a browser may
// resize the page meanwhile, as it goes fullscreen.
export async function readShownScreen(target, tables, expected) {
  for (let attempt = 0; attempt < 10; attempt++) {
    const fit = await target.run("window.quibbletrap.fit");
    const shots = await screenShots(target, expected.cursor.visible);
    const after = await target.run("window.quibbletrap.fit");
    const [width, height] = fit.display;
    if (JSON.stringify(after) === JSON.stringify(fit) && shots.every((shot) => shot.width === width && shot.height === height)) {
      return readScreen(shots, fit, tables, expected.columns);
    }
  }
  throw new Error("the page's size never held still");
}

const frameWidth = 720;
const frameHeight = 400;
const cellHeight = 16;

// Reads the screen in `shots` (decoded screenshots of one screen in
// different blink phases) back into cells, sampling the device pixel at the
// centre of each text pixel of the frame at `fit` (device pixels). Each
// cell's 8 glyph dots and its 9th dot are read; a cell of one colour is
// blank (its foreground cannot be seen, so it is null), a cell of two
// colours is read both ways round against the font, whose 9th dot repeats
// the 8th for characters C0h-DFh only. Returns the readings of every shot
// for each cell, and the cells that differ between the shots: the cursor.
export function readScreen(shots, fit, tables, columns) {
  const colourOf = new Map(tables.colours.map(([r, g, b], i) => [(r << 16) | (g << 8) | b, i]));
  const codesOf = new Map();
  tables.glyphs.forEach((rows, code) => {
    const lineDrawing = code >= 0xc0 && code <= 0xdf;
    const key = rows.map((bits) => (bits << 1) | (lineDrawing ? bits & 1 : 0)).join(",");
    if (!codesOf.has(key)) codesOf.set(key, []);
    codesOf.get(key).push(code);
  });
  const blank = codesOf.get(Array(cellHeight).fill(0).join(",")) || [];
  const solid = codesOf.get(Array(cellHeight).fill(0x1ff).join(",")) || [];
  const textPixel = frameWidth / columns / 9;
  const sample = (shot, px, py) => shot.rgb(Math.floor(fit.x + (px + 0.5) * fit.width / frameWidth),
      Math.floor(fit.y + (py + 0.5) * fit.height / frameHeight));
  const colour = (rgb) => (colourOf.has(rgb) ? colourOf.get(rgb) : -1);
  const cells = [];
  const cursorCells = [];
  for (let row = 0; row < 25; row++) {
    const line = [];
    for (let column = 0; column < columns; column++) {
      const readings = [];
      let first = null;
      let differs = false;
      for (const shot of shots) {
        const seen = [];
        for (let y = 0; y < cellHeight; y++) {
          for (let dot = 0; dot < 9; dot++) seen.push(sample(shot, (column * 9 + dot) * textPixel, row * cellHeight + y));
        }
        const key = seen.join(",");
        if (first === null) first = key;
        else if (key !== first) differs = true;
        const distinct = [...new Set(seen)];
        if (distinct.length === 1) {
          readings.push({ codes: blank, fg: null, bg: colour(distinct[0]) });
          readings.push({ codes: solid, fg: colour(distinct[0]), bg: null });
        } else if (distinct.length === 2) {
          for (const [fg, bg] of [[distinct[0], distinct[1]], [distinct[1], distinct[0]]]) {
            const rows = [];
            for (let y = 0; y < cellHeight; y++) {
              let bits = 0;
              for (let dot = 0; dot < 9; dot++) if (seen[y * 9 + dot] === fg) bits |= 0x100 >> dot;
              rows.push(bits);
            }
            readings.push({ codes: codesOf.get(rows.join(",")) || [], fg: colour(fg), bg: colour(bg) });
          }
        }
      }
      if (differs) cursorCells.push([row + 1, column + 1]);
      line.push(readings);
    }
    cells.push(line);
  }
  return { cells, cursorCells };
}

// The differences between a fixture and what the page shows, one line each;
// empty when they agree.
export function compareScreen(expected, seen) {
  const problems = [];
  expected.rows.forEach((row, r) => {
    for (let c = 0; c < expected.columns; c++) {
      const code = row.text.charCodeAt(c);
      const [fg, bg] = row.colours[c];
      const readings = seen.cells[r][c];
      const fits = readings.some((reading) => reading.codes.includes(code) &&
          (reading.fg === null || reading.fg === fg) && (reading.bg === null || reading.bg === bg));
      if (!fits) {
        const shown = readings.map((reading) => `codes ${reading.codes.join("/") || "none"} in ${reading.fg} on ${reading.bg}`).join(" or ") || "more than two colours";
        problems.push(`row ${r + 1}, column ${c + 1}: expected '${row.text[c]}' in ${fg} on ${bg}, seen ${shown}`);
      }
    }
  });
  const cursor = expected.cursor;
  const where = seen.cursorCells.map(([r, c]) => `${r},${c}`).join(" ");
  if (cursor.visible && where !== `${cursor.row},${cursor.column}`) {
    problems.push(`cursor: expected blinking at ${cursor.row},${cursor.column}, blinking at [${where}]`);
  }
  if (!cursor.visible && where !== "") problems.push(`cursor: expected hidden, blinking at [${where}]`);
  return problems;
}
