// The page's cost in frames, run by run.mjs:
//  - an idle lobby (its opening ad closed) draws nothing and costs the page's main thread
//    little, at 1x and 3x pixels, measured by Chromium's own task metrics against a blank
//    page; a tap still reaches it at once;
//  - at 3x the canvas's drawing buffer is capped where the art gains nothing, and a minute of
//    a self-playing game is measured at 3x (figures in measures-3x.json, not pass or fail);
//  - without WebGL, at 3x, the 2D fallback fills the whole letterbox.
// Pictures: idle-lobby-3x.png, no-webgl-3x.png.
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { animationFrameDeltas, percentile, waitScreen } from "./page_state.mjs";

// Buffer pixels per canvas unit at most (the engine's cap), and the 640x960 canvas.
const kMaxPerUnit = 1.5;
const kArt = { w: 640, h: 960 };
const phone = (scale) => ({ viewport: { width: 390, height: 844 }, deviceScaleFactor: scale, hasTouch: true, isMobile: true });

const frames = (page) => page.evaluate(() => JSON.parse(Module.ccall("candy_frames", "string", ["number"], [0])));

// A point of the game's canvas through the letterbox, tapped.
async function tap(page, x, y) {
  const { w, h } = await page.evaluate(() => ({ w: innerWidth, h: innerHeight }));
  const scale = Math.min(w / kArt.w, h / kArt.h);
  await page.touchscreen.tap((w - kArt.w * scale) / 2 + x * scale, (h - kArt.h * scale) / 2 + y * scale);
}

