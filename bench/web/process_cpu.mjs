// The CPU time of a tree of processes, read from /proc in nanoseconds: the
// clock ticks of /proc/PID/stat count 10 ms each, as much as a whole blink
// costs a browser's process in a second, so each thread's own run time
// (/proc/PID/task/TID/schedstat) is read instead.
import fs from "node:fs";

// Each process of the trees under `roots` (pids), at this moment: pid to
// {name, threads: tid to nanoseconds run}. A process that names its kind
// on its command line (--type=renderer) is named by it.
export function readProcessTrees(roots) {
  const children = new Map();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch { /* the process ended meanwhile */ }
  }
  const tree = new Map();
  const stack = [...roots];
  while (stack.length) {
    const pid = stack.pop();
    if (tree.has(pid)) continue;
    const threads = new Map();
    let name = "";
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
      name = stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")"));
      const kind = fs.readFileSync(`/proc/${pid}/cmdline`, "utf8").match(/[\0 ]--type=([^\0 ]+)/);
      if (kind) name += ` ${kind[1]}`;
      for (const tid of fs.readdirSync(`/proc/${pid}/task`)) {
        try {
          threads.set(tid, Number(fs.readFileSync(`/proc/${pid}/task/${tid}/schedstat`, "utf8").split(" ")[0]));
        } catch { /* the thread ended meanwhile */ }
      }
    } catch { /* the process ended meanwhile */ }
    tree.set(pid, { name, threads });
    stack.push(...(children.get(pid) || []));
  }
  return tree;
}

// The CPU seconds the trees used between two readings, in all and by
// process name, and the threads that ended between them. A thread that
// ended took with it the time it ran since the first reading (the
// browsers' are pool threads that end after a long idle); a process or a
// thread that began is counted whole.
export function cpuBetween(before, after) {
  let seconds = 0;
  let endedThreads = 0;
  const byName = new Map();
  for (const [pid, { name, threads }] of after) {
    const earlier = before.get(pid);
    let ran = 0;
    for (const [tid, nanoseconds] of threads) ran += nanoseconds - ((earlier && earlier.threads.get(tid)) || 0);
    if (earlier) for (const tid of earlier.threads.keys()) if (!threads.has(tid)) endedThreads++;
    seconds += ran / 1e9;
    byName.set(name, (byName.get(name) || 0) + ran / 1e9);
  }
  return { seconds, byName, endedThreads };
}
