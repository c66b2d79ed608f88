// A static file server for the page on 127.0.0.1, as a good static host would serve it: no
// cross-origin-isolation headers; the build's Brotli or gzip copy of a file (index.wasm.br
// beside index.wasm) sent with Content-Encoding when the browser takes it; an ETag, so a
// file the browser holds costs a 304; and Cache-Control that makes the browser ask again
// each time (the names carry no build: the page's worker keeps the builds apart).
// Exported for the browser test, which serves its fixtures beside the page (`roots` are
// tried in order, or a function giving them); run alone it serves process.argv[2] on the
// port in process.argv[3] (0: any free one; HOST to listen elsewhere) until stopped.
import { createHash } from "node:crypto";
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { pathToFileURL } from "node:url";

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".txt": "text/plain; charset=utf-8", ".json": "application/json",
  ".png": "image/png", ".webmanifest": "application/manifest+json",
};

// The encodings the browser accepts, by the Accept-Encoding header (q=0 refuses one).
function accepted(header) {
  const out = new Set();
  for (const part of String(header ?? "").split(",")) {
    const [name, ...params] = part.trim().toLowerCase().split(";");
    const q = params.map((p) => p.trim()).find((p) => p.startsWith("q="));
    if (name && !(q && Number(q.slice(2)) === 0)) out.add(name);
  }
  return out;
}

// Reads cost a stat per request and a read per change: the build's files are large.
const bodies = new Map();
async function load(file) {
  const info = await stat(file);
  if (!info.isFile()) throw new Error("not a file");
  const known = bodies.get(file);
  if (known && known.mtimeMs === info.mtimeMs && known.size === info.size) return known;
  const body = await readFile(file);
  const entry = { body, mtimeMs: info.mtimeMs, size: info.size,
                  etag: '"' + createHash("sha256").update(body).digest("base64url").slice(0, 22) + '"' };
  bodies.set(file, entry);
  return entry;
}

// The request handler alone, for a test's own server.
export function files(roots) {
  // A function is asked per request: a test can switch the build it serves.
  const fixed = typeof roots === "function" ? null : [roots].flat().map((r) => resolve(r));
  return async (req, res) => {
    const bases = fixed ?? [roots()].flat().map((r) => resolve(r));
    if (req.method !== "GET" && req.method !== "HEAD") {
      res.writeHead(405, { Allow: "GET, HEAD" }).end();
      return;
    }
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, "http://x").pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    const wants = accepted(req.headers["accept-encoding"]);
    for (const base of bases) {
      const file = normalize(join(base, path.endsWith("/") ? path + "index.html" : path));
      if (file !== base && !file.startsWith(base + sep)) {
        res.writeHead(403).end();
        return;
      }
      let plain;
      try {
        plain = await load(file);
      } catch {
        continue;  // the next root
      }
      // A copy is used only when it is as new as its file (a copy left from an older build
      // would send that build).
      let chosen = plain, encoding = null;
      for (const [name, suffix] of [["br", ".br"], ["gzip", ".gz"]]) {
        if (!wants.has(name)) continue;
        try {
          const copy = await load(file + suffix);
          if (copy.mtimeMs < plain.mtimeMs) continue;
          chosen = copy;
          encoding = name;
          break;
        } catch { /* no such copy */ }
      }
      const etag = encoding ? chosen.etag.slice(0, -1) + "-" + encoding + '"' : chosen.etag;
      const headers = {
        "Content-Type": types[extname(file)] ?? "application/octet-stream",
        "Cache-Control": "no-cache",
        ETag: etag,
        Vary: "Accept-Encoding",
      };
      if (String(req.headers["if-none-match"] ?? "").split(/\s*,\s*/).includes(etag)) {
        res.writeHead(304, headers).end();
        return;
      }
      if (encoding) headers["Content-Encoding"] = encoding;
      headers["Content-Length"] = chosen.body.length;
      res.writeHead(200, headers);
      res.end(req.method === "HEAD" ? undefined : chosen.body);
      return;
    }
    res.writeHead(404).end("not found");
  };
}

export function serve(roots, port = 0, host = "127.0.0.1") {
  const server = createServer(files(roots));
  return new Promise((ok, fail) => {
    server.once("error", fail);
    server.listen(port, host, () => ok(server));
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const server = await serve(process.argv[2] ?? ".", Number(process.argv[3] ?? 8080), process.env.HOST ?? "127.0.0.1");
  const { address, port } = server.address();
  console.log(`serving ${process.argv[2] ?? "."} on http://${address}:${port}/`);
}