// Seconds of the renderer's main-thread tasks per second of wall time, over `seconds`.
async function taskLoad(cdp, page, seconds) {
  await cdp.send("Performance.enable");
  const read = async () => (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  const before = await read();
  await page.waitForTimeout(seconds * 1000);
  return ((await read()) - before) / seconds;
}

const percent = (load) => `${(load * 100).toFixed(2)}%`;

// 1: the idle lobby against a blank page, at each pixel ratio.
async function idleLobby({ browser, origin, shotDir, log, idleSeconds }) {
  const figures = [];
  for (const scale of [1, 3]) {
    const blankContext = await browser.newContext(phone(scale));
    let blank;
    try {
      const page = await blankContext.newPage();
      await page.goto(`${origin}/blank.html`);
      blank = await taskLoad(await blankContext.newCDPSession(page), page, idleSeconds);
    } finally {
      await blankContext.close();
    }
    const context = await browser.newContext(phone(scale));
    try {
      const page = await context.newPage();
      const cdp = await context.newCDPSession(page);
      await page.goto(`${origin}/index.html?lang=en`);
      // On the way its opening ad is closed by its control, as soon as that takes a tap.
      await waitScreen(page, "lobby", 60000);
      // The closing fades and settles; then nothing on the lobby moves.
      await page.waitForTimeout(2000);
      const drawnBefore = (await frames(page)).drawn_frames;
      if (drawnBefore === undefined) throw new Error("the page does not count its drawn frames");
      const load = await taskLoad(cdp, page, idleSeconds);
      const drawn = (await frames(page)).drawn_frames - drawnBefore;
      if (scale === 3) await page.screenshot({ path: join(shotDir, "idle-lobby-3x.png") });
      if (drawn > 0) throw new Error(`at ${scale}x the still lobby drew ${drawn} frames in ${idleSeconds} s`);
      // A page that draws every frame costs most of a core here; one that only keeps the
      // game's time (and its sound device) going, under a hundredth of it.
      if (load > 0.05)
        throw new Error(`at ${scale}x the idle lobby's main thread is busy ${percent(load)} of the time ` +
                        `(a blank page ${percent(blank)})`);
      // Asleep, a tap still gets through at once.
      const tapped = Date.now();
      await tap(page, 320, 370);
      await waitScreen(page, "candy", 5000).catch(() => { throw new Error("a tap on the idle lobby opened nothing"); });
      figures.push(`${scale}x ${percent(load)} (blank page ${percent(blank)}, a tap opened the game in ${Date.now() - tapped} ms)`);
    } finally {
      await context.close();
    }
  }
  log(`ok idle lobby: no frame drawn in ${idleSeconds} s, main thread busy ${figures.join("; ")}`);
}

// The drawing buffer of the canvas per canvas unit of the letterboxed picture.
const bufferPerUnit = (page) => page.evaluate((art) => {
  const c = document.getElementById("canvas");
  const r = c.getBoundingClientRect();
  return { perUnit: (c.width / r.width) * Math.min(r.width / art.w, r.height / art.h), w: c.width, h: c.height };
}, kArt);


// 2: the buffer at 3x, then a minute of autoplay's animation frames at 3x.
async function threeTimes({ browser, origin, shotDir, log, seconds }) {
  const context = await browser.newContext(phone(3));
  try {
    const page = await context.newPage();
    await page.goto(`${origin}/index.html?lang=en&autoplay=candy&games=3`);
    await page.waitForFunction(() => globalThis.Module && Module.firstFrameAt !== undefined, null,
                               { timeout: 60000, polling: 50 })
      .catch(() => { throw new Error("no frame was drawn within a minute"); });
    const buffer = await bufferPerUnit(page);
    if (buffer.perUnit > kMaxPerUnit + 0.01)
      throw new Error(`the canvas's buffer is ${buffer.w}x${buffer.h}: ${buffer.perUnit.toFixed(2)} pixels a canvas unit, ` +
                      `past the ${kMaxPerUnit} the art can use`);
    if (buffer.perUnit < kMaxPerUnit - 0.05)
      throw new Error(`the canvas's buffer is ${buffer.w}x${buffer.h}: ${buffer.perUnit.toFixed(2)} pixels a canvas unit, ` +
                      `blurred below the ${kMaxPerUnit} a 3x screen can show`);
    await page.waitForFunction(() => JSON.parse(Module.ccall("candy_state", "string", [], [])).screen === "candy",
                               null, { timeout: 120000, polling: 100 })
      .catch(() => { throw new Error("the self-playing game never opened the candy game"); });
    const deltas = await animationFrameDeltas(page, seconds * 1000);
    const sorted = [...deltas].sort((a, b) => a - b);
    const m = {
      canvas: `${buffer.w}x${buffer.h}`,
      raf_frames: deltas.length,
      raf_median_ms: +percentile(sorted, 0.5).toFixed(2),
      raf_p99_ms: +percentile(sorted, 0.99).toFixed(2),
      raf_over_33ms: deltas.filter((d) => d > 33).length,
      seconds,
    };
    writeFileSync(join(shotDir, "measures-3x.json"), JSON.stringify(m, null, 2) + "\n");
    log(`ok 3x pixels: canvas ${m.canvas} (${buffer.perUnit.toFixed(2)} a canvas unit); over ${seconds} s of autoplay ` +
        `${m.raf_frames} animation frames, median ${m.raf_median_ms} ms, 99th ${m.raf_p99_ms} ms, ` +
        `${m.raf_over_33ms} over 33 ms (${(100 * m.raf_over_33ms / m.raf_frames).toFixed(1)}%)`);
  } finally {
    await context.close();
  }
}

// 3: no WebGL at 3x: the picture must reach every edge of the letterbox, not a third of it.
async function noWebGl({ launch, origin, shotDir, log }) {
  const browser = await launch(["--disable-webgl", "--disable-3d-apis"]);
  try {
    const context = await browser.newContext(phone(3));
    const page = await context.newPage();
    await page.goto(`${origin}/index.html?lang=en&ads=none`);
    await waitScreen(page, "lobby", 60000);
    await page.waitForTimeout(1500);
    const webgl = await page.evaluate(() => !!document.createElement("canvas").getContext("webgl"));
    if (webgl) throw new Error("WebGL is still there: the check would prove nothing");
    await page.screenshot({ path: join(shotDir, "no-webgl-3x.png") });
    // The letterboxed picture's corners and middle, in the canvas's own buffer pixels.
    const dark = await page.evaluate((art) => {
      const c = document.getElementById("canvas");
      const ctx = c.getContext("2d");
      const scale = Math.min(c.width / art.w, c.height / art.h);
      const x0 = (c.width - art.w * scale) / 2, y0 = (c.height - art.h * scale) / 2;
      const out = [];
      for (const [u, v] of [[0.1, 0.1], [0.9, 0.1], [0.5, 0.5], [0.1, 0.9], [0.9, 0.9]]) {
        const x = Math.floor(x0 + u * art.w * scale), y = Math.floor(y0 + v * art.h * scale);
        const [r, g, b, a] = ctx.getImageData(x, y, 1, 1).data;
        if (a === 0 || r + g + b < 30) out.push(`(${u}, ${v}) at ${x},${y}`);
      }
      return { out, size: `${c.width}x${c.height}` };
    }, kArt);
    if (dark.out.length)
      throw new Error(`the 2D canvas (${dark.size}) is black at ${dark.out.join(", ")} of the picture`);
    log(`ok no WebGL at 3x: the 2D canvas (${dark.size}) shows the picture to every corner of the letterbox`);
  } finally {
    await browser.close();
  }
}

// Runs every check; each prints its "ok" or "FAILED" line. Returns the counts.
export async function frameChecks({ browser, launch, origin, shotDir, seconds = 60, idleSeconds = 20 }) {
  let passed = 0, failed = 0;
  const log = (line) => console.log(line);
  const args = { browser, launch, origin, shotDir, log, seconds, idleSeconds };
  for (const [name, check] of [["idle lobby", idleLobby], ["3x pixels", threeTimes], ["no WebGL at 3x", noWebGl]]) {
    try {
      await check(args);
      ++passed;
    } catch (e) {
      console.log(`FAILED ${name}: ${e.message}`);
      ++failed;
    }
  }
  return { passed, failed };
}
