// The WebKit run's patience with its driver: a shot is taken until two in a
// row agree, and a wait polls again after a poll that failed, both bounded.
import { test } from "node:test";
import assert from "node:assert/strict";

import { pollUntil, settledShot } from "./webdriver.mjs";

// A source that hands out `values` in turn, then the last for ever, and
// counts the calls.
function source(values) {
  const taken = { count: 0 };
  taken.next = async () => {
    const value = values[Math.min(taken.count, values.length - 1)];
    taken.count++;
    if (value instanceof Error) throw value;
    return value;
  };
  return taken;
}

test("a shot is the first that the next one agrees with", async (t) => {
  const black = Buffer.from("black");
  const intro = Buffer.from("intro");
  const cases = [
    { name: "right at once", shots: [intro], shot: intro, taken: 2 },
    { name: "black once, then right", shots: [black, intro], shot: intro, taken: 3 },
    { name: "black for good, which the comparison then fails", shots: [black], shot: black, taken: 2 },
    { name: "never the same twice: the last, after the limit", shots: [black, intro, black, intro, black, intro], shot: black, taken: 5 },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const shots = source(c.shots);
      assert.deepEqual(await settledShot(shots.next), c.shot);
      assert.equal(shots.count, c.taken);
    });
  }
});

test("a wait polls again after a failed poll, and gives up on failures in a row or at its deadline", async (t) => {
  const failed = new Error("Could not parse script result");
  await t.test("one failed poll", async () => {
    const polls = source([false, failed, false, true]);
    await pollUntil(polls.next, "the end", { interval: 1 });
    assert.equal(polls.count, 4);
  });
  await t.test("failures apart from each other", async () => {
    const polls = source([failed, false, failed, false, failed, true]);
    await pollUntil(polls.next, "the end", { interval: 1 });
    assert.equal(polls.count, 6);
  });
  await t.test("three in a row", async () => {
    const polls = source([false, failed, failed, failed, true]);
    await assert.rejects(pollUntil(polls.next, "the end", { interval: 1 }), /3 polls in a row failed waiting for the end: Could not parse/);
    assert.equal(polls.count, 4);
  });
  await t.test("never true", async () => {
    const polls = source([false]);
    await assert.rejects(pollUntil(polls.next, "the end", { seconds: 0.05, interval: 1 }), /gave up after 0.05 s waiting for the end/);
  });
});
