// The game's own state as the page reports it, shared by the browser checks.

// The scenario driver's JSON state, parsed.
export function state(page) {
  return page.evaluate(() => JSON.parse(Module.ccall("candy_state", "string", [], [])));
}

// Waits until the game runs and shows this screen ("lobby", "candy", ...).
export async function waitScreen(page, screen, timeout = 60000) {
  await page.waitForFunction((want) => {
    if (!globalThis.Module || !Module.calledRun) return false;
    const s = JSON.parse(Module.ccall("candy_state", "string", [], []));
    return s && s.screen === want;
  }, screen, { timeout, polling: 100 });
}

// Runs one named check in a fresh context: prints "ok NAME: how" or "FAILED NAME: why" with
// the page's last console lines, and says whether it passed. `init` scripts run before the
// page's own.
export async function runCheck(browser, name, options, body, init = []) {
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
