// The browser test's whole-game checks, run by run.mjs in the same browser:
//  - a whole candy game played by the scenario driver in the page ends with the desktop
//    game's state lines, the rules' credit and candies, and those values in IndexedDB;
//  - a reload at once after such a game's last save starts with what it saved;
//  - on a phone (touch, 3x pixels) the lobby fits the viewport and a finger held on the fire
//    button launches a charged ball;
//  - the page's first frame and its frame times over a minute of a self-playing game,
//    printed as one line and written to measures.json (figures, not pass or fail).
// Pictures: phone-lobby.png, phone-candy-launch.png (mid-flight), result.png.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { animationFrameDeltas, inSlot, percentile, state, waitScreen } from "./page_state.mjs";

const kGameCost = 50;
const kNewCredit = 1000;
// Candies won by the number of filled holes (1 to 16).
const kPayout = [0, 0, 200, 100, 50, 30, 10, 5, 1, 1, 5, 10, 30, 50, 100, 200];
const kSavedKeys = ["VuzOvir03_Credit", "MyPinBall_Candy", "MyPinBall_Hi_Score", "Ads_cnt"];

async function runScript(page, url) {
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  await page.goto(url);
  await page.waitForFunction(() => globalThis.Module && Module.scriptExit !== undefined, null,
                             { timeout: 180000, polling: 100 });
  const rc = await page.evaluate(() => Module.scriptExit);
  if (rc !== 0) throw new Error(`the script ended with ${rc}: ${lines.slice(-5).join(" | ")}`);
  return lines.filter((l) => l.startsWith("{"));
}

// The desktop game's state lines for a script (file path), in a fresh data folder.
function desktopStates(desktopGame, script, args) {
  const data = mkdtempSync(join(tmpdir(), "candy-web-game-"));
  try {
    // In the data folder: a script's pictures land beside its store.
    const out = execFileSync(desktopGame, ["--script", script, "--data-dir", data, ...args],
                             { cwd: data, encoding: "utf8", stdio: ["ignore", "pipe", "ignore"], timeout: 120000 });
    return out.split("\n").filter((l) => l.startsWith("{"));
  } finally {
    rmSync(data, { recursive: true, force: true });
  }
}

