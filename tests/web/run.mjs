// The browser test: serves the page on 127.0.0.1, opens it in the installed Chromium
// (headless, through playwright-core: no browser of its own is downloaded), and checks that
// the lobby comes up in a phone's portrait viewport and a desktop's landscape one, with the
// canvas filling the viewport and taps or clicks reaching the game; that saves outlive the visit; and that the scenario driver
// gives the desktop game's own state lines (argv[4]: the desktop game to compare with).
// Screenshots go to the folder in argv[3].
import { execFile, execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { availableParallelism, tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { chromium } from "playwright-core";
import { appChecks } from "./app_checks.mjs";
import { frameChecks } from "./frame_checks.mjs";
import { gameChecks } from "./game_checks.mjs";
import { serve } from "./serve.mjs";
import { adClose, runCheck, setParallelChecks, state, waitScreen } from "./page_state.mjs";
import { pageChecks } from "./page_checks.mjs";
import { replayChecks } from "./replay_checks.mjs";
import { savesChecks } from "./saves_checks.mjs";

const execFileAsync = promisify(execFile);
const pageDir = resolve(process.argv[2] ?? "build/web");
const shotDir = resolve(process.argv[3] ?? "build/web-test");
const desktopGame = process.argv[4] ? resolve(process.argv[4]) : null;
mkdirSync(shotDir, { recursive: true });
// WEB_CHECKS=page,frames runs only those groups (while working on them); unset, all run.
const groups = ["viewports", "saves-visit", "scenario", "page", "saves", "app", "games", "replays", "frames"];
const chosen = (process.env.WEB_CHECKS ?? "").split(",").map((g) => g.trim()).filter(Boolean);
for (const g of chosen)
  if (!groups.includes(g)) {
    console.error(`web-test: no check group "${g}" (groups: ${groups.join(", ")})`);
    process.exit(2);
  }
const want = (group) => chosen.length === 0 || chosen.includes(group);

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch { /* next */ }
  }
  throw new Error("no chromium on PATH (set CHROMIUM to its full path)");
}

const cases = [
  { name: "phone-portrait", viewport: { width: 390, height: 844 }, touch: true, mobile: true },
  { name: "desktop-landscape", viewport: { width: 1280, height: 800 }, touch: false, mobile: false },
];

const fixtures = join(dirname(fileURLToPath(import.meta.url)), "fixtures");
const server = await serve([pageDir, fixtures], 0);
const origin = `http://127.0.0.1:${server.address().port}`;
const chromiumPath = findChromium();
// Another browser like it, with more switches (WebGL turned off, say).
const launch = (more = []) => chromium.launch({
  executablePath: chromiumPath,
  headless: true,
  // Without these Chromium keeps calling out to the network; WebGL runs on the CPU here.
  args: ["--disable-quic", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--enable-unsafe-swiftshader",
         "--autoplay-policy=no-user-gesture-required", ...more],
});
const browser = await launch();

// The checks that measure no time run side by side, WEB_JOBS contexts at once (a page mostly
// waits on the game); the ones that time frames, CPU or a first frame then run alone.
const jobs = Number(process.env.WEB_JOBS) || Math.min(8, Math.max(2, 2 * availableParallelism()));
let passed = 0, failed = 0;
const count = (r) => {
  passed += r.passed;
  failed += r.failed;
};
const one = (ok) => ({ passed: ok ? 1 : 0, failed: ok ? 0 : 1 });

