// The page as a phone's app: installable (manifest, icons, a worker with a fetch handler, as
// Chromium itself judges it); its files sent compressed, with a bar counting their bytes;
// the first screens need only the start-up files, a game waits for the later pack; a
// second visit and an offline one fetch no game file and play on with the saves; a new
// build served after the old one installs beside it, takes over on the next visit, drops
// the old copy and keeps the saves; on every viewport no page control lies on a game control, and a phone
// held sideways gets a hint; small buttons take a finger beside them; Quit ends on a page
// of its own with a way back; the privacy and more-games buttons open a new tab with no
// way back to the game. Each check makes its own server, so it can count what it sent.
// Figures (transfer, first frame) go to app-measures.json in shotDir.
import { execFileSync, spawn } from "node:child_process";
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { files } from "./serve.mjs";
import { runCheck, state } from "./page_state.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const sourceRoot = resolve(here, "../..");
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const gameFiles = ["index.js", "index.wasm", "index.data", "later.data"];
const MB = 1024 * 1024;

// A server of `roots()` (asked per request, so a check can switch builds) that counts the
// body bytes it sent per path; the path `hold` is answered only once release() is called.
async function countingServer(roots, { hold } = {}) {
  const sent = new Map();
  let release = () => {};
  const held = hold ? new Promise((ok) => { release = ok; }) : null;
  const handle = files(roots);
  const server = createServer(async (req, res) => {
    const path = new URL(req.url, "http://x").pathname;
    // The test's own look at a file is not the page's transfer.
    if (!req.headers["x-test-fetch"]) {
      const write = res.end.bind(res);
      res.end = (body, ...rest) => {
        if (body && res.statusCode === 200) sent.set(path, (sent.get(path) ?? 0) + body.length);
        return write(body, ...rest);
      };
    }
    if (held && path === hold) await held;
    handle(req, res);
  });
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  const origin = `http://127.0.0.1:${server.address().port}`;
  const bytes = (paths) => [...sent].filter(([p]) => !paths || paths.includes(p)).reduce((n, [, b]) => n + b, 0);
  return { server, origin, sent, bytes, release, game: () => bytes(gameFiles.map((f) => "/" + f)) };
}

async function press(page, x, y) {
  const { w, h, touch } = await page.evaluate(() => ({ w: innerWidth, h: innerHeight, touch: navigator.maxTouchPoints > 0 }));
  const scale = Math.min(w / 640, h / 960);
  const px = (w - 640 * scale) / 2 + x * scale, py = (h - 960 * scale) / 2 + y * scale;
  if (touch) await page.touchscreen.tap(px, py);
  else await page.mouse.click(px, py);
}

async function waitState(page, test, what, timeout = 15000) {
  const until = Date.now() + timeout;
  let last;
  while (Date.now() < until) {
    last = await state(page).catch(() => null);
    if (last && test(last)) return last;
    await page.waitForTimeout(150);
  }
  throw new Error(`${what}: not so after ${timeout} ms; last state: ${JSON.stringify(last?.page ?? last)?.slice(0, 300)}`);
}

// The lobby with the start-up's app-open ad closed (its corner control, once it takes it).
async function reachLobby(page, timeout = 60000) {
  await page.waitForFunction(() => globalThis.Module && Module.calledRun, null, { timeout, polling: 100 });
  const until = Date.now() + timeout;
  while (Date.now() < until) {
    const s = await state(page);
    if (s && s.screen === "lobby" && s.page.app_open_step !== 2) return s;
    if (s && s.page.app_open_step === 2) await press(page, 570, 70);
    await page.waitForTimeout(300);
  }
  throw new Error("no lobby with the app-open ad closed");
}

// From the lobby: the candy screen, then its start button, which pays 50 and saves it.
async function payCandyGame(page) {
  const credit = (await state(page)).credit;
  await press(page, 320, 370);
  await waitState(page, (s) => s.screen === "candy", "the candy game's screen opened");
  await page.waitForTimeout(400);
  await press(page, 350, 960 - 101);
  return await waitState(page, (s) => s.saved.VuzOvir03_Credit === credit - 50, "a candy game paid and saved");
}