// The store file as IndexedDB holds it (read apart from the game's file system), its rows
// read by SQLite itself.
async function storedRows(page) {
  const bytes = await page.evaluate(() => new Promise((ok, fail) => {
    const open = indexedDB.open("/save");
    open.onerror = () => fail(String(open.error));
    open.onsuccess = () => {
      const get = open.result.transaction("FILE_DATA").objectStore("FILE_DATA").get("/save/preferences.sqlite3");
      get.onsuccess = () => {
        open.result.close();
        ok(get.result ? Array.from(get.result.contents) : null);
      };
      get.onerror = () => fail(String(get.error));
    };
  }));
  if (!bytes) throw new Error("IndexedDB holds no store file");
  const dir = mkdtempSync(join(tmpdir(), "candy-web-store-"));
  try {
    const file = join(dir, "preferences.sqlite3");
    writeFileSync(file, Buffer.from(bytes));
    const read = "import json, sqlite3, sys\n" +
                 "db = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)\n" +
                 "print(json.dumps(dict(db.execute('SELECT key, value FROM preferences'))))\n";
    return JSON.parse(execFileSync("python3", ["-c", read, file], { encoding: "utf8" }));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

function sameSaved(what, got, want) {
  for (const key of kSavedKeys)
    if (got[key] !== want[key])
      throw new Error(`${what}: ${key} is ${JSON.stringify(got[key])}, not the saved ${JSON.stringify(want[key])}`);
}

// 1: a whole game by the scenario driver, its end as the rules and the desktop have it and
// as IndexedDB holds it.
async function wholeGame({ browser, origin, shotDir, fixtures, desktopGame, log }) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 } });
  const page = await context.newPage();
  try {
    const script = "whole-candy-game.txt";
    const args = ["--lang", "en", "--seed", "3"];
    const states = await runScript(page, `${origin}/index.html?script=${script}&lang=en&seed=3`);
    if (states.length !== 3) throw new Error(`${states.length} state lines, not 3`);
    const [paid, over, lobby] = states.map((l) => JSON.parse(l));
    if (paid.credit !== kNewCredit - kGameCost) throw new Error(`credit ${paid.credit} after paying, not ${kNewCredit - kGameCost}`);
    if (over.phase !== "PA_Over" || over.fire_inx !== 16)
      throw new Error(`the game ended in ${over.phase} after ${over.fire_inx} balls, not PA_Over after 16`);
    const filled = over.hold_sw.filter((n) => n > 0).length;
    const won = filled > 0 ? kPayout[filled - 1] : 0;
    if (lobby.screen !== "lobby") throw new Error(`the script ended on ${lobby.screen}, not the lobby`);
    if (lobby.candy !== won || lobby.credit !== kNewCredit - kGameCost)
      throw new Error(`back in the lobby with ${lobby.credit} credit and ${lobby.candy} candies, ` +
                      `not ${kNewCredit - kGameCost} and ${won} (${filled} holes filled)`);
    sameSaved("the last state line", lobby.saved,
              { VuzOvir03_Credit: lobby.credit, MyPinBall_Candy: won, MyPinBall_Hi_Score: 0, Ads_cnt: 1 });
    // The result screen as the game drew it (the driver draws offscreen, not on the canvas).
    const png = await page.evaluate(() => Array.from(FS.readFile("result.png")));
    writeFileSync(join(shotDir, "result.png"), Buffer.from(png));
    if (over.dialog.shown !== true || over.dialog.ok !== "Next")
      throw new Error(`no result dialog at the end: ${JSON.stringify(over.dialog)}`);
    let how = "";
    if (desktopGame) {
      const desktop = desktopStates(desktopGame, join(fixtures, script), args);
      if (desktop.length !== states.length)
        throw new Error(`${states.length} state lines in the page, ${desktop.length} on the desktop`);
      desktop.forEach((line, i) => {
        if (line !== states[i])
          throw new Error(`state line ${i + 1} differs from the desktop's:\n  page:    ${states[i].slice(0, 300)}\n  desktop: ${line.slice(0, 300)}`);
      });
      how = ", line for line the desktop game's";
    }
    // The flushes' copies to IndexedDB run after the script; the store must hold the end.
    await page.waitForFunction(() => (Module.saveSyncErrors ?? 0) > 0 ||
                                 ((Module.saveSyncs ?? 0) >= 1 && !Module.cpSaveSync.running),
                               null, { timeout: 30000, polling: 50 })
      .catch(() => { throw new Error("the saves were not copied to IndexedDB within 30 s"); });
    const syncErrors = await page.evaluate(() => Module.saveSyncErrors ?? 0);
    if (syncErrors) throw new Error(`${syncErrors} copies of the saves to IndexedDB failed`);
    sameSaved("IndexedDB's store", await storedRows(page), lobby.saved);
    log(`ok whole candy game: 16 balls, ${filled} holes, ${won} candies, credit ${lobby.credit}${how}; ` +
        `the saved keys in IndexedDB`);

  } finally {
    await context.close();
  }
}