// The lobby in a phone's portrait viewport and a desktop's landscape one, the canvas filling
// it; a tap or click through the letterbox closes the app-open ad by its corner control,
// another opens the candy game.
function viewport(c) {
  return runCheck(browser, c.name, { viewport: c.viewport, hasTouch: c.touch, isMobile: c.mobile }, async ({ page }) => {
    const errors = [];
    page.on("pageerror", (e) => errors.push(String(e)));
    page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
    try {
      await page.goto(`${origin}/index.html`);
      // The ad's close control takes a tap once the ad says so; this check's own tap closes it.
      await page.waitForFunction(() => {
        const s = globalThis.Module && Module.calledRun && JSON.parse(Module.ccall("candy_state", "string", [], []));
        return s && s.page.app_open_step === 2 && /You may close/.test(s.labels.TestAd_Countdown ?? "");
      }, null, { timeout: 60000, polling: 100 })
        .catch(() => { throw new Error("no app-open ad that takes a close"); });
      const size = await page.evaluate(() => {
        const r = document.getElementById("canvas").getBoundingClientRect();
        return { w: Math.round(r.width), h: Math.round(r.height) };
      });
      if (size.w !== c.viewport.width || size.h !== c.viewport.height)
        throw new Error(`canvas is ${size.w}x${size.h}, not the viewport's ${c.viewport.width}x${c.viewport.height}`);
      await page.screenshot({ path: join(shotDir, `opening-ad-${c.name}.png`) });
      // Points are on the game's 640x960 canvas, mapped as the letterbox places it.
      const scale = Math.min(size.w / 640, size.h / 960);
      const at = (x, y) => [(size.w - 640 * scale) / 2 + x * scale, (size.h - 960 * scale) / 2 + y * scale];
      const pressAt = async (x, y) => {
        const [px, py] = at(x, y);
        if (c.touch) await page.touchscreen.tap(px, py);
        else await page.mouse.click(px, py);
      };
      await pressAt(...adClose);
      await waitScreen(page, "lobby", 5000, { openingAd: "leave" })
        .catch(() => { throw new Error(`the ${c.touch ? "tap" : "click"} on the ad's close control did not bring the lobby`); });
      if ((await state(page)).page.app_open_step === 2) throw new Error("the lobby is up with the ad still over it");
      // A few frames with the lobby drawn before the picture.
      await page.waitForTimeout(500);
      const shot = join(shotDir, `lobby-${c.name}.png`);
      await page.screenshot({ path: shot });
      await pressAt(320, 370);
      await waitScreen(page, "candy", 10000)
        .catch(() => { throw new Error("the candy game did not open from the lobby's button"); });
      await page.waitForTimeout(1000);
      await page.screenshot({ path: join(shotDir, `candy-${c.name}.png`) });
      if (errors.length) throw new Error("page errors: " + errors.slice(0, 5).join(" | "));
      return `ad closed and lobby shown, canvas fills ${size.w}x${size.h}, ` +
             `${c.touch ? "taps" : "clicks"} open the candy game; ${shot}`;
    } catch (e) {
      await page.screenshot({ path: join(shotDir, `failed-${c.name}.png`) }).catch(() => {});
      if (errors.length) e.message += "\n  page said: " + errors.slice(0, 10).join("\n  ");
      throw e;
    }
  });
}

// Saves: a script earns coins in one visit; its flushes reach IndexedDB, and the next
// visit of the page starts with the credit it left (a new player starts with 1000).
function savesVisit() {
  return runCheck(browser, "saves", { viewport: { width: 390, height: 844 } }, async ({ page, lines }) => {
    await page.goto(`${origin}/index.html?script=earn-coins.txt`);
    await page.waitForFunction(() => globalThis.Module && Module.scriptExit !== undefined, null,
                               { timeout: 120000, polling: 250 });
    const rc = await page.evaluate(() => Module.scriptExit);
    if (rc !== 0) throw new Error(`the script ended with ${rc}: ${lines.slice(-5).join(" | ")}`);
    await page.waitForFunction(() => (Module.saveSyncErrors ?? 0) > 0 ||
                                 ((Module.saveSyncs ?? 0) >= 1 && !Module.cpSaveSync.running),
                               null, { timeout: 30000, polling: 250 });
    const errors = await page.evaluate(() => Module.saveSyncErrors ?? 0);
    if (errors) throw new Error(`${errors} copies of the saves to IndexedDB failed`);
    // What IndexedDB holds, read apart from the game's own file system.
    const stored = await page.evaluate(() => new Promise((ok, fail) => {
      const open = indexedDB.open("/save");
      open.onerror = () => fail(String(open.error));
      open.onsuccess = () => {
        const keys = open.result.transaction("FILE_DATA").objectStore("FILE_DATA").getAllKeys();
        keys.onsuccess = () => ok(keys.result.map(String));
        keys.onerror = () => fail(String(keys.error));
      };
    }));
    if (!stored.includes("/save/preferences.sqlite3"))
      throw new Error("IndexedDB holds no store file: " + JSON.stringify(stored));
    await page.goto(`${origin}/index.html`);
    await waitScreen(page, "lobby");
    const again = await state(page);
    const credit = again.saved.VuzOvir03_Credit;
    if (credit !== 1500) throw new Error(`the next visit has credit ${credit}, not the 1500 saved`);
    return "credit 1500 earned, in IndexedDB, and read back by the next visit";
  });
}

