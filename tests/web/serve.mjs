// A static file server for the page on 127.0.0.1, as any static host would serve it: no
// cross-origin-isolation headers. Exported for the browser test, which serves its fixtures
// beside the page (`roots` are tried in order); run alone it serves process.argv[2] on the
// port in process.argv[3] (0: any free one) until stopped.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { pathToFileURL } from "node:url";

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".txt": "text/plain; charset=utf-8", ".json": "application/json",
  ".png": "image/png",
};

export function serve(roots, port = 0) {
  const bases = [roots].flat().map((r) => resolve(r));
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url, "http://x").pathname);
    for (const base of bases) {
      const file = normalize(join(base, path === "/" ? "index.html" : path));
      if (file !== base && !file.startsWith(base + sep)) {
        res.writeHead(403).end();
        return;
      }
      try {
        const body = await readFile(file);
        res.writeHead(200, { "Content-Type": types[extname(file)] ?? "application/octet-stream",
                             "Content-Length": body.length });
        res.end(body);
        return;
      } catch { /* the next root */ }
    }
    res.writeHead(404).end("not found");
  });
  return new Promise((ok, fail) => {
    server.once("error", fail);
    server.listen(port, "127.0.0.1", () => ok(server));
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const server = await serve(process.argv[2] ?? ".", Number(process.argv[3] ?? 8080));
  console.log(`serving ${process.argv[2] ?? "."} on http://127.0.0.1:${server.address().port}/`);
}