// 2: the same game again in a fresh context, and the page left at once when the script has
// ended, while its last save may still be on its way to IndexedDB: reloaded, or swapped for
// a blank page (which unloads it sooner) and opened again. Both must find what it saved.
async function reloadAfterSave({ browser, origin, log }) {
  const ways = [];
  for (const way of ["reload", "leave and come back"]) {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 } });
    const page = await context.newPage();
    const lines = [];
    page.on("console", (m) => { if (m.text().startsWith("{")) lines.push(m.text()); });
    try {
      await page.goto(`${origin}/index.html?script=whole-candy-game.txt&lang=en&seed=3`);
      const next = way === "reload" ? `${origin}/index.html?lang=en` : "about:blank";
      // Polled on the page itself, so the navigation starts in the task that sees the end.
      // A blank page replaces it before the answer comes back.
      const end = await page.evaluate((url) => new Promise((ok) => {
        const look = () => {
          if (Module.scriptExit === undefined) return setTimeout(look, 0);
          const running = !!(Module.cpSaveSync && Module.cpSaveSync.running);
          ok({ rc: Module.scriptExit, running });
          location.href = url;
        };
        look();
      }), next).catch(() => null);
      if (end && end.rc !== 0) throw new Error(`the script ended with ${end.rc}`);
      // Its last state line, in the lobby after the game: what was saved last.
      const saved = JSON.parse(lines.at(-1) ?? "null");
      if (!saved || saved.screen !== "lobby" || saved.saved.VuzOvir03_Credit !== kNewCredit - kGameCost)
        throw new Error(`${way}: the script did not end in the lobby after a paid game: ${lines.at(-1)?.slice(0, 200)}`);
      if (way !== "reload") {
        await page.waitForURL("about:blank");
        await page.goto(`${origin}/index.html?lang=en`);
      }
      await waitScreen(page, "lobby", 60000);
      const again = await state(page);
      sameSaved(`after the ${way}`, again.saved, saved.saved);
      if (again.credit !== saved.credit || again.candy !== saved.candy)
        throw new Error(`after the ${way} credit ${again.credit} and ${again.candy} candies, ` +
                        `not the saved ${saved.credit} and ${saved.candy}`);
      ways.push(`${way}${end?.running ? " (its write to IndexedDB still on its way)" : ""}`);
    } finally {
      await context.close();
    }
  }
  log(`ok page left at once after the save: ${ways.join(", ")}: credit, candies and the saved keys restored`);
}

// Control rectangles in CSS pixels of the viewport.
async function controls(page) {
  return page.evaluate(() => {
    const c = JSON.parse(Module.ccall("candy_controls", "string", [], []));
    const r = document.getElementById("canvas").getBoundingClientRect();
    const sx = r.width / c.width, sy = r.height / c.height;
    return c.controls.map((k) => ({ name: k.name, x: r.left + k.x * sx, y: r.top + k.y * sy, w: k.w * sx, h: k.h * sy }));
  });
}

async function control(page, name) {
  const found = (await controls(page)).find((k) => k.name === name);
  if (!found) throw new Error(`no shown control ${name}`);
  return { x: found.x + found.w / 2, y: found.y + found.h / 2 };
}

// One finger through the DevTools protocol: down and up are separate, so it can be held.
async function touch(cdp, type, at) {
  await cdp.send("Input.dispatchTouchEvent",
                 { type, touchPoints: type === "touchEnd" ? [] : [{ x: at.x, y: at.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }] });
}

async function tap(page, cdp, name) {
  const at = await control(page, name);
  await touch(cdp, "touchStart", at);
  await page.waitForTimeout(60);
  await touch(cdp, "touchEnd", at);
}

// The highest point ball 0 reaches over `ms`, read every animation frame.
const peakOfBallZero = (page, ms) => page.evaluate((ms) => new Promise((ok) => {
  let peak = -1;
  const end = performance.now() + ms;
  const look = () => {
    const s = JSON.parse(Module.ccall("candy_state", "string", [], []));
    for (const b of s.balls) if (b.number === 0) peak = Math.max(peak, b.y);
    if (performance.now() < end) requestAnimationFrame(look);
    else ok(peak);
  };
  requestAnimationFrame(look);
}), ms);

