// The page's saves at the edges: two tabs of the game (one owns the saves, the other writes
// nothing until it takes them over), a start-up read that brought back less than IndexedDB
// holds, the lasting mark while saves are off, a copy on its way while the page was held up,
// and a lost keyboard focus that is no background. Each check returns true when it passed; screenshots go to shotDir.
import { join } from "node:path";
import { press, state, waitScreen } from "./page_state.mjs";
import { closeAd, openLobby, phone, run, setHidden, startCandyGame, waitState } from "./page_checks.mjs";

// The mark's centre on the 640x960 canvas, from the top.
const mark = [616, 960 - 320];

const copiesDone = (page) => page.waitForFunction(
  () => (Module.saveSyncErrors ?? 0) > 0 || ((Module.saveSyncs ?? 0) >= 1 && !Module.cpSaveSync.running),
  null, { timeout: 30000, polling: 100 });

// A page of the same browser profile, its console kept.
async function openTab(context, url) {
  const page = await context.newPage();
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  page.on("pageerror", (e) => lines.push("page error: " + e));
  await page.goto(url);
  return { page, lines };
}

async function noticeText(page, id) {
  const box = await page.waitForSelector(`#${id}`, { state: "visible", timeout: 20000 })
    .catch(() => { throw new Error(`no #${id} notice on the page`); });
  return (await box.innerText()).replace(/\s+/g, " ");
}

// 1. Tab A owns the saves and pays a game; tab B reads A's progress, says once that the game
// is open in another tab and saves nothing of its own game; asked to play there, B takes the
// saves over: A stops and says the game moved, B starts again with A's progress and saves.
export function checkTwoTabs(browser, origin, shotDir) {
  return run(browser, "two tabs", phone, async (a, aLines, context) => {
    await a.goto(`${origin}/index.html`);
    await openLobby(a);
    await startCandyGame(a, 1000);
    await copiesDone(a);
    if ((await state(a)).page.saves_off) throw new Error("the first tab does not own the saves");

    const { page: b, lines: bLines } = await openTab(context, `${origin}/index.html`);
    const told = await noticeText(b, "saves-elsewhere");
    if (!/open in another tab/.test(told)) throw new Error("the second tab's notice reads " + told);
    await openLobby(b);
    const seen = await waitState(b, (s) => s.page.save_notice.mark, "the second tab's saves-off mark");
    if (seen.credit !== 950) throw new Error(`the second tab shows credit ${seen.credit}, not the first tab's 950`);
    if (!/another tab/.test(seen.page.saves_off)) throw new Error("saves off because " + seen.page.saves_off);
    await b.waitForTimeout(300);
    await b.screenshot({ path: join(shotDir, "two-tabs-second-phone.png") });
    await b.locator("#saves-elsewhere button", { hasText: "Not now" }).click();
    await startCandyGame(b, 950);
    await waitState(b, (s) => s.page.failed_flushes >= 1, "the second tab's unsaved game counted");
    if (await b.evaluate(() => Module.saveSyncs ?? 0)) throw new Error("the second tab wrote to IndexedDB");

    // The mark offers to play here again; playing here moves the game.
    await b.evaluate(() => document.getElementById("saves-elsewhere")?.remove());
    await press(b, ...mark);
    await noticeText(b, "saves-elsewhere");
    const reloaded = b.waitForEvent("load", { timeout: 30000 });
    await b.locator("#saves-elsewhere button", { hasText: "Play here" }).click();
    const moved = await noticeText(a, "saves-moved");
    if (!/moved to another tab/.test(moved)) throw new Error("the first tab's notice reads " + moved);
    await reloaded;
    await openLobby(b);
    const owner = await state(b);
    if (owner.page.saves_off) throw new Error("after taking over, saves are still off: " + owner.page.saves_off);
    if (owner.credit !== 950) throw new Error(`after taking over the credit is ${owner.credit}, not the 950 kept`);
    const left = await state(a);
    if (!left.page.background || !/moved/.test(left.page.saves_off))
      throw new Error("the first tab plays on: " + JSON.stringify(left.page));
    await a.screenshot({ path: join(shotDir, "two-tabs-moved-phone.png") });
    const aCopies = await a.evaluate(() => Module.saveSyncs ?? 0);
    await startCandyGame(b, 950);
    await copiesDone(b);
    if (await b.evaluate(() => Module.saveSyncErrors ?? 0)) throw new Error("the new owner's copies failed");
    await a.waitForTimeout(500);
    if ((await a.evaluate(() => Module.saveSyncs ?? 0)) !== aCopies) throw new Error("the first tab wrote after it moved");

    // A third look (a second tab again) reads what the new owner saved.
    const { page: c } = await openTab(context, `${origin}/index.html`);
    await waitScreen(c, "lobby");
    const last = await state(c);
    if (last.credit !== 900) throw new Error(`a later tab reads credit ${last.credit}, not 900`);
    const lines = aLines.concat(bLines);
    if (lines.some((l) => l.startsWith("page error"))) throw new Error(lines.find((l) => l.startsWith("page error")));
    return "the second tab told once and saved nothing, took over on asking; the first said the game moved; " +
           "credit 1000 -> 950 (first) -> 900 (after the move), nothing lost";
  });
}

