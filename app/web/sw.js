// The page's worker: it keeps every file of one build in a cache of that build's own name,
// so the game starts and plays with no network after its first visit. A new build's worker
// fills its own cache beside the old one and waits; it takes over on the next visit, once
// no page of the old build is open, then deletes the old cache. Pages are served wholly by
// the worker that was in charge when they opened, so one build's files never meet
// another's. The saves live in IndexedDB, which this worker never touches.
const BUILD = "@BUILD@";
// Every file of the build: its address beside this worker, size and SHA-256 (hex).
const FILES = [/*@FILES@*/];
const PREFIX = "candy-pinball-";
const CACHE = PREFIX + BUILD;
const scope = new URL("./", self.location).href;
const scopePath = new URL(scope).pathname;

const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, "0")).join("");

// A file as this build has it, or an error: a server half-way through a new upload could
// hand over another build's copy, which must never be kept under this build's name.
async function fetchChecked(file) {
  const response = await fetch(new URL(file.url, scope), { cache: "no-cache" });
  if (!response.ok) throw new Error(`${file.url}: HTTP ${response.status}`);
  const body = await response.arrayBuffer();
  const digest = hex(await crypto.subtle.digest("SHA-256", body));
  if (body.byteLength !== file.size || digest !== file.sha256)
    throw new Error(`${file.url} is not this build's copy (${body.byteLength} bytes)`);
  const type = response.headers.get("Content-Type") ?? "application/octet-stream";
  return new Response(body, { headers: { "Content-Type": type, "Content-Length": String(body.byteLength) } });
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const responses = await Promise.all(FILES.map(fetchChecked));
    const cache = await caches.open(CACHE);
    await Promise.all(FILES.map((file, i) => cache.put(new URL(file.url, scope).href, responses[i])));
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
  })());
});

// The build's files from its cache; the page's own address (with any query) is its
// index.html. Anything else (a scenario file, another site) goes to the network.
const own = new Set(FILES.map((f) => new URL(f.url, scope).href));
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  url.hash = "";
  let key = null;
  if (request.mode === "navigate" && url.origin === self.location.origin &&
      (url.pathname === scopePath || url.pathname === scopePath + "index.html"))
    key = new URL("index.html", scope).href;
  else if (!url.search && own.has(url.href))
    key = url.href;
  if (!key) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(key);
    return hit ?? fetch(request);
  })());
});

// For the page's checks: which build this worker serves.
self.addEventListener("message", (event) => {
  if (event.data === "build") event.source?.postMessage({ build: BUILD });
});