// The peak of ball 0 on the desktop after `press`.
function desktopPeak(desktopGame, press) {
  const dir = mkdtempSync(join(tmpdir(), "candy-web-peak-"));
  try {
    const script = join(dir, "peak.txt");
    const lines = ["until screen lobby 35", "click BTN_PlayPinBall", "until screen candy 1", "click BTN_StartGame",
                   "until phase PA_Play 10", press];
    for (let i = 0; i < 60; ++i) lines.push("wait 0.05", "state");
    writeFileSync(script, lines.join("\n") + "\n");
    let peak = -1;
    for (const l of desktopStates(desktopGame, script, ["--lang", "en"]))
      for (const b of JSON.parse(l).balls) if (b.number === 0) peak = Math.max(peak, b.y);
    return peak;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// 3: the phone.
async function phoneHold({ browser, origin, shotDir, desktopGame, log }) {
  const viewport = { width: 390, height: 844 };
  const context = await browser.newContext({ viewport, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  try {
    const cdp = await context.newCDPSession(page);
    await page.goto(`${origin}/index.html?lang=en&ads=none`);
    await waitScreen(page, "lobby", 60000);
    await page.waitForTimeout(1000);
    const lobby = await controls(page);
    for (const name of ["BTN_PlayPinBall", "BTN_PlayPinBall_B", "BTN_FreeCoins", "BTN_QUIT"])
      if (!lobby.some((k) => k.name === name)) throw new Error(`the lobby shows no ${name}`);
    for (const k of lobby)
      if (k.x < 0 || k.y < 0 || k.x + k.w > viewport.width || k.y + k.h > viewport.height)
        throw new Error(`${k.name} reaches outside the viewport: ${JSON.stringify(k)}`);
    await page.screenshot({ path: join(shotDir, "phone-lobby.png") });

    await tap(page, cdp, "BTN_PlayPinBall");
    await waitScreen(page, "candy", 10000);
    await page.waitForTimeout(500);
    await tap(page, cdp, "BTN_StartGame");
    await page.waitForFunction(() => JSON.parse(Module.ccall("candy_state", "string", [], [])).phase === "PA_Play",
                               null, { timeout: 10000, polling: 50 });
    const start = await state(page);
    const fire = await control(page, "BTN_FireBall");
    await touch(cdp, "touchStart", fire);
    await page.waitForTimeout(400);
    const held = await state(page);
    if (held.fire_inx !== 0 || held.phase !== "PA_Play")
      throw new Error(`the ball went while the finger was still down (${held.phase}, ${held.fire_inx} fired)`);
    await page.waitForTimeout(400);
    await touch(cdp, "touchEnd", fire);
    const peakPromise = peakOfBallZero(page, 2500);
    await page.waitForTimeout(350);
    await page.screenshot({ path: join(shotDir, "phone-candy-launch.png") });
    const peak = await peakPromise;
    const after = await state(page);
    if (after.fire_inx !== 1) throw new Error(`${after.fire_inx} balls fired after the finger was lifted, not 1`);
    const ball0 = start.balls.find((b) => b.number === 0);
    // A tap launches with no charge; the held finger must have charged for most of its hold.
    const want = desktopGame ? desktopPeak(desktopGame, "hold BTN_FireBall 0.4") : 650;
    if (!(peak >= want))
      throw new Error(`ball 0 rose from ${ball0 && ball0.y.toFixed(0)} to ${peak.toFixed(0)} only, ` +
                      `below the ${want.toFixed(0)} of a 0.4 s charge: the hold did not charge`);
    if (errors.length) throw new Error("page errors: " + errors.slice(0, 5).join(" | "));
    log(`ok phone touch hold: lobby's ${lobby.length} controls inside ${viewport.width}x${viewport.height}, ` +
        `a 0.8 s finger on the fire button sent ball 0 to y ${peak.toFixed(0)} (a 0.4 s charge: ${want.toFixed(0)})`);
    return true;
  } catch (e) {
    await page.screenshot({ path: join(shotDir, "failed-phone-hold.png") }).catch(() => {});
    throw e;
  } finally {
    await context.close();
  }
}


// 4 and the result screen: the first frame after navigation, then a minute of a game
// playing itself.
async function measures({ browser, origin, shotDir, log, seconds }) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 } });
  const page = await context.newPage();
  try {
    await page.goto(`${origin}/index.html?lang=en&autoplay=candy&games=3`);
    await page.waitForFunction(() => globalThis.Module && Module.firstFrameAt !== undefined, null,
                               { timeout: 60000, polling: 50 })
      .catch(() => { throw new Error("no frame was drawn within a minute"); });
    const firstFrameMs = await page.evaluate(() => Module.firstFrameAt);
    await page.waitForFunction(() => JSON.parse(Module.ccall("candy_state", "string", [], [])).screen === "candy",
                               null, { timeout: 60000, polling: 100 })
      .catch(() => { throw new Error("the self-playing game never opened the candy game"); });
    const before = await state(page);
    const framesBefore = await page.evaluate(() => JSON.parse(Module.ccall("candy_frames", "string", ["number"], [0])).all_frames);
    // Animation-frame deltas over the minute, the result screen caught when it comes.
    const deltas = await animationFrameDeltas(page, seconds * 1000);
    const after = await state(page);
    // The game's own cost of the frames made during the measure.
    const game = await page.evaluate((first) => JSON.parse(Module.ccall("candy_frames", "string", ["number"], [first])),
                                     framesBefore);
    if (game.frames === 0) throw new Error("the game made no frame during the measure");
    if (!(after.time > before.time) || (after.fire_inx === before.fire_inx && after.phase === before.phase))
      throw new Error(`the game did not run: ${before.phase}/${before.fire_inx} at ${before.time}, ` +
                      `${after.phase}/${after.fire_inx} at ${after.time}`);
    const sorted = [...deltas].sort((a, b) => a - b);
    const m = {
      first_frame_ms: Math.round(firstFrameMs),
      raf_frames: deltas.length,
      raf_median_ms: +percentile(sorted, 0.5).toFixed(2),
      raf_p99_ms: +percentile(sorted, 0.99).toFixed(2),
      raf_max_ms: +sorted.at(-1).toFixed(2),
      raf_over_33ms: deltas.filter((d) => d > 33).length,
      game_frames: game.frames,
      game_median_ms: +game.median_ms.toFixed(2),
      game_p99_ms: +game.p99_ms.toFixed(2),
      game_max_ms: +game.worst_ms.toFixed(2),
      game_over_16ms: game.over_budget,
      seconds,
    };
    writeFileSync(join(shotDir, "measures.json"), JSON.stringify(m, null, 2) + "\n");
    log(`measures: first frame ${m.first_frame_ms} ms after navigation; over ${seconds} s of autoplay ` +
        `${m.raf_frames} animation frames, median ${m.raf_median_ms} ms, 99th ${m.raf_p99_ms} ms, ` +
        `max ${m.raf_max_ms} ms, ${m.raf_over_33ms} over 33 ms; the game's own frame cost median ` +
        `${m.game_median_ms} ms, 99th ${m.game_p99_ms} ms, max ${m.game_max_ms} ms`);
    return m;
  } finally {
    await context.close();
  }
}

// Runs the checks; each prints its "ok" or "FAILED" line. Returns the counts. `part`:
// "untimed" the reload (side by side with other checks), "timed" the rest, alone: the held
// launch and the measures time things, and the whole game's script holds the page's thread
// to its end, so on a busy machine the saves' watch (15 s) runs out before IndexedDB's
// answers can come in; "all" both.
export async function gameChecks({ browser, origin, shotDir, fixtures, desktopGame, seconds = 60, part = "all" }) {
  let passed = 0, failed = 0;
  const log = (line) => console.log(line);
  const run = async (name, check) => {
    try {
      await check();
      ++passed;
    } catch (e) {
      console.log(`FAILED ${name}: ${e.message}`);
      ++failed;
    }
  };
  const args = { browser, origin, shotDir, fixtures, desktopGame, log, seconds };
  if (part !== "timed") await run("reload after the save", () => inSlot(() => reloadAfterSave(args)));
  if (part !== "untimed") {
    await run("whole candy game", () => wholeGame(args));
    await run("phone touch hold", () => phoneHold(args));
    await run("measures", () => measures(args));
  }
  return { passed, failed };
}