// IndexedDB's listing by time (the one the file system's read uses) comes back empty: a read
// that failed without a word, as if the store were new.
function emptyListingWhenAsked() {
  if (!location.search.includes("emptylisting")) return;
  const open = IDBIndex.prototype.openKeyCursor;
  IDBIndex.prototype.openKeyCursor = function (...args) {
    const request = open.apply(this, args);
    Object.defineProperty(request, "onsuccess", {
      configurable: true,
      set(handler) { setTimeout(() => handler.call(request, { target: { result: null } }), 0); },
    });
    return request;
  };
}

// 2. A start-up read that brought back less than IndexedDB lists is a refused store: the game
// plays, shows the lasting mark (a tap tells why), and writes nothing over the progress kept.
export function checkFailedRead(browser, origin, shotDir) {
  return run(browser, "failed read", phone, async (page, lines, context) => {
    await context.addInitScript(emptyListingWhenAsked);
    await page.goto(`${origin}/index.html?script=earn-coins.txt`);
    await page.waitForFunction(() => globalThis.Module && Module.scriptExit !== undefined, null,
                               { timeout: 120000, polling: 250 });
    if (await page.evaluate(() => Module.scriptExit) !== 0) throw new Error("the coins were not earned");
    await copiesDone(page);

    await page.goto(`${origin}/index.html?emptylisting`);
    await openLobby(page);
    const off = await waitState(page, (s) => s.page.save_notice.mark, "the saves-off mark", 10000);
    if (!/could not be read/.test(off.page.saves_off)) throw new Error("saves off because " + off.page.saves_off);
    await startCandyGame(page, off.credit);
    await page.waitForTimeout(500);
    const tapped = await page.evaluate(() => Module.saveSyncs ?? 0);
    await press(page, ...mark);
    const told = await waitState(page, (s) => s.page.save_notice.showing, "the reason shown on a tap");
    if (!/could not be read/.test(told.labels.SaveNotice_Text)) throw new Error("the strip reads " + told.labels.SaveNotice_Text);
    await page.screenshot({ path: join(shotDir, "saves-off-mark-phone.png") });
    if (tapped) throw new Error(`${tapped} copies written after a failed read`);
    if (!lines.some((l) => l.includes("saves not read from IndexedDB"))) throw new Error("the failed read was not logged");

    await page.goto(`${origin}/index.html`);
    await waitScreen(page, "lobby");
    const kept = await state(page);
    if (kept.credit !== 1500) throw new Error(`the next visit has credit ${kept.credit}, not the 1500 kept`);
    return `read refused (${off.page.saves_off}), the mark shown and tapped, nothing written; credit 1500 kept`;
  });
}

