// The page as a player's browser treats it: a hidden tab sends the game to the background
// and its return shows the app-open ad; hiding copies the saves, and a copy that fails is
// logged, told to the player and made good by the next one; full screen on request; the
// language from the browser; and one clear message where the game cannot run.
// Each check returns true when it passed; screenshots go to shotDir. The helpers are shared
// with the other checks of the page.
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { adClose, openAdClosable, press, runCheck, state, waitScreen } from "./page_state.mjs";

export { press };

export const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

export async function waitState(page, test, what, timeout = 15000) {
  const until = Date.now() + timeout;
  let last;
  while (Date.now() < until) {
    last = await state(page);
    if (last && test(last)) return last;
    await page.waitForTimeout(100);
  }
  throw new Error(`${what}: not so after ${timeout} ms; last state: ${JSON.stringify(last?.page ?? last)}`);
}

const waitLobby = (page) => waitScreen(page, "lobby");

// The app-open ad on screen, closed by its corner control as soon as its countdown ends.
export async function closeAd(page) {
  await waitState(page, openAdClosable, "the app-open ad showing, its countdown over");
  await press(page, ...adClose);
  await waitState(page, (s) => s.page.app_open_step !== 2, "the app-open ad closed by a tap on its control", 3000);
}

// The lobby as a player reaches it: the start-up's app-open ad closed by its control once it
// takes a tap. The manager then loads the next one by itself; a return to the foreground
// shows that one.
export async function openLobby(page) {
  const { closedAd } = await waitLobby(page);
  if (!closedAd) throw new Error("no app-open ad to close at start-up");
  return await waitState(page, (s) => s.page.app_open_ready, "the next app-open ad loaded");
}

// From the lobby: the candy game's screen, then its start button, which pays (and saves) 50.
export async function startCandyGame(page, credit) {
  await press(page, 320, 370);
  await waitState(page, (s) => s.screen === "candy", "the candy game's screen opened");
  await page.waitForTimeout(500);
  await press(page, 350, 960 - 101);
  return await waitState(page, (s) => s.saved.VuzOvir03_Credit === credit - 50, "a candy game started and its cost saved");
}

// What a hidden tab looks like to the page: the document's state and its event, and no
// animation frames while hidden (a frame asked for before, or meanwhile, runs once shown).
function holdFramesWhileHidden() {
  const real = window.requestAnimationFrame.bind(window);
  const held = [];
  window.requestAnimationFrame = (f) => real((t) => (document.visibilityState === "hidden" ? held.push(f) : f(t)));
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState !== "hidden") for (const f of held.splice(0)) real(f);
  });
}