// The scenario driver in the page: a script served beside it, the same JSON state lines
// on the console as on the desktop's standard output. One ball's flight and landing are
// compared line for line with the desktop game's: the same rules, step for step.
function scenario(script) {
  return runCheck(browser, `scenario ${script}`, { viewport: { width: 390, height: 844 } }, async ({ page, lines }) => {
    await page.goto(`${origin}/index.html?script=${script}`);
    await page.waitForFunction(() => globalThis.Module && Module.scriptExit !== undefined, null,
                               { timeout: 120000, polling: 250 });
    const rc = await page.evaluate(() => Module.scriptExit);
    const states = lines.filter((l) => l.startsWith("{"));
    if (rc !== 0) throw new Error(`the script ended with ${rc}: ${lines.slice(-5).join(" | ")}`);
    if (!states.length) throw new Error("no state line: " + lines.slice(-5).join(" | "));
    let how = `screen ${JSON.parse(states.at(-1)).screen}`;
    if (desktopGame) {
      const data = mkdtempSync(join(tmpdir(), "candy-web-test-"));
      let out;
      try {
        // Not a synchronous run: the other checks' pages go on meanwhile.
        out = (await execFileAsync(desktopGame, ["--script", join(fixtures, script), "--data-dir", data],
                                   { encoding: "utf8", timeout: 120000, maxBuffer: 64 << 20 })).stdout;
      } finally {
        rmSync(data, { recursive: true, force: true });
      }
      const desktop = out.split("\n").filter((l) => l.startsWith("{"));
      if (desktop.length !== states.length)
        throw new Error(`${states.length} state lines in the page, ${desktop.length} on the desktop`);
      desktop.forEach((line, i) => {
        if (line !== states[i]) throw new Error(`state line ${i + 1} differs from the desktop's:\n  page:    ${states[i].slice(0, 300)}\n  desktop: ${line.slice(0, 300)}`);
      });
      how += ", the same as the desktop game's";
    }
    return `${states.length} state line(s), ${how}`;
  });
}

const started = Date.now();
const took = {};
// A group's counts, and how long it took (printed at the end: where the time goes).
const timed = async (group, body) => {
  const t = Date.now();
  const r = await body();
  took[group] = ((Date.now() - t) / 1000).toFixed(0) + " s";
  return r;
};
try {
  setParallelChecks(jobs);
  const sideBySide = [];
  if (want("viewports"))
    sideBySide.push(timed("viewports", async () => {
      const r = await Promise.all(cases.map(viewport));
      return { passed: r.filter(Boolean).length, failed: r.filter((ok) => !ok).length };
    }));
  if (want("saves-visit")) sideBySide.push(timed("saves-visit", async () => one(await savesVisit())));
  if (want("scenario"))
    sideBySide.push(timed("scenario", async () => {
      const r = await Promise.all(["lobby-state.txt", "one-ball.txt"].map(scenario));
      return { passed: r.filter(Boolean).length, failed: r.filter((ok) => !ok).length };
    }));
  if (want("page")) sideBySide.push(timed("page", () => pageChecks(browser, origin, pageDir, shotDir)));
  if (want("saves")) sideBySide.push(timed("saves", () => savesChecks(browser, origin, shotDir)));
  // Recordings from the desktop replayed in the page, and from the page on the desktop.
  if (want("replays")) sideBySide.push(timed("replays", () => replayChecks({ browser, pageDir, fixtures, desktopGame })));
  // The page as an installed, offline phone app; whole games.
  if (want("app")) sideBySide.push(timed("app", () => appChecks(browser, chromiumPath, pageDir, shotDir, "untimed")));
  if (want("games"))
    sideBySide.push(timed("games", () => gameChecks({ browser, origin, shotDir, fixtures, desktopGame, part: "untimed" })));
  for (const r of await Promise.all(sideBySide)) count(r);

  // From here one check at a time: these measure, or hold figures a busy machine would spoil.
  setParallelChecks(1);
  // The first visit's figures, then the first frame on a slow link.
  if (want("app")) count(await timed("app, timed", () => appChecks(browser, chromiumPath, pageDir, shotDir, "timed")));
  // The phone's held launch and the page's measures.
  if (want("games"))
    count(await timed("games, timed", () => gameChecks({ browser, origin, shotDir, fixtures, desktopGame, part: "timed" })));
  // What frames cost: an idle lobby, 3x pixels, no WebGL.
  if (want("frames")) count(await timed("frames", () => frameChecks({ browser, launch, origin, shotDir })));
} finally {
  await browser.close();
  server.close();
}
console.log(`web-test took ${((Date.now() - started) / 1000).toFixed(0)} s, ${jobs} checks at once where they measure no time: ` +
            Object.entries(took).map(([g, t]) => `${g} ${t}`).join(", "));
const only = chosen.length ? ` (only ${chosen.join(", ")})` : "";
console.log(`web-test: ${passed} passed, ${failed} failed${only}`);
process.exit(failed === 0 ? 0 : 1);
