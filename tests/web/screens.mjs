// The golden screens as the terminal and DOS tests read them, and the page's
// pixels read back into the same cells: glyph, foreground and background
// display colours, and the cursor.
import fs from "node:fs";
import path from "node:path";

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

// Runs in the page: reads every blink phase of the canvas and turns the
// phase with the cursor hidden into cells. A cell of one colour is blank (its
// foreground cannot be seen, so it is null); a cell of two colours is read
// both ways round against the font. Returns the cells and the cells where the
// cursor phase differs.
export function readCanvasInPage(tables, columns) {
  const width = 640;
  const height = 400;
  const canvas = document.getElementById("frames");
  const context = canvas.getContext("2d");
  const phases = canvas.height / height;
  const frames = [];
  for (let p = 0; p < phases; p++) frames.push(context.getImageData(0, p * height, width, height).data);
  const colourOf = new Map(tables.colours.map(([r, g, b], i) => [(r << 16) | (g << 8) | b, i]));
  const codesOf = new Map();
  tables.glyphs.forEach((rows, code) => {
    const key = rows.join(",");
    if (!codesOf.has(key)) codesOf.set(key, []);
    codesOf.get(key).push(code);
  });
  const cellWidth = width / columns;
  const dot = cellWidth / 8;
  const textFrame = frames[phases > 1 ? 1 : 0];
  const pixel = (frame, x, y) => {
    const i = (y * width + x) * 4;
    return (frame[i] << 16) | (frame[i + 1] << 8) | frame[i + 2];
  };
  const cells = [];
  const cursorCells = [];
  for (let row = 0; row < 25; row++) {
    const line = [];
    for (let column = 0; column < columns; column++) {
      const x0 = column * cellWidth;
      const y0 = row * 16;
      const seen = [];
      let differs = false;
      for (let y = 0; y < 16; y++) {
        for (let x = 0; x < 8; x++) {
          const value = pixel(textFrame, x0 + x * dot, y0 + y);
          seen.push(value);
          if (phases > 1 && pixel(frames[0], x0 + x * dot, y0 + y) !== value) differs = true;
        }
      }
      if (differs) cursorCells.push([row + 1, column + 1]);
      const distinct = [...new Set(seen)];
      const colour = (rgb) => (colourOf.has(rgb) ? colourOf.get(rgb) : -1);
      const readings = [];
      if (distinct.length === 1) {
        readings.push({ codes: codesOf.get("0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0") || [], fg: null, bg: colour(distinct[0]) });
        readings.push({ codes: codesOf.get("255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255") || [], fg: colour(distinct[0]), bg: null });
      } else if (distinct.length === 2) {
        for (const [fg, bg] of [[distinct[0], distinct[1]], [distinct[1], distinct[0]]]) {
          const rows = [];
          for (let y = 0; y < 16; y++) {
            let bits = 0;
            for (let x = 0; x < 8; x++) if (seen[y * 8 + x] === fg) bits |= 0x80 >> x;
            rows.push(bits);
          }
          readings.push({ codes: codesOf.get(rows.join(",")) || [], fg: colour(fg), bg: colour(bg) });
        }
      }
      line.push(readings);
    }
    cells.push(line);
  }
  return { phases, cells, cursorCells };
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
