// The game's own state as the page reports it, shared by the browser checks.

// The scenario driver's JSON state, parsed.
export function state(page) {
  return page.evaluate(() => JSON.parse(Module.ccall("candy_state", "string", [], [])));
}

// A point of the game's 640x960 canvas (y down), through the letterbox, with a finger where
// the page has touch, else the mouse.
export async function press(page, x, y) {
  const { w, h, touch } = await page.evaluate(() => ({
    w: innerWidth, h: innerHeight, touch: navigator.maxTouchPoints > 0 }));
  const scale = Math.min(w / 640, h / 960);
  const px = (w - 640 * scale) / 2 + x * scale, py = (h - 960 * scale) / 2 + y * scale;
  if (touch) await page.touchscreen.tap(px, py);
  else await page.mouse.click(px, py);
}

// The full-screen ad's close control, on the canvas.
export const adClose = [570, 70];

// The app-open ad is up and its countdown is over: its close control takes a tap now, and
// the ad says so to the player.
export const openAdClosable = (s) =>
  s.page.app_open_step === 2 && /You may close/.test(s.labels.TestAd_Countdown ?? "");

// Waits until the game runs and shows this screen ("lobby", "candy", ...). On the way, the
// start-up's app-open ad is closed by its close control as soon as it takes a tap, as a
// player would (the loading screen waits for it, or half a minute without); `openingAd:
// "leave"` leaves it to the loading screen's time-out. Says whether it closed the ad.
export async function waitScreen(page, screen, timeout = 60000, { openingAd = "close" } = {}) {
  const until = Date.now() + timeout;
  let closedAd = false;
  for (;;) {
    const seen = await page.waitForFunction(([want, close]) => {
      if (!globalThis.Module || !Module.calledRun) return false;
      const s = JSON.parse(Module.ccall("candy_state", "string", [], []));
      if (!s) return false;
      if (s.screen === want) return "there";
      return close && s.screen === "loading" && s.page.app_open_step === 2 &&
             /You may close/.test(s.labels.TestAd_Countdown ?? "") ? "closable" : false;
    }, [screen, openingAd === "close"], { timeout: Math.max(1, until - Date.now()), polling: 100 })
      .then((h) => h.jsonValue());
    if (seen === "there") return { closedAd };
    await press(page, ...adClose);
    // One tap closes it; one that does not is the close control's fault, not a wait's.
    await page.waitForFunction(() => JSON.parse(Module.ccall("candy_state", "string", [], [])).page.app_open_step !== 2,
                               null, { timeout: 3000, polling: 50 })
      .catch(() => { throw new Error("a tap on the app-open ad's close control, after its countdown, left it up"); });
    closedAd = true;
  }
}

// How many checks hold a browser context at once. run.mjs raises it for the checks that
// measure no time; the ones that do run after those, alone.
let parallelChecks = 1, slots = 1;
const waiting = [];
export function setParallelChecks(n) {
  slots += n - parallelChecks;
  parallelChecks = n;
  while (slots > 0 && waiting.length) {
    --slots;
    waiting.shift()();
  }
}

// Runs `body` once a slot is free; checks started together share the slots.
export async function inSlot(body) {
  if (slots > 0) --slots;
  else await new Promise((ok) => waiting.push(ok));
  try {
    return await body();
  } finally {
    if (waiting.length && slots >= 0) waiting.shift()();
    else ++slots;
  }
}

// Runs one named check in a fresh context: prints "ok NAME: how" or "FAILED NAME: why" with
// the page's last console lines, and says whether it passed. `init` scripts run before the
// page's own.
export function runCheck(browser, name, options, body, init = []) {
  return inSlot(() => checkInContext(browser, name, options, body, init));
}

async function checkInContext(browser, name, options, body, init) {
  const context = await browser.newContext(options);
  for (const script of init) await context.addInitScript(script);
  const page = await context.newPage();
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  page.on("pageerror", (e) => lines.push("page error: " + e));
  try {
    const how = await body({ context, page, lines });
    console.log(`ok ${name}: ${how}`);
    return true;
  } catch (e) {
    console.log(`FAILED ${name}: ${e.message}`);
    if (lines.length) console.log("  page said: " + lines.slice(-8).join("\n  "));
    return false;
  } finally {
    await context.close();
  }
}

// The p-th quantile of sorted values, NaN for none.
export function percentile(sorted, p) {
  if (!sorted.length) return NaN;
  return sorted[Math.min(sorted.length - 1, Math.max(0, Math.ceil(p * sorted.length) - 1))];
}

// The times between the page's animation frames over `ms` milliseconds.
export function animationFrameDeltas(page, ms) {
  return page.evaluate((ms) => new Promise((ok) => {
    const out = [];
    let last = performance.now();
    const end = last + ms;
    const frame = (now) => {
      out.push(now - last);
      last = now;
      if (now < end) requestAnimationFrame(frame);
      else ok(out);
    };
    requestAnimationFrame(frame);
  }), ms);
}
