// Recordings cross builds: the same rules give the same game in the page and on the desktop.
//  - a whole game of each kind recorded by the desktop build, played by itself, replays in
//    the page (?replay=) to the recording's end hash;
//  - a whole candy game recorded in the page (?script= with ?record=) replays on the desktop
//    to the page recording's end hash.
// Run by run.mjs in the same browser, on a server of its own that serves the recordings.
import { execFile } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { inSlot } from "./page_state.mjs";
import { serve } from "./serve.mjs";

// A program's exit status and output, run beside the other checks' pages (not blocking them).
function program(file, args, timeout = 120000) {
  return new Promise((ok) => {
    execFile(file, args, { encoding: "utf8", timeout, maxBuffer: 64 << 20 }, (error, stdout, stderr) =>
      ok({ status: error ? (typeof error.code === "number" ? error.code : -1) : 0, stdout, stderr, error }));
  });
}

// The frame count and end hash a recording claims.
function endOf(text) {
  const m = /^end ([0-9]+) ([0-9a-f]{16})$/m.exec(text);
  if (!m) throw new Error("the recording has no end line");
  return { frames: Number(m[1]), hash: m[2] };
}

async function inPage(browser, url, exitKey) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 } });
  const page = await context.newPage();
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  page.on("pageerror", (e) => lines.push(String(e)));
  try {
    await page.goto(url);
    await page.waitForFunction((key) => globalThis.Module && Module[key] !== undefined, exitKey,
                               { timeout: 180000, polling: 100 });
    const rc = await page.evaluate((key) => Module[key], exitKey);
    return { context, page, lines, rc };
  } catch (e) {
    await context.close();
    throw e;
  }
}

async function desktopToPage(browser, origin, desktopGame, scratch, game) {
  const name = `desktop-${game}.rec`;
  const data = join(scratch, `data-${game}`);
  const recorded = await program(desktopGame, ["--headless", "--autoplay", game, "--lang", "en", "--ads", "flaky",
                                                "--data-dir", data, "--screenshot", join(data, "result.png"),
                                                "--record", join(scratch, name)]);
  if (recorded.status !== 0) throw new Error(`the desktop's ${game} game ended ${recorded.status}: ${recorded.error?.message}`);
  const end = endOf(readFileSync(join(scratch, name), "utf8"));
  const run = await inPage(browser, `${origin}/index.html?replay=${name}`, "replayExit");
  try {
    const want = `replay matches /replays/${name}: ${end.frames} frames, state ${end.hash}`;
    if (run.rc !== 0 || !run.lines.includes(want))
      throw new Error(`the page's replay of the desktop's ${game} game ended ${run.rc}: ` +
                      run.lines.slice(-3).join(" | "));
    return `${game} game, ${end.frames} frames, state ${end.hash}`;
  } finally {
    await run.context.close();
  }
}

async function pageToDesktop(browser, origin, desktopGame, scratch) {
  const name = "page-candy.rec";
  const run = await inPage(browser, `${origin}/index.html?script=whole-candy-game.txt&record=${name}`, "scriptExit");
  let text;
  try {
    if (run.rc !== 0) throw new Error(`the page's script ended ${run.rc}: ${run.lines.slice(-3).join(" | ")}`);
    text = await run.page.evaluate((file) => Module.FS.readFile(file, { encoding: "utf8" }), `/recordings/${name}`);
  } finally {
    await run.context.close();
  }
  const file = join(scratch, name);
  writeFileSync(file, text);
  const end = endOf(text);
  const desktop = await program(desktopGame, ["--headless", "--replay", file]);
  const want = `replay matches ${file}: ${end.frames} frames, state ${end.hash}`;
  if (desktop.status !== 0 || !desktop.stdout.split("\n").includes(want))
    throw new Error(`the desktop's replay of the page's candy game ended ${desktop.status}: ` +
                    (desktop.stderr || desktop.stdout).trim().split("\n").slice(-2).join(" | "));
  return `candy game, ${end.frames} frames, state ${end.hash}`;
}

export async function replayChecks({ browser, pageDir, fixtures, desktopGame }) {
  let passed = 0, failed = 0;
  const check = async (name, body) => {
    try {
      console.log(`ok ${name}: ${await body()}`);
      ++passed;
    } catch (e) {
      console.log(`FAILED ${name}: ${e.message}`);
      ++failed;
    }
  };
  if (!desktopGame) {
    console.log("FAILED replays across builds: no desktop game to compare with");
    return { passed, failed: 1 };
  }
  const scratch = mkdtempSync(join(tmpdir(), "candy-web-replay-"));
  const server = await serve([pageDir, fixtures, scratch], 0);
  const origin = `http://127.0.0.1:${server.address().port}`;
  try {
    // Side by side, each holding one of the page checks' slots.
    await Promise.all([
      ...["candy", "score"].map((game) => check(`desktop recording replayed in the page (${game})`,
        () => inSlot(() => desktopToPage(browser, origin, desktopGame, scratch, game)))),
      check("page recording replayed on the desktop", () => inSlot(() => pageToDesktop(browser, origin, desktopGame, scratch))),
    ]);
  } finally {
    server.close();
    rmSync(scratch, { recursive: true, force: true });
  }
  return { passed, failed };
}