async function workerReady(page) {
  return await page.evaluate(() => Promise.race([
    navigator.serviceWorker.ready.then((r) => r.active.state),
    new Promise((ok) => setTimeout(() => ok("no worker after 20 s"), 20000)),
  ]));
}

function pngSize(bytes) {
  const b = Buffer.from(bytes);
  if (b.subarray(1, 4).toString() !== "PNG") return null;
  return { w: b.readUInt32BE(16), h: b.readUInt32BE(20) };
}

// 1. Installable, compressed, offline after the first visit, saves kept.
function checkInstallAndOffline(browser, pageDir, shotDir, measures) {
  return runCheck(browser, "installable and offline", phone, async ({ context, page }) => {
    const srv = await countingServer(() => [pageDir]);
    try {
      const encodings = {};
      page.on("response", (r) => {
        const name = new URL(r.url()).pathname.slice(1);
        if (gameFiles.includes(name) && !encodings[name]) encodings[name] = r.headers()["content-encoding"] ?? "none";
      });
      await page.goto(`${srv.origin}/`);
      // The bar, with bytes, while the game's files come in.
      const bar = await page.waitForSelector("#status .bytes", { timeout: 5000 })
        .catch(() => { throw new Error("no download bar with bytes while the game loads"); });
      const barText = await bar.innerText().catch(() => "");
      await reachLobby(page);
      const firstFrame = await page.evaluate(() => Module.firstFrameAt);
      for (const f of ["index.wasm", "index.data", "later.data"])
        if (!/br|gzip/.test(encodings[f] ?? "")) throw new Error(`${f} came with encoding ${encodings[f]}`);

      // The manifest and what it names, as the browser fetches them.
      const manifest = await page.evaluate(async () => {
        const link = document.querySelector('link[rel="manifest"]');
        if (!link) return null;
        const r = await fetch(link.href);
        return { url: r.url, body: await r.json(), theme: document.querySelector('meta[name="theme-color"]')?.content,
                 touch: document.querySelector('link[rel="apple-touch-icon"]')?.href,
                 favicon: document.querySelector('link[rel="icon"]')?.href };
      });
      if (!manifest) throw new Error("no manifest link");
      const m = manifest.body;
      for (const [key, want] of [["display", "standalone"], ["orientation", "portrait"]])
        if (m[key] !== want) throw new Error(`manifest ${key} is ${m[key]}, not ${want}`);
      for (const key of ["name", "short_name", "start_url", "id", "theme_color", "background_color"])
        if (!m[key]) throw new Error(`manifest has no ${key}`);
      if (!/^#[0-9a-f]{6}$/i.test(m.theme_color) || m.theme_color !== manifest.theme)
        throw new Error(`theme colour ${m.theme_color}, the page's ${manifest.theme}`);
      const icons = [...m.icons.map((i) => ({ ...i, url: new URL(i.src, manifest.url).href })),
                     { url: manifest.touch, sizes: "180x180", purpose: "apple-touch" },
                     { url: manifest.favicon, sizes: "32x32", purpose: "favicon" }];
      for (const icon of icons) {
        const r = await fetch(icon.url, { headers: { "x-test-fetch": "1" } });
        const size = r.ok ? pngSize(await r.arrayBuffer()) : null;
        if (!size || `${size.w}x${size.h}` !== icon.sizes)
          throw new Error(`icon ${icon.url} (${icon.purpose}) is ${size ? size.w + "x" + size.h : "missing"}, not ${icon.sizes}`);
      }
      for (const want of [["192x192", "any"], ["512x512", "any"], ["512x512", "maskable"]])
        if (!m.icons.some((i) => i.sizes === want[0] && (i.purpose ?? "any").split(" ").includes(want[1])))
          throw new Error(`no ${want[1]} icon of ${want[0]}`);

      // The worker, and Chromium's own verdict.
      const worker = await workerReady(page);
      if (worker !== "activated") throw new Error("the worker: " + worker);
      const cdp = await context.newCDPSession(page);
      // A test browser's contexts are private windows, where nothing installs: not the page's.
      const installabilityErrors = (await cdp.send("Page.getInstallabilityErrors")).installabilityErrors
        .filter((e) => e.errorId !== "in-incognito");
      if (installabilityErrors.length)
        throw new Error("Chromium finds the page not installable: " + JSON.stringify(installabilityErrors));
      const firstVisit = srv.bytes();
      const firstSent = new Map(srv.sent);
      if (firstVisit > 5 * MB) throw new Error(`the first visit sent ${(firstVisit / MB).toFixed(2)} MB`);
      // The credit of a paid game, saved before the next visits.
      const paid = (await payCandyGame(page)).saved.VuzOvir03_Credit;

      // Second visit: every game file from the worker's copy.
      const before = srv.game();
      await page.reload();
      await reachLobby(page);
      const warm = srv.game() - before;
      if (warm) throw new Error(`the second visit fetched ${warm} bytes of game files`);
      if (!(await page.evaluate(() => !!navigator.serviceWorker.controller)))
        throw new Error("the second visit is not served by the worker");

      // Offline: it starts, has the saves, plays and saves.
      await context.setOffline(true);
      const offlineBefore = srv.bytes();
      await page.reload();
      const lobby = await reachLobby(page);
      if (lobby.saved.VuzOvir03_Credit !== paid)
        throw new Error(`offline the credit is ${lobby.saved.VuzOvir03_Credit}, not the ${paid} saved online`);
      const played = await payCandyGame(page);
      await page.waitForTimeout(1500);
      await page.screenshot({ path: join(shotDir, "app-offline-play-phone.png") });
      await page.reload();
      const again = await reachLobby(page);
      if (again.saved.VuzOvir03_Credit !== played.saved.VuzOvir03_Credit)
        throw new Error(`the offline reload has credit ${again.saved.VuzOvir03_Credit}, not ${played.saved.VuzOvir03_Credit}`);
      if (srv.bytes() !== offlineBefore) throw new Error("the server was reached while offline");
      await context.setOffline(false);
      Object.assign(measures, { first_visit_bytes: firstVisit, first_visit_by_file: Object.fromEntries(firstSent),
                                warm_visit_game_bytes: warm, offline_visit_bytes: 0,
                                first_frame_local_ms: Math.round(firstFrame), encodings });
      return `manifest and ${icons.length} icons right, Chromium finds it installable; first visit ` +
             `${(firstVisit / MB).toFixed(2)} MB (${encodings["index.wasm"]}), bar "${barText}", first frame ` +
             `${Math.round(firstFrame)} ms; warm visit 0 bytes of game files; offline it kept credit ${paid}, ` +
             `played and saved ${played.saved.VuzOvir03_Credit}`;
    } finally {
      srv.server.close();
    }
  });
}

// 2. The first frame over a slow phone link (9 Mbit/s, 170 ms), a figure for the report.
function measureSlowLink(browser, pageDir, shotDir, measures) {
  return runCheck(browser, "first frame on a 9 Mbit/s link", phone, async ({ context, page }) => {
    const srv = await countingServer(() => [pageDir]);
    try {
      const cdp = await context.newCDPSession(page);
      await cdp.send("Network.enable");
      await cdp.send("Network.emulateNetworkConditions",
                     { offline: false, latency: 170, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8 });
      await page.goto(`${srv.origin}/`);
      // The bar part-way: some bytes in, not all.
      await page.waitForFunction(() => /^[1-9][0-9.]* \//.test(document.querySelector("#status .bytes")?.textContent ?? ""),
                                 null, { timeout: 20000, polling: 50 })
        .catch(() => { throw new Error("no bytes counted on the bar while the files come in"); });
      await page.screenshot({ path: join(shotDir, "app-download-bar-phone.png") });
      await page.waitForFunction(() => globalThis.Module && Module.firstFrameAt, null, { timeout: 60000, polling: 100 });
      const ms = Math.round(await page.evaluate(() => Module.firstFrameAt));
      // The server hands each body over whole: what the first frame waited for is all but the later pack.
      const startBytes = srv.bytes() - (srv.sent.get("/later.data") ?? 0);
      // The later pack after it, for the figure: when a game could open at the earliest.
      await page.waitForFunction(() => Module.cpLaterAt, null, { timeout: 60000, polling: 100 })
        .catch(() => { throw new Error("the later pack never came in"); });
      const later = Math.round(await page.evaluate(() => Module.cpLaterAt));
      Object.assign(measures, { first_frame_9mbit_ms: ms, first_frame_9mbit_bytes: startBytes,
                                later_pack_9mbit_ms: later, all_files_9mbit_bytes: srv.bytes() });
      return `first frame at ${ms} ms after ${(startBytes / MB).toFixed(2)} MB; the later pack in at ${later} ms ` +
             `(${(srv.bytes() / MB).toFixed(2)} MB in all)`;
    } finally {
      srv.server.close();
    }
  });
}

// What the game logs for a picture or a sound it looked for and did not find.
const missingResource = (line) => /\bsprite \S+ not found|Audio: clip not found/.test(line);

// 3. The first screens first: with the later pack (the games' pictures, every sound) held
// at the server the first screen and the lobby show whole; a game asked for shows the
// lobby's "loading" (which takes the taps meanwhile) and opens by itself, whole and with
// sound, once the pack is in.
function checkLaterPack(browser, pageDir, shotDir) {
  return runCheck(browser, "games wait for the later pack", phone, async ({ page, lines }) => {
    const srv = await countingServer(() => [pageDir], { hold: "/later.data" });
    try {
      await page.goto(`${srv.origin}/`);
      const lobby = await reachLobby(page);
      if (!lobby.page.resources_arriving) throw new Error("the game says the later pack is in while the server holds it");
      await page.waitForTimeout(800);
      await page.screenshot({ path: join(shotDir, "app-lobby-before-later-pack-phone.png") });
      if (lines.some(missingResource))
        throw new Error("the first screens lack a picture: " + lines.filter(missingResource).join("; "));
      await press(page, 320, 375);
      await waitState(page, (s) => s.page.pack_wait, "the lobby's loading cover over the candy game asked for", 10000);
      // A tap on the other game meanwhile changes nothing.
      await press(page, 320, 565);
      await page.waitForTimeout(1000);
      const waiting = await state(page);
      if (waiting.screen !== "lobby" || !waiting.page.pack_wait)
        throw new Error(`without the later pack the screen is ${waiting.screen}, the cover ${waiting.page.pack_wait}`);
      if (!/^Loading/.test(waiting.labels.Txt_PackWait ?? ""))
        throw new Error(`the cover reads ${JSON.stringify(waiting.labels.Txt_PackWait)}`);
      await page.screenshot({ path: join(shotDir, "app-game-waits-for-pack-phone.png") });
      const asked = Date.now();
      srv.release();
      const opened = await waitState(page, (s) => s.screen !== "lobby", "a game once the later pack is in", 20000);
      if (opened.screen !== "candy") throw new Error(`the ${opened.screen} screen opened, not the candy game asked for`);
      if (opened.page.resources_arriving) throw new Error("the game opened while its pack was still arriving");
      const took = Date.now() - asked;
      await page.waitForFunction(() => Module.SDL2 && Module.SDL2.audioContext, null, { timeout: 10000 })
        .catch(() => { throw new Error("no sound device after the later pack came in"); });
      await page.waitForTimeout(1000);
      await page.screenshot({ path: join(shotDir, "app-game-after-pack-phone.png") });
      if (lines.some(missingResource))
        throw new Error("a picture or sound is missing: " + lines.filter(missingResource).join("; "));
      return `lobby whole without the later pack; the candy game waited under "${waiting.labels.Txt_PackWait}" ` +
             `and opened ${took} ms after the pack was let through, with sound`;
    } finally {
      srv.release();
      srv.server.close();
    }
  });
}

// A copy of the build with its page and code changed, finished as the build finishes one:
// the next build, whose worker differs.
function nextBuild(pageDir, dir) {
  cpSync(pageDir, dir, { recursive: true });
  for (const f of ["index.html.gz", "index.html.br", "index.js.gz", "index.js.br"]) rmSync(join(dir, f), { force: true });
  const html = readFileSync(join(dir, "index.html"), "utf8");
  writeFileSync(join(dir, "index.html"),
                html.replace('<meta charset="utf-8">', '<meta charset="utf-8">\n<meta name="cp-test-build" content="next">'));
  writeFileSync(join(dir, "index.js"), readFileSync(join(dir, "index.js"), "utf8") + "\n// the next build\n");
  execFileSync("python3", [join(sourceRoot, "scripts/web/finish-page"), dir, join(sourceRoot, "app/web"), dir, ""],
               { stdio: ["ignore", "ignore", "inherit"] });
}

// 4. An update: build A under /game/, then build B in its place. Driven by a page of its
// own (fixtures/update-check.html) in a Chromium with no test driver attached: the driver's
// hold on workers keeps a page's check for a new worker from ever finishing.
async function checkUpdate(chromiumPath, pageDir) {
  const name = "update to the next build";
  const work = mkdtempSync(join(tmpdir(), "candy-update-"));
  let browser = null, server = null;
  try {
    for (const d of ["first", "next", "fixtures/game"]) mkdirSync(join(work, d), { recursive: true });
    nextBuild(pageDir, join(work, "next-build"));
    symlinkSync(resolve(pageDir), join(work, "first/game"));
    symlinkSync(join(work, "next-build"), join(work, "next/game"));
    cpSync(join(here, "fixtures/update-check.html"), join(work, "fixtures/update-check.html"));
    cpSync(join(here, "fixtures/earn-coins.txt"), join(work, "fixtures/game/earn-coins.txt"));
    let build = "first";
    const serveFile = files(() => [join(work, build), join(work, "fixtures")]);
    let outcome;
    const reported = new Promise((ok) => { outcome = ok; });
    server = createServer((req, res) => {
      if (req.url === "/switch") {
        build = "next";
        res.end("next");
      } else if (req.url === "/report" && req.method === "POST") {
        let body = "";
        req.on("data", (d) => { body += d; });
        req.on("end", () => { res.end("ok"); outcome(JSON.parse(body)); });
      } else {
        serveFile(req, res);
      }
    });
    await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
    const args = ["--headless=new", "--no-first-run", "--disable-background-networking", "--disable-component-update",
                  "--disable-sync", "--enable-unsafe-swiftshader", "--autoplay-policy=no-user-gesture-required",
                  `--user-data-dir=${join(work, "profile")}`,
                  `http://127.0.0.1:${server.address().port}/update-check.html`];
    if (process.getuid?.() === 0) args.unshift("--no-sandbox");
    browser = spawn(chromiumPath, args, { stdio: "ignore" });
    let timer;
    const r = await Promise.race([reported, new Promise((ok) => {
      timer = setTimeout(() => ok({ ok: false, error: "no report in 240 s" }), 240000);
    })]);
    clearTimeout(timer);
    const problems = [];
    if (!r.ok) problems.push(r.error);
    else {
      if (r.saved !== 1500 || r.creditAfter !== 1500) problems.push(`credit ${r.saved} before, ${r.creditAfter} after, not 1500`);
      if (r.firstCaches.length !== 1) problems.push("caches of the first build: " + JSON.stringify(r.firstCaches));
      if (r.bothCaches.length !== 2) problems.push("caches while the next waits: " + JSON.stringify(r.bothCaches));
      if (r.lastCaches.length !== 1 || r.lastCaches[0] === r.firstCaches[0])
        problems.push("caches after the update: " + JSON.stringify(r.lastCaches));
      if (r.oldPageHadNewCode) problems.push("a page of the first build was handed the next build's index.js");
      if (!r.newPageHasNewCode || !r.newPage) problems.push("the next visit did not run the next build");
      if (!r.waitingWasNext) problems.push("no new worker waited");
    }
    if (problems.length) {
      console.log(`FAILED ${name}: ${problems.join("; ")}`);
      return false;
    }
    console.log(`ok ${name}: ${r.firstCaches[0]} -> ${r.lastCaches[0]}: installed beside the old one while it ran ` +
                `whole, used on the next visit, old cache dropped, credit ${r.creditAfter} kept`);
    return true;
  } catch (e) {
    console.log(`FAILED ${name}: ${e.message}`);
    return false;
  } finally {
    if (browser) {
      const gone = new Promise((ok) => browser.once("exit", ok));
      browser.kill();
      await gone;
    }
    server?.close();
    rmSync(work, { recursive: true, force: true });
  }
}

// The game's controls (CSS pixels) and the page's own, as they are on screen now.
async function controlsOnScreen(page) {
  return await page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    const k = canvas.getBoundingClientRect().width / canvas.width;
    const game = JSON.parse(Module.ccall("candy_controls", "string", [], [])).controls
      .map((c) => ({ name: c.name, x: c.x * k, y: c.y * k, w: c.w * k, h: c.h * k }));
    const own = [];
    for (const id of ["fullscreen", "turn"]) {
      const e = document.getElementById(id);
      const r = e && e.getBoundingClientRect();
      if (r && r.width > 0 && getComputedStyle(e).display !== "none")
        own.push({ name: "#" + id, x: r.x, y: r.y, w: r.width, h: r.height });
    }
    return { game, own };
  });
}

