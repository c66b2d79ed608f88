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
