// A W3C WebDriver client for the few commands the WebKit run needs, spoken
// over plain HTTP with fetch, and the driver and X display it runs on.
import { spawn } from "node:child_process";
import { setTimeout as sleep } from "node:timers/promises";

// Starts Xvfb on a free display number and resolves to {display, pid, close}.
// It keeps running between clients (-noreset), so one browser leaving never
// resets the display under the next one.
export async function startXvfb(screen) {
  const server = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"],
    { stdio: ["ignore", "ignore", "ignore", "pipe"] });
  const number = await new Promise((resolve, reject) => {
    let text = "";
    server.stdio[3].on("data", (chunk) => {
      text += chunk;
      if (text.includes("\n")) resolve(text.trim());
    });
    server.on("exit", (code) => reject(new Error(`Xvfb ended with status ${code} before it named its display`)));
    server.on("error", reject);
  });
  return { display: `:${number}`, pid: server.pid, close: () => stop(server) };
}

async function stop(child) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const ended = new Promise((resolve) => child.once("exit", resolve));
  child.kill("SIGTERM");
  await ended;
}

// An address on the loopback network of its own, so that drivers of other
// runs on this machine never share a port with this one.
function loopbackAddress() {
  const byte = () => 1 + Math.floor(Math.random() * 254);
  return { host: `127.${byte()}.${byte()}.${byte()}`, port: 20000 + Math.floor(Math.random() * 40000) };
}

// Starts `driver` (WebKitWebDriver) with `env` and opens a session with
// `capabilities`. Resolves to a Session; its close() ends the browser and the
// driver.
export async function startSession(driver, env, capabilities = {}) {
  for (let attempt = 0; attempt < 5; attempt++) {
    const { host, port } = loopbackAddress();
    const child = spawn(driver, [`--host=${host}`, `--port=${port}`], { env, stdio: ["ignore", "ignore", "pipe"] });
    let log = "";
    child.stderr.on("data", (chunk) => { log += chunk; });
    const base = `http://${host}:${port}`;
    const listening = await waitForDriver(child, base);
    if (!listening) {
      await stop(child);
      continue;
    }
    try {
      const created = await command(base, "POST", "/session", { capabilities: { alwaysMatch: capabilities } });
      return new Session(base, created.sessionId, child, () => log);
    } catch (error) {
      await stop(child);
      throw new Error(`${error.message}; the driver said: ${log}`);
    }
  }
  throw new Error(`${driver} did not start listening in 5 attempts`);
}

// Whether the driver answers at `base` before it ends (it ends at once when
// it cannot listen there) or a minute has passed.
async function waitForDriver(child, base) {
  const deadline = Date.now() + 60000;
  while (child.exitCode === null && child.signalCode === null && Date.now() < deadline) {
    try {
      const reply = await fetch(`${base}/status`);
      if (reply.ok) return child.exitCode === null;
    } catch {
      // Not listening yet.
    }
    await sleep(50);
  }
  return false;
}

// Calls `take` (async, resolving to a Buffer) until two results in a row
// are equal, at most `limit` times, and resolves to the last. A browser may
// hand out a shot of a screen it has not composed yet (all black) once; a
// screen that is wrong for good gives the same wrong shot twice.
export async function settledShot(take, limit = 5) {
  let last = await take();
  for (let taken = 1; taken < limit; taken++) {
    const next = await take();
    if (next.equals(last)) return next;
    last = next;
  }
  return last;
}

// Polls `check` (async, resolving to a truth value) every `interval` ms
// until it is true. Gives up with an error naming `what` once `seconds`
// have passed, or once `errorsInARow` polls in a row have failed: one
// failed poll (a driver that could not parse a script result) is polled
// again.
export async function pollUntil(check, what, { seconds = 60, interval = 20, errorsInARow = 3 } = {}) {
  const deadline = Date.now() + seconds * 1000;
  let errors = 0;
  for (;;) {
    try {
      if (await check()) return;
      errors = 0;
    } catch (error) {
      if (++errors >= errorsInARow) throw new Error(`${errors} polls in a row failed waiting for ${what}: ${error.message}`);
    }
    if (Date.now() > deadline) throw new Error(`gave up after ${seconds} s waiting for ${what}`);
    await sleep(interval);
  }
}

// A command the driver never answers (its browser is gone) fails after
// `commandSeconds`, naming the command, instead of holding the run.
const commandSeconds = 60;

async function command(base, method, path, body) {
  let reply;
  let value;
  try {
    reply = await fetch(base + path, {
      method,
      headers: { "Content-Type": "application/json; charset=utf-8" },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(commandSeconds * 1000),
    });
    ({ value } = await reply.json());
  } catch (error) {
    if (error.name !== "TimeoutError") throw error;
    throw new Error(`WebDriver ${method} ${path}: no answer in ${commandSeconds} s`);
  }
  if (!reply.ok) throw new Error(`WebDriver ${method} ${path}: ${value.error}: ${value.message}`);
  return value;
}

export class Session {
  // `driverLog` gives what the driver has written to its standard error.
  constructor(base, id, driver, driverLog) {
    this.base = base;
    this.path = `/session/${id}`;
    this.driver = driver;
    this.driverLog = driverLog;
  }

  send(method, path, body) { return command(this.base, method, this.path + path, body); }

  navigate(url) { return this.send("POST", "/url", { url }); }

  // Runs `body`, a function body that may use `arguments`, in the page and
  // returns its result.
  execute(body, args = []) { return this.send("POST", "/execute/sync", { script: body, args }); }

  // Resolves once the page has been through two rendering updates, so that
  // what it drew before is on its screen.
  presented() {
    const script = "const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(true)));";
    return this.send("POST", "/execute/async", { script, args: [] });
  }

  // The window's content as it shows, as PNG bytes: once the page has
  // presented what it drew, shots are taken until two in a row agree.
  async screenshot() {
    await this.presented();
    return settledShot(async () => Buffer.from(await this.send("GET", "/screenshot"), "base64"));
  }

  // Presses and releases each key in turn, as the keyboard would.
  async press(...keys) {
    const actions = keys.flatMap((value) => [{ type: "keyDown", value }, { type: "keyUp", value }]);
    await this.send("POST", "/actions", { actions: [{ type: "key", id: "keyboard", actions }] });
    await this.send("DELETE", "/actions");
  }

  // Presses and releases mouse button `button` (0 left, 1 middle, 2 right)
  // at (`x`, `y`) of the window.
  async click(button, x = 200, y = 150) {
    const actions = [{ type: "pointerMove", x, y, origin: "viewport" }, { type: "pointerDown", button }, { type: "pointerUp", button }];
    await this.send("POST", "/actions", { actions: [{ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions }] });
    await this.send("DELETE", "/actions");
  }

  // Waits until `expression`, evaluated in the page, is true. A wait that
  // cannot end (the page stopped) gives up after `seconds`, naming `what`.
  waitFor(expression, what, seconds = 60) {
    return pollUntil(() => this.execute(`return Boolean(${expression});`), `${what} (${expression})`, { seconds });
  }

  async close() {
    try {
      await this.send("DELETE", "");
    } finally {
      await stop(this.driver);
    }
  }
}
