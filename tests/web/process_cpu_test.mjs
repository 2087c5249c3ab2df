// The web benchmark's CPU count: every process under the root is counted,
// its grandchildren too (a browser's renderers are), and every thread of
// each.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { once } from "node:events";

import { cpuBetween, readProcessTrees } from "../../bench/web/process_cpu.mjs";

// Burns 300 ms of its process's CPU time, says so on `say`, then idles.
const burner = (say) => "const until = process.cpuUsage().user + process.cpuUsage().system + 300000; " +
    `while (process.cpuUsage().user + process.cpuUsage().system < until); ${say}; setInterval(() => {}, 1e6);`;

test("a tree's CPU counts a grandchild's work and a thread's", async () => {
  // On a line of input, the child has a worker thread and a grandchild
  // burn in turn, then says "done"; it ends with its input.
  const worker = burner("require('node:worker_threads').parentPort.postMessage(0)");
  const grandchild = burner("process.stdout.write('burnt')");
  const child = spawn(process.execPath, ["-e", `
    const { spawn } = require("node:child_process");
    const { Worker } = require("node:worker_threads");
    const { once } = require("node:events");
    let burning = null;
    process.stdin.once("data", async () => {
      const thread = new Worker(${JSON.stringify(worker)}, { eval: true });
      await once(thread, "message");
      burning = spawn(process.execPath, ["-e", ${JSON.stringify(grandchild)}], { stdio: ["ignore", "pipe", "inherit"] });
      await once(burning.stdout, "data");
      process.stdout.write("done");
    });
    process.stdin.once("end", () => {
      if (burning) burning.kill();
      process.exit(0);
    });`], { stdio: ["pipe", "pipe", "inherit"] });
  await once(child, "spawn");
  try {
    const before = readProcessTrees([child.pid]);
    child.stdin.write("go\n");
    await once(child.stdout, "data");
    const after = readProcessTrees([child.pid]);
    assert.equal(after.size, 2, "the child and its grandchild");
    const { seconds } = cpuBetween(before, after);
    assert.ok(seconds >= 0.6, `counted ${seconds} s of the 0.6 s burnt`);
  } finally {
    child.stdin.end();
    await once(child, "exit");
  }
});
