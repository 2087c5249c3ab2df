// The fake screen's blink against a minimal canvas page that blinks a
// cursor at the same cadence (peers/blink.html), in one browser: paired
// rounds, each the CPU of the page and of the peer over the same window
// length, each above about:blank measured right before it, so that each
// figure has its own baseline under the machine's load; which of the two
// goes first alternates from round to round.
import { cpuBetween, readProcessTrees } from "./process_cpu.mjs";

const windowSeconds = 10;
// What a page does after it opens, and after a screenshot, is over by then;
// about:blank waits longer, for the tab closed before it to be gone.
const settleMs = 2000;
const blankSettleMs = 4000;
// A figure at or below about:blank's counts as the noise floor.
const floor = 0.05;  // % of a core

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percent = (value) => `${value.toFixed(2)} %`;

// The % of a core the processes under `roots()` use over the window, and
// the processes that used the most.
async function cpuOver(roots) {
  const before = readProcessTrees(roots());
  await sleep(windowSeconds * 1000);
  const { seconds, byName, endedThreads } = cpuBetween(before, readProcessTrees(roots()));
  const share = (s) => s / windowSeconds * 100;
  const busiest = [...byName].filter(([, s]) => share(s) >= 0.1).sort((a, b) => b[1] - a[1])
    .map(([name, s]) => `${name} ${percent(share(s))}`).join(", ");
  return { cpu: share(seconds), busiest, endedThreads };
}

// `browser` gives:
//   name, and roots(): the pids whose process trees are the browser's;
//   blank(): opens about:blank, resolves to {close()};
//   page() and peer(): open the fake screen or the minimal blink, resolve
//     to {turns(), check(when), screen(), close()}, and optionally
//     script() (the script seconds run so far); screen() names the size it
//     shows at.
// Fails through `fail` unless each blinks all through its window, by
// `turnMs`, both on screens of the same size, and the page shows its
// screen before and after.
export async function blinkFigure(browser, { rounds, turnMs, fail, log = console.log }) {
  const expectedTurns = windowSeconds * 1000 / turnMs;
  const above = { page: [], peer: [] };
  const label = { page: "fake screen", peer: "minimal blink" };
  for (let round = 0; round < rounds; round++) {
    const order = round % 2 === 0 ? ["page", "peer"] : ["peer", "page"];
    const parts = [];
    const screens = new Set();
    for (const which of order) {
      const blankPage = await browser.blank();
      await sleep(blankSettleMs);
      const blank = await cpuOver(browser.roots);
      await blankPage.close();

      const subject = await browser[which]();
      await sleep(settleMs);
      await subject.check("before its figure");
      screens.add(await subject.screen());
      await sleep(settleMs);
      const turnsBefore = await subject.turns();
      const scriptBefore = subject.script ? await subject.script() : 0;
      const { cpu, busiest, endedThreads } = await cpuOver(browser.roots);
      const turns = await subject.turns() - turnsBefore;
      const script = subject.script ? (await subject.script() - scriptBefore) * 1000 : null;
      if (turns < Math.floor(expectedTurns * 0.9)) {
        fail(`${browser.name}: the ${label[which]} turned ${turns} times in ${windowSeconds} s, not about ${Math.round(expectedTurns)}`);
      }
      await subject.check("after its figure");
      await subject.close();
      above[which].push(cpu - blank.cpu);
      parts.push(`${label[which]} ${percent(cpu - blank.cpu)} above about:blank's ${percent(blank.cpu)}, ${turns} turns` +
          `${script === null ? "" : `, script ${script.toFixed(2)} ms`} (${busiest}` +
          `${endedThreads ? `; ${endedThreads} threads ended` : ""})`);
    }
    if (screens.size !== 1) fail(`${browser.name}: the fake screen and the minimal blink showed at ${[...screens].join(" and ")}`);
    const ratio = Math.max(above.page[round], floor) / Math.max(above.peer[round], floor);
    log(`${browser.name}: round ${round + 1}: ${ratio.toFixed(2)}x; ${parts.join("; ")}`);
  }
  summarise(browser.name, above, log);
}

function summarise(name, above, log) {
  const ratios = above.page.map((page, i) => Math.max(page, floor) / Math.max(above.peer[i], floor));
  const sorted = [...ratios].sort((a, b) => a - b);
  const quarter = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * (sorted.length - 1) + 0.5))];
  const differences = above.page.map((page, i) => page - above.peer[i]);
  log(`${name}: above about:blank, medians over ${ratios.length} rounds: the fake screen ${percent(median(above.page))}, ` +
      `the minimal blink ${percent(median(above.peer))} (their ratio ${(Math.max(median(above.page), floor) / Math.max(median(above.peer), floor)).toFixed(2)}x), ` +
      `the difference in a round ${percent(median(differences))} of a core`);
  log(`${name}: the fake screen's blink against the minimal blink: ${median(ratios).toFixed(2)}x ` +
      `(middle half ${quarter(0.25).toFixed(2)}x to ${quarter(0.75).toFixed(2)}x, ` +
      `all from ${sorted[0].toFixed(2)}x to ${sorted.at(-1).toFixed(2)}x, over ${ratios.length} paired rounds; goal 1)`);
}