export async function setHidden(page, hidden) {
  await page.evaluate((hidden) => {
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => hidden ? "hidden" : "visible" });
    Object.defineProperty(document, "hidden", { configurable: true, get: () => hidden });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

// A check in a fresh context whose hidden pages get no animation frames; `body(page, lines, context)`.
export function run(browser, name, options, body) {
  return runCheck(browser, name, options, ({ page, lines, context }) => body(page, lines, context),
                  [holdFramesWhileHidden]);
}

// 0. The start-up's app-open ad as a player sees it: up over the loading screen, deaf to a
// tap until its countdown ends, then closed by one; the lobby comes at once and the next ad
// loads. Left alone, the loading screen gives up on it after its 101st blink (0.31 s each)
// and builds the lobby under the ad, which the player still has to close.
const kLoadingGivesUp = 101 * 0.31;

export function checkOpeningAd(browser, origin, shotDir) {
  return run(browser, "opening ad closed", phone, async (page) => {
    await page.goto(`${origin}/index.html`);
    await waitScreen(page, "loading");
    const up = await waitState(page, (s) => s.page.app_open_step === 2 && /Close in/.test(s.labels.TestAd_Countdown ?? ""),
                               "the app-open ad up, counting down", 20000);
    if (up.screen !== "loading") throw new Error(`the app-open ad came up over the ${up.screen} screen`);
    await press(page, ...adClose);
    await page.waitForTimeout(300);
    const early = await state(page);
    if (early.page.app_open_step !== 2 || early.screen !== "loading")
      throw new Error(`a tap during the countdown ("${up.labels.TestAd_Countdown}") closed the ad: ${JSON.stringify(early.page)}`);
    const closable = await waitState(page, openAdClosable, "the ad's countdown over");
    if (closable.screen !== "loading") throw new Error(`the loading screen did not wait for the ad: ${closable.screen}`);
    await page.screenshot({ path: join(shotDir, "opening-ad-phone.png") });
    await press(page, ...adClose);
    const lobby = await waitState(page, (s) => s.screen === "lobby", "the lobby after the ad closed", 3000);
    if (!(lobby.page.app_open_step > 2)) throw new Error(`the lobby came with the ad at step ${lobby.page.app_open_step}`);
    const next = await waitState(page, (s) => s.page.app_open_ready, "the next app-open ad loaded");
    return `up at ${up.time.toFixed(2)} s over the loading screen, an early tap ignored, closable at ` +
           `${closable.time.toFixed(2)} s, lobby at ${lobby.time.toFixed(2)} s, the next ad loaded at ${next.time.toFixed(2)} s`;
  });
}

export function checkOpeningAdLeftAlone(browser, origin) {
  return run(browser, "opening ad left alone", phone, async (page) => {
    await page.goto(`${origin}/index.html`);
    const { closedAd } = await waitScreen(page, "lobby", 120000, { openingAd: "leave" });
    const lobby = await state(page);
    if (closedAd) throw new Error("the ad was closed");
    if (lobby.page.app_open_step !== 2) throw new Error(`the lobby came with the ad at step ${lobby.page.app_open_step}, not still up`);
    if (!(lobby.time > kLoadingGivesUp))
      throw new Error(`the loading screen gave up on the ad at ${lobby.time.toFixed(2)} s, before its ${kLoadingGivesUp.toFixed(2)} s`);
    await closeAd(page);
    const closed = await state(page);
    if (closed.screen !== "lobby") throw new Error(`closing the ad left the ${closed.screen} screen`);
    return `the lobby built under the ad at ${lobby.time.toFixed(2)} s (after ${kLoadingGivesUp.toFixed(2)} s), ` +
           "the ad up until closed by its control";
  });
}

// 1. Hidden = background: game time stops and, on return, the app-open ad shows.
export function checkHiddenTab(browser, origin, shotDir) {
  return run(browser, "hidden tab", phone, async (page) => {
    await page.goto(`${origin}/index.html`);
    await openLobby(page);
    const before = await state(page);
    if (before.page.background) throw new Error("in the background before the page was hidden");
    await setHidden(page, true);
    const hidden = await state(page);
    if (!hidden.page.background) throw new Error("the page is hidden but the game is not in the background");
    await page.waitForTimeout(1000);
    const later = await state(page);
    if (later.time !== hidden.time) throw new Error(`game time ran on while hidden: ${hidden.time} -> ${later.time}`);
    await setHidden(page, false);
    const back = await state(page);
    if (back.page.background) throw new Error("the page is visible again but the game stays in the background");
    const shown = await waitState(page, (s) => s.page.app_open_step === 2 && s.time > later.time,
                                  "the app-open ad shown on return, game time running");
    await page.screenshot({ path: join(shotDir, "return-app-open-ad-phone.png") });
    return `background while hidden (time held at ${later.time.toFixed(2)} s), app-open ad on return ` +
           `(step ${before.page.app_open_step} -> ${shown.page.app_open_step})`;
  });
}

// 2. Hiding copies the saves; a copy IndexedDB refuses is logged, keeps the values for the
// next copy and is told to the player once; the next visit reads what the retry copied.
// A paid game start whose saves cannot reach IndexedDB, then a hide whose copy fails too:
// each failure is logged with `why`, the player is told once, and once `mend` lets writes
// through, the next hide carries the credit the failed copies missed into the next visit.
async function failedCopiesToldAndMended(page, lines, { origin, what, why, shot, mend }) {
  const credit = (await state(page)).credit;
  const playing = await startCandyGame(page, credit);
  await waitState(page, (s) => s.page.failed_flushes >= 1, `the ${what} counted as a save that failed`);
  await setHidden(page, true);
  await page.waitForFunction(() => (Module.saveSyncErrors ?? 0) >= 2 && !Module.cpSaveSync.running, null,
                             { timeout: 15000, polling: 100 });
  await setHidden(page, false);
  const told = await waitState(page, (s) => s.page.save_notice.showing && s.labels.SaveNotice_Text, "the notice shown");
  const logged = lines.filter((l) => l.includes("Preference store: saves not copied to IndexedDB: "));
  if (!logged.length || !why.test(logged[0]))
    throw new Error(`no log line of the ${what}: ` + (logged[0] ?? lines.slice(-5).join(" | ")));
  if (!/Progress cannot be saved|無法儲存遊戲進度/.test(told.labels.SaveNotice_Text))
    throw new Error("the notice reads " + JSON.stringify(told.labels.SaveNotice_Text));
  const toldLines = lines.filter((l) => l.includes("told the player that progress cannot be saved"));
  if (toldLines.length !== 1) throw new Error(`${toldLines.length} lines telling the player, not one`);
  await page.waitForTimeout(500);
  await page.screenshot({ path: shot });
  await page.evaluate(mend);
  const good = await page.evaluate(() => Module.saveSyncs);
  await setHidden(page, true);
  await page.waitForFunction((n) => Module.saveSyncs > n && !Module.cpSaveSync.running, good,
                             { timeout: 15000, polling: 100 });
  await page.goto(`${origin}/index.html`);
  await waitLobby(page);
  const again = await state(page);
  if (again.saved.VuzOvir03_Credit !== playing.saved.VuzOvir03_Credit)
    throw new Error(`the next visit has credit ${again.saved.VuzOvir03_Credit}, not the ${playing.saved.VuzOvir03_Credit} saved while copies failed`);
  return { logged, credit: again.saved.VuzOvir03_Credit };
}

export function checkSyncOnHide(browser, origin, shotDir) {
  return run(browser, "sync on hide", phone, async (page, lines) => {
    await page.goto(`${origin}/index.html`);
    await openLobby(page);
    await page.waitForFunction(() => (Module.saveSyncs ?? 0) >= 1 && !Module.cpSaveSync.running, null,
                               { timeout: 15000, polling: 100 });
    const copies = await page.evaluate(() => Module.saveSyncs);
    // A hide with nothing new still copies.
    await setHidden(page, true);
    await page.waitForFunction((n) => Module.saveSyncs > n && !Module.cpSaveSync.running, copies,
                               { timeout: 15000, polling: 100 });
    await setHidden(page, false);
    await closeAd(page);
    await page.waitForTimeout(500);
    // From here IndexedDB refuses every transaction; a game started costs credit, saved.
    await page.evaluate(() => {
      globalThis.cpRealTransaction = IDBDatabase.prototype.transaction;
      IDBDatabase.prototype.transaction = function () {
        throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
      };
    });
    const { logged, credit } = await failedCopiesToldAndMended(page, lines, {
      origin, what: "failed copy", why: /QuotaExceededError|quota/i, shot: join(shotDir, "sync-failed-notice-phone.png"),
      mend: () => { IDBDatabase.prototype.transaction = globalThis.cpRealTransaction; },
    });
    return `${logged.length} failed cop${logged.length === 1 ? "y" : "ies"} logged, the player told once, ` +
           `credit ${credit} kept and copied once IndexedDB worked again`;
  });
}

// 2b. IndexedDB refuses the saves' write, or loses it while calling it done: either is a
// failed copy like any other (the refusal aborts the write, the loss shows when the copy is
// read back), and the next one makes it good.
function loseSavesWhenAsked() {
  const put = IDBObjectStore.prototype.put;
  const written = new Map();
  IDBObjectStore.prototype.put = function (value, key) {
    const file = typeof key === "string" && value && value.contents;
    if (!file || !globalThis.cpLoseSaves) {
      if (file) written.set(key, value.contents.slice());
      return put.call(this, value, key);
    }
    // The key is there already: the request fails with an error event, as a full disk would.
    if (globalThis.cpLoseSaves === "refused") return this.add(value, key);
    // The write "succeeds" with the file's time but the contents of the write before.
    return put.call(this, { ...value, contents: written.get(key) ?? new Uint8Array(0) }, key);
  };
}

export async function checkLostWrite(browser, origin, shotDir) {
  const cases = [
    { lose: "refused", why: /ConstraintError/ },
    { lose: "stale", why: /IndexedDB kept a different copy of the saves/ },
  ];
  return (await Promise.all(cases.map((c) =>
    run(browser, `lost write: ${c.lose}`, phone, async (page, lines, context) => {
      await context.addInitScript(loseSavesWhenAsked);
      await page.goto(`${origin}/index.html`);
      await openLobby(page);
      await page.waitForFunction(() => (Module.saveSyncs ?? 0) >= 1 && !Module.cpSaveSync.running, null,
                                 { timeout: 15000, polling: 100 });
      await page.evaluate((lose) => { globalThis.cpLoseSaves = lose; }, c.lose);
      const { logged, credit } = await failedCopiesToldAndMended(page, lines, {
        origin, what: "lost copy", why: c.why, shot: join(shotDir, `lost-write-${c.lose}-notice-phone.png`),
        mend: () => { globalThis.cpLoseSaves = undefined; },
      });
      return `${logged.length} lost cop${logged.length === 1 ? "y" : "ies"} logged (${logged[0].replace(/.*IndexedDB: /, "")}), ` +
             `the player told once, credit ${credit} kept once IndexedDB worked again`;
    })))).every(Boolean);
}

// 3. Full screen from the page's control and from F11; the canvas still fills the page.
export function checkFullScreen(browser, origin, shotDir) {
  return run(browser, "full screen", { viewport: { width: 1280, height: 800 } }, async (page) => {
    await page.goto(`${origin}/index.html`);
    await waitLobby(page);
    await page.click("#fullscreen");
    await page.waitForFunction(() => document.fullscreenElement === document.documentElement, null, { timeout: 5000 })
      .catch(() => { throw new Error("the control did not bring the page to full screen"); });
    await page.waitForTimeout(500);
    const size = await page.evaluate(() => {
      const r = document.getElementById("canvas").getBoundingClientRect();
      return { w: Math.round(r.width), h: Math.round(r.height), vw: innerWidth, vh: innerHeight,
               cw: document.getElementById("canvas").width, ch: document.getElementById("canvas").height };
    });
    if (size.w !== size.vw || size.h !== size.vh)
      throw new Error(`in full screen the canvas is ${size.w}x${size.h}, not the page's ${size.vw}x${size.vh}`);
    await page.screenshot({ path: join(shotDir, "fullscreen-desktop.png") });
    await page.keyboard.press("F11");
    await page.waitForFunction(() => !document.fullscreenElement, null, { timeout: 5000 })
      .catch(() => { throw new Error("F11 did not leave full screen"); });
    await page.keyboard.press("F11");
    await page.waitForFunction(() => document.fullscreenElement === document.documentElement, null, { timeout: 5000 })
      .catch(() => { throw new Error("F11 did not bring the page to full screen"); });
    const s = await state(page);
    if (s.screen !== "lobby") throw new Error(`the game left its lobby: ${s.screen}`);
    return `control and F11 toggle full screen, canvas ${size.w}x${size.h} (drawing ${size.cw}x${size.ch})`;
  });
}

// 4. The language: from the browser's list without ?lang, by the game's rule.
export async function checkLanguage(browser, origin) {
  const cases = [
    { locale: "zh-TW", query: "", mode: 0, lang: "zh-Hant" },
    { locale: "zh-HK", query: "", mode: 0, lang: "zh-Hant" },
    { locale: "zh", query: "", mode: 0, lang: "zh-Hant" },
    // Simplified Chinese is not one of the game's Chinese languages: English.
    { locale: "zh-CN", query: "", mode: 1, lang: "en" },
    { locale: "en-US", query: "", mode: 1, lang: "en" },
    { locale: "fr-FR", query: "", mode: 1, lang: "en" },
    { locale: "zh-TW", query: "?lang=en", mode: 1, lang: "en" },
    { locale: "en-GB", query: "?lang=zh_TW", mode: 0, lang: "zh-Hant" },
  ];
  const one = (c) => run(browser, `language ${c.locale}${c.query}`, { viewport: { width: 390, height: 844 }, locale: c.locale },
      async (page) => {
        await page.goto(`${origin}/index.html${c.query}`);
        await waitLobby(page);
        const s = await state(page);
        const lang = await page.evaluate(() => document.documentElement.lang);
        if (s.language_mode !== c.mode) throw new Error(`language mode ${s.language_mode}, not ${c.mode}`);
        if (lang !== c.lang) throw new Error(`the page says its language is ${lang}, not ${c.lang}`);
        return `language mode ${s.language_mode}, page in ${lang}`;
      });
  return (await Promise.all(cases.map(one))).every(Boolean);
}

// 4b. Each page session draws its own seed from the browser; ?seed= plays a given one.
export async function checkSeed(browser, origin) {
  const seeds = [];
  const one = (query) => run(browser, `seed ${query || "drawn"}`, { viewport: { width: 390, height: 844 } },
      async (page) => {
        await page.goto(`${origin}/index.html${query}`);
        await waitLobby(page);
        const s = await state(page);
        seeds.push({ query, seed: s.page.seed });
        return `seed ${s.page.seed}`;
      });
  let ok = true;
  for (const passed of await Promise.all(["", "", "?seed=7"].map(one))) ok = passed && ok;
  if (!ok) return false;
  const drawn = seeds.filter((s) => s.query === "").map((s) => s.seed);
  const given = seeds.find((s) => s.query !== "").seed;
  const problem = drawn[0] === drawn[1] ? `two sessions drew the same seed ${drawn[0]}`
      : drawn.includes("1") ? "a session kept the headless seed 1"
      : given !== "7" ? `?seed=7 played seed ${given}` : "";
  console.log(`${problem ? "FAILED" : "ok"} seeds: ${problem || `drawn ${drawn.join(" and ")}, given 7`}`);
  return !problem;
}

// 5. Where the game cannot run, one message on the page (and never a blank canvas); where
// IndexedDB is refused, the game plays and says once that saves last this visit only.
export async function checkBadInput(browser, origin, pageDir, shotDir) {
  const message = async (page, name, expect) => {
    const box = await page.waitForSelector("#status.problem", { timeout: 20000 })
      .catch(() => { throw new Error("no message on the page"); });
    const text = await box.innerText();
    if (!expect.test(text)) throw new Error("the message reads: " + text);
    const count = await page.locator("#status").count();
    if (count !== 1) throw new Error(`${count} messages`);
    await page.waitForTimeout(1500);
    if ((await box.innerText()) !== text) throw new Error("the message changed after it was shown");
    await page.screenshot({ path: join(shotDir, `${name}-phone.png`) });
    return text.replace(/\s+/g, " ").slice(0, 60) + "…";
  };
  return (await Promise.all([
    run(browser, "bad input: file://", phone, async (page) => {
      await page.goto(pathToFileURL(join(pageDir, "index.html")).href);
      return await message(page, "problem-file", /web address/);
    }),
    run(browser, "bad input: file:// in Chinese", { ...phone, locale: "zh-TW" }, async (page) => {
      await page.goto(pathToFileURL(join(pageDir, "index.html")).href);
      return await message(page, "problem-file-zh", /網址/);
    }),
    run(browser, "bad input: no WebAssembly", phone, async (page, lines, context) => {
      await context.addInitScript(() => { delete globalThis.WebAssembly; });
      await page.goto(`${origin}/index.html`);
      const how = await message(page, "problem-no-wasm", /WebAssembly/);
      if (await page.evaluate(() => typeof Module.calledRun !== "undefined" || typeof Module.asm !== "undefined"))
        throw new Error("the game's script ran anyway");
      return how;
    }),
    run(browser, "bad input: a missing game file", phone, async (page) => {
      await page.route("**/index.wasm", (route) => route.fulfill({ status: 404, body: "not found" }));
      await page.goto(`${origin}/index.html`);
      return await message(page, "problem-missing-wasm", /could not start/);
    }),
    // The later pack: a server without it stops the game with the message; a network that
    // drops it once is asked again, and the games get their pictures.
    run(browser, "bad input: a missing later pack", phone, async (page) => {
      await page.route("**/later.data", (route) => route.fulfill({ status: 404, body: "not found" }));
      await page.goto(`${origin}/index.html`);
      return await message(page, "problem-missing-later-pack", /later\.data could not be loaded: HTTP 404/);
    }),
    run(browser, "bad input: the later pack dropped once", phone, async (page, lines) => {
      let dropped = 0;
      await page.route("**/later.data", (route) => (dropped++ ? route.continue() : route.abort("connectionreset")));
      await page.goto(`${origin}/index.html`);
      await page.waitForFunction(() => globalThis.Module && Module.cpLaterAt, null, { timeout: 30000, polling: 100 })
        .catch(() => { throw new Error(`the later pack never came in (${dropped} requests)`); });
      if (dropped !== 2) throw new Error(`${dropped} requests for the later pack, not 2`);
      if (!lines.some((l) => l.includes("did not load"))) throw new Error("the dropped pack was not logged");
      if (await page.locator("#status.problem").count()) throw new Error("a message stops the game");
      return "asked again after the drop, and in";
    }),
    run(browser, "bad input: IndexedDB refused", phone, async (page, lines, context) => {
      await context.addInitScript(() => {
        IDBFactory.prototype.open = () => { throw new DOMException("The user denied permission.", "SecurityError"); };
      });
      await page.goto(`${origin}/index.html`);
      // The start-up's first save tells it, for a few seconds.
      await page.waitForFunction(() => globalThis.Module && Module.calledRun, null, { timeout: 60000, polling: 100 });
      const s = await waitState(page, (s) => s.page.save_notice.showing, "the notice that saves last this visit only", 30000);
      if (!/this visit only/.test(s.labels.SaveNotice_Text)) throw new Error("the notice reads " + s.labels.SaveNotice_Text);
      if (await page.locator("#status.problem").count()) throw new Error("a message stops the game");
      await page.waitForTimeout(500);
      await page.screenshot({ path: join(shotDir, "indexeddb-refused-phone.png") });
      // It plays: the ad closes and a game opens, and the player is told only once.
      await openLobby(page);
      await startCandyGame(page, s.credit);
      const told = lines.filter((l) => l.includes("told the player that progress cannot be saved"));
      if (told.length !== 1) throw new Error(`${told.length} lines telling the player, not one`);
      if (lines.some((l) => l.includes("saves not copied"))) throw new Error("copies were tried anyway");
      return "the game plays, the player is told once that saves last this visit only";
    }),
  ])).every(Boolean);
}

// Each check has a context of its own: they run side by side, as many as the slots allow.
export async function pageChecks(browser, origin, pageDir, shotDir) {
  const results = await Promise.all([
    checkOpeningAd(browser, origin, shotDir),
    checkOpeningAdLeftAlone(browser, origin),
    checkHiddenTab(browser, origin, shotDir),
    checkSyncOnHide(browser, origin, shotDir),
    checkLostWrite(browser, origin, shotDir),
    checkFullScreen(browser, origin, shotDir),
    checkLanguage(browser, origin),
    checkSeed(browser, origin),
    checkBadInput(browser, origin, pageDir, shotDir),
  ]);
  return { passed: results.filter(Boolean).length, failed: results.filter((r) => !r).length };
}