function overlaps(a, b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// 5. Every viewport: the page's controls off the game's, in the lobby and in a game; the
// full-screen control offered wherever a bar has room; sideways phones get the hint.
async function checkViewports(browser, pageDir, shotDir) {
  const cases = [
    { w: 320, h: 480, touch: true, fullscreen: false },
    { w: 360, h: 640, touch: true, fullscreen: true },
    { w: 390, h: 844, touch: true, fullscreen: true },
    { w: 768, h: 1024, touch: true, fullscreen: true },
    { w: 844, h: 390, touch: true, fullscreen: true, sideways: true },
    { w: 1280, h: 800, touch: false, fullscreen: true },
  ];
  const srv = await countingServer(() => [pageDir]);
  try {
    // Side by side: each has a context of its own.
    return (await Promise.all(cases.map((c) => {
      const name = `${c.w}x${c.h}`;
      return runCheck(browser, `page controls off the game's at ${name}`,
                     { viewport: { width: c.w, height: c.h }, hasTouch: c.touch, isMobile: c.touch },
                     async ({ page }) => {
        await page.goto(`${srv.origin}/`);
        await reachLobby(page);
        const seen = [];
        for (const screen of ["lobby", "candy"]) {
          if (screen === "candy") {
            await press(page, 320, 370);
            await waitState(page, (s) => s.screen === "candy", "the candy screen");
            await page.waitForTimeout(500);
          }
          const { game, own } = await controlsOnScreen(page);
          if (!game.length) throw new Error(`no game controls listed on the ${screen} screen`);
          for (const o of own)
            for (const g of game)
              if (overlaps(o, g)) throw new Error(`${o.name} lies on ${g.name} on the ${screen} screen: ` +
                                                  JSON.stringify({ page: o, game: g }));
          const names = own.map((o) => o.name);
          if (names.includes("#fullscreen") !== c.fullscreen)
            throw new Error(`full-screen control ${names.includes("#fullscreen") ? "shown" : "missing"}`);
          if (names.includes("#turn") !== !!c.sideways)
            throw new Error(`turn hint ${names.includes("#turn") ? "shown" : "missing"}`);
          seen.push(`${screen}: ${game.length} game controls, ${names.join(" ") || "no page control"}`);
          if (c.sideways || (c.w === 390 && screen === "candy"))
            await page.screenshot({ path: join(shotDir, `app-${screen}-${name}.png`) });
        }
        return seen.join("; ");
      });
    }))).every(Boolean);
  } finally {
    srv.server.close();
  }
}

// 6. Thumb-sized: at 390x844 a tap just outside the exit and sound buttons' pictures (39
// CSS px) still reaches them; so does one on the picture itself.
function checkTouchAreas(browser, pageDir) {
  return runCheck(browser, "touch areas of small buttons", phone, async ({ page, lines }) => {
    const srv = await countingServer(() => [pageDir]);
    try {
      await page.goto(`${srv.origin}/?verbose`);
      await reachLobby(page);
      await press(page, 320, 370);
      await waitState(page, (s) => s.screen === "candy", "the candy screen");
      await page.waitForTimeout(500);
      const rect = async (name) => (await controlsOnScreen(page)).game.find((g) => g.name === name);
      const exit = await rect("BTN_Exit"), sound = await rect("MyBTN_SoundOff");
      if (!exit || !sound) throw new Error("no exit or sound button listed");
      const sizes = `${exit.w.toFixed(0)}x${exit.h.toFixed(0)}`;
      // Left of the sound button's picture (its right is near the canvas edge), and
      // below the exit button's.
      const switched = () => lines.filter((l) => l.includes("Hit Down BTN_SoundOff")).length;
      // Whole CSS pixels: the browser drops a touch point's fraction.
      await page.touchscreen.tap(Math.ceil(sound.x) - 2, Math.round(sound.y + sound.h / 2));
      await page.waitForTimeout(400);
      if (switched() !== 1) throw new Error(`a tap 2 px beside the ${sizes} sound button switched it ${switched()} times`);
      await page.touchscreen.tap(Math.round(exit.x + exit.w / 2), Math.floor(exit.y + exit.h) + 2);
      await waitState(page, (s) => s.screen === "lobby", `a tap 2 px below the ${sizes} exit button`, 5000);
      return `the ${sizes} exit and sound buttons take taps 2 px outside their pictures (a 43 px square)`;
    } finally {
      srv.server.close();
    }
  });
}

// 7. Quit: a page of its own, "Thanks for playing", and a button that starts again.
function checkQuitPage(browser, pageDir, shotDir) {
  return runCheck(browser, "quit page", phone, async ({ page }) => {
    const srv = await countingServer(() => [pageDir]);
    try {
      await page.goto(`${srv.origin}/`);
      await reachLobby(page);
      await press(page, 520, 960 - 90);
      await page.waitForFunction(() => Module.gameExit !== undefined, null, { timeout: 10000 })
        .catch(() => { throw new Error("Quit did not end the game"); });
      const ended = await page.waitForSelector("#ended h1", { state: "visible", timeout: 5000 })
        .catch(() => { throw new Error("no page of its own after Quit: the canvas is left as it was"); });
      const text = await ended.innerText();
      if (text !== "Thanks for playing") throw new Error(`the end page reads ${JSON.stringify(text)}`);
      if (await page.evaluate(() => getComputedStyle(document.getElementById("canvas")).visibility !== "hidden"))
        throw new Error("the dead canvas is still shown");
      await page.waitForTimeout(300);
      await page.screenshot({ path: join(shotDir, "app-quit-page-phone.png") });
      await page.tap("#again");
      await page.waitForFunction(() => globalThis.Module && Module.calledRun && Module.gameExit === undefined,
                                 null, { timeout: 30000 });
      await reachLobby(page);
      return `"${text}" with a button that started the game again`;
    } finally {
      srv.server.close();
    }
  });
}

// 8. Privacy and more games: a new tab at the address, opened inside the tap, with no
// window.opener back to the game.
function checkOpenUrl(browser, pageDir) {
  return runCheck(browser, "open the privacy and more-games pages", phone, async ({ context, page }) => {
    const srv = await countingServer(() => [pageDir]);
    try {
      await context.route("https://candy-pinball.example.com/**",
                          (route) => route.fulfill({ contentType: "text/html", body: "<title>elsewhere</title>" }));
      await page.goto(`${srv.origin}/`);
      await reachLobby(page);
      const seen = [];
      for (const [x, want] of [[120, "https://candy-pinball.example.com/privacy"], [320, "https://candy-pinball.example.com/games"]]) {
        const opened = context.waitForEvent("page", { timeout: 5000 }).catch(() => null);
        await press(page, x, 960 - 90);
        const tab = await opened;
        if (!tab) throw new Error(`no tab opened for ${want}`);
        await tab.waitForLoadState();
        if (tab.url() !== want) throw new Error(`the tab shows ${tab.url()}, not ${want}`);
        if (await tab.evaluate(() => window.opener !== null)) throw new Error(`the tab for ${want} can reach the game (opener)`);
        await tab.close();
        const s = await state(page);
        if (s.labels.MsgTip_Text && /browser|瀏覽器/.test(s.labels.MsgTip_Text))
          throw new Error("the game says to open it in a browser although the tab opened");
        seen.push(want.replace(/.*\//, ""));
      }
      return `${seen.join(" and ")} opened in new tabs with no opener`;
    } finally {
      srv.server.close();
    }
  });
}

// 9. The screen stays on while the page shows; taken again when it returns.
function checkWakeLock(browser, pageDir) {
  return runCheck(browser, "screen kept on", phone, async ({ context, page }) => {
    await context.addInitScript(() => {
      globalThis.cpLocks = [];
      const lock = () => {
        const sentinel = new EventTarget();
        sentinel.released = false;
        sentinel.release = async () => { sentinel.released = true; sentinel.dispatchEvent(new Event("release")); };
        globalThis.cpLocks.push(sentinel);
        return sentinel;
      };
      Object.defineProperty(navigator, "wakeLock", { value: { request: async (type) => (type === "screen" ? lock() : null) } });
    });
    const srv = await countingServer(() => [pageDir]);
    const setHidden = (hidden) => page.evaluate((hidden) => {
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => hidden ? "hidden" : "visible" });
      Object.defineProperty(document, "hidden", { configurable: true, get: () => hidden });
      // The browser lets go of the lock itself when the page is hidden.
      if (hidden) for (const l of globalThis.cpLocks) if (!l.released) l.release();
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
    try {
      await page.goto(`${srv.origin}/`);
      await reachLobby(page);
      const held = () => page.evaluate(() => globalThis.cpLocks.filter((l) => !l.released).length);
      if ((await held()) !== 1) throw new Error(`${await held()} screen locks held while playing, not one`);
      await setHidden(true);
      await setHidden(false);
      await page.waitForTimeout(200);
      const taken = await page.evaluate(() => globalThis.cpLocks.length);
      if ((await held()) !== 1 || taken !== 2) throw new Error(`after a return ${await held()} held, ${taken} taken`);
      return "one screen lock while visible, taken again on return";
    } finally {
      srv.server.close();
    }
  });
}

// "timed": the checks whose figures a busy machine would spoil (the first frame, on a local
// server and on a slow link), run alone; "untimed": the rest, side by side; "all": both.
export async function appChecks(browser, chromiumPath, pageDir, shotDir, part = "all") {
  const measures = {};
  const results = [];
  if (part !== "untimed")
    results.push(await checkInstallAndOffline(browser, pageDir, shotDir, measures),
                 await measureSlowLink(browser, pageDir, shotDir, measures));
  if (part !== "timed")
    results.push(...await Promise.all([
      checkLaterPack(browser, pageDir, shotDir),
      checkUpdate(chromiumPath, pageDir),
      checkViewports(browser, pageDir, shotDir),
      checkTouchAreas(browser, pageDir),
      checkQuitPage(browser, pageDir, shotDir),
      checkOpenUrl(browser, pageDir),
      checkWakeLock(browser, pageDir),
    ]));
  if (part !== "untimed") {
    writeFileSync(join(shotDir, "app-measures.json"), JSON.stringify(measures, null, 2) + "\n");
    console.log("app measures: " + JSON.stringify(measures));
  }
  return { passed: results.filter(Boolean).length, failed: results.filter((r) => !r).length };
}