// The page's thread held up for 17 s right after the first copy of the saves was asked for
// (a long script, a tab the browser froze): the answer comes once the page runs again.
function holdUpTheFirstCopy() {
  const put = IDBObjectStore.prototype.put;
  let held = false;
  IDBObjectStore.prototype.put = function(value, key) {
    const request = put.call(this, value, key);
    if (!held && String(key).endsWith("preferences.sqlite3")) {
      held = true;
      const until = Date.now() + 17000;
      while (Date.now() < until) { /* the thread is busy elsewhere */ }
    }
    return request;
  };
}

// 3. A copy on its way while the page's thread was held up is no failed copy: the watch on
// IndexedDB counts only the time the page ran.
export function checkHeldUpCopy(browser, origin) {
  return run(browser, "saves copied past a held-up page", phone, async (page, lines, context) => {
    await context.addInitScript(holdUpTheFirstCopy);
    await page.goto(`${origin}/index.html?script=earn-coins.txt`);
    await page.waitForFunction(() => globalThis.Module && Module.scriptExit !== undefined, null,
                               { timeout: 120000, polling: 250 });
    if (await page.evaluate(() => Module.scriptExit) !== 0) throw new Error("the coins were not earned");
    await copiesDone(page);
    const { done, errors } = await page.evaluate(() => ({ done: Module.saveSyncs ?? 0, errors: Module.saveSyncErrors ?? 0 }));
    if (errors) throw new Error(`${errors} copies counted as failed: ${lines.filter((l) => /IndexedDB|saves/.test(l)).slice(-3).join(" | ")}`);
    await page.goto(`${origin}/index.html`);
    await waitScreen(page, "lobby");
    const kept = await state(page);
    if (kept.credit !== 1500) throw new Error(`the next visit has credit ${kept.credit}, not the 1500 saved`);
    return `${done} copies made through a 17 s hold-up, none counted as failed; credit 1500 read back`;
  });
}

// 4. A page that only lost the keyboard focus (the address bar clicked) plays on and shows no
// ad on its return; a hidden page goes to the background, and its return shows the ad.
export function checkBlurIsNotBackground(browser, origin, shotDir) {
  return run(browser, "focus lost", phone, async (page) => {
    await page.goto(`${origin}/index.html`);
    await openLobby(page);
    await page.evaluate(() => window.dispatchEvent(new FocusEvent("blur")));
    const blurred = await state(page);
    await page.waitForTimeout(1000);
    const later = await state(page);
    await page.evaluate(() => window.dispatchEvent(new FocusEvent("focus")));
    await page.waitForTimeout(500);
    const back = await state(page);
    if (blurred.page.background || later.page.background) throw new Error("a lost focus sent the game to the background");
    if (!(later.time > blurred.time)) throw new Error("game time stood still without the focus");
    if (back.page.app_open_step === 2) throw new Error("the app-open ad showed on the focus's return");
    await setHidden(page, true);
    if (!(await state(page)).page.background) throw new Error("a hidden page is not the background");
    await setHidden(page, false);
    await waitState(page, (s) => s.page.app_open_step === 2, "the app-open ad on a real return");
    await closeAd(page);
    await page.screenshot({ path: join(shotDir, "focus-lost-phone.png") });
    return "no background and no ad on a lost focus; a hidden page is the background, its return shows the ad";
  });
}

export async function savesChecks(browser, origin, shotDir) {
  const results = await Promise.all([
    checkTwoTabs(browser, origin, shotDir),
    checkFailedRead(browser, origin, shotDir),
    checkBlurIsNotBackground(browser, origin, shotDir),
    checkHeldUpCopy(browser, origin),
  ]);
  return { passed: results.filter(Boolean).length, failed: results.filter((r) => !r).length };
}
