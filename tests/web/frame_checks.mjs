// The page's cost in frames, run by run.mjs:
//  - an idle lobby (its opening ad closed) draws nothing and costs the page's main thread
//    little, at 1x and 3x pixels, measured by Chromium's own task metrics against a blank
//    page; a tap still reaches it at once;
//  - at 3x the canvas's drawing buffer is capped where the art gains nothing, and a minute of
//    a self-playing game is measured at 3x beside a bare canvas of the same buffer size that
//    only clears each frame (canvas-probe.html): the probe's figures are what this machine's
//    browser can show at all, the difference is the page's (figures in measures-3x.json, not
//    pass or fail: they depend on the machine and its load, recorded beside them);
//  - without WebGL, at 3x, the 2D fallback fills the whole letterbox.
// Pictures: idle-lobby-3x.png, candy-3x.png, no-webgl-3x.png.
import { writeFileSync } from "node:fs";
import { cpus, loadavg } from "node:os";
import { join } from "node:path";
import { animationFrameDeltas, percentile, waitScreen } from "./page_state.mjs";

// Buffer pixels per canvas unit at most (the engine's cap), and the 640x960 canvas.
const kMaxPerUnit = 1.25;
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


// Animation frames' median, 99th and share over 33 ms, as the figures name them.
function frameFigures(deltas) {
  const sorted = [...deltas].sort((a, b) => a - b);
  const over = deltas.filter((d) => d > 33).length;
  return { frames: deltas.length, median_ms: +percentile(sorted, 0.5).toFixed(2), p99_ms: +percentile(sorted, 0.99).toFixed(2),
           over_33ms: over, over_33ms_percent: +(100 * over / Math.max(1, deltas.length)).toFixed(2) };
}

// The bare canvas at the game's buffer size, for `seconds`.
async function probeFrames(browser, origin, buffer, seconds) {
  const context = await browser.newContext(phone(3));
  try {
    const page = await context.newPage();
    await page.goto(`${origin}/canvas-probe.html?ratio=${buffer.w / 390}`);
    await page.waitForFunction(() => globalThis.probe, null, { timeout: 10000 });
    const probe = await page.evaluate(() => globalThis.probe);
    if (Math.abs(probe.width - buffer.w) > 1 || Math.abs(probe.height - buffer.h) > 1)
      throw new Error(`the probe's canvas is ${probe.width}x${probe.height}, not the game's ${buffer.w}x${buffer.h}`);
    await page.waitForTimeout(500);
    return { canvas: `${probe.width}x${probe.height}`, ...frameFigures(await animationFrameDeltas(page, seconds * 1000)) };
  } finally {
    await context.close();
  }
}

const load = () => loadavg().map((l) => +l.toFixed(2));

// 2: the buffer at 3x, then a minute of autoplay's animation frames at 3x, and the probe's.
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
    const loadBefore = load();
    const framesBefore = (await frames(page)).all_frames;
    const game = frameFigures(await animationFrameDeltas(page, seconds * 1000));
    const own = await page.evaluate((first) => JSON.parse(Module.ccall("candy_frames", "string", ["number"], [first])),
                                    framesBefore);
    if (own.frames === 0) throw new Error("the game made no frame during the measure");
    await page.screenshot({ path: join(shotDir, "candy-3x.png") });
    await context.close();
    // A quarter of the game's time is enough to see the probe's steady rate.
    const probeSeconds = Math.max(5, Math.round(seconds / 4));
    const probe = await probeFrames(browser, origin, buffer, probeSeconds);
    const m = {
      canvas: `${buffer.w}x${buffer.h}`,
      buffer_per_canvas_unit: +buffer.perUnit.toFixed(3),
      raf_frames: game.frames,
      raf_median_ms: game.median_ms,
      raf_p99_ms: game.p99_ms,
      raf_over_33ms: game.over_33ms,
      raf_over_33ms_percent: game.over_33ms_percent,
      game_own_median_ms: +own.median_ms.toFixed(2),
      game_own_p99_ms: +own.p99_ms.toFixed(2),
      seconds,
      probe: { ...probe, seconds: probeSeconds },
      machine: { cores: cpus().length, load_before: loadBefore, load_after: load() },
    };
    writeFileSync(join(shotDir, "measures-3x.json"), JSON.stringify(m, null, 2) + "\n");
    log(`ok 3x pixels: canvas ${m.canvas} (${buffer.perUnit.toFixed(2)} a canvas unit); over ${seconds} s of autoplay ` +
        `${m.raf_frames} animation frames, median ${m.raf_median_ms} ms, 99th ${m.raf_p99_ms} ms, ` +
        `${m.raf_over_33ms} over 33 ms (${m.raf_over_33ms_percent}%), the game's own work median ${m.game_own_median_ms} ms; ` +
        `a bare canvas of that size clearing each frame: median ${probe.median_ms} ms, ${probe.over_33ms_percent}% over 33 ms ` +
        `over ${probeSeconds} s; load ${m.machine.load_before.join(" ")} on ${m.machine.cores} cores`);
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
