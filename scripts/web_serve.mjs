// A static server for the web build on 127.0.0.1: a request for NAME is answered
// with the pre-compressed NAME.gz and "Content-Encoding: gzip" when the client
// accepts gzip and that file exists, so the page travels compressed without the
// server compressing anything. Used by scripts/web.sh, the browser tests and bench/.
// Usage: node scripts/web_serve.mjs FOLDER [PORT]
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const TYPES = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
                ".png": "image/png", ".ttf": "font/ttf", ".webmanifest": "application/manifest+json",
                ".txt": "text/plain; charset=utf-8" };

// Serves root on 127.0.0.1 at port (0: a free one); resolves to the listening server.
export function serve(root, port = 0) {
  root = path.resolve(root);
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://x");
    let file;
    try { file = path.join(root, decodeURIComponent(url.pathname)); } catch (_) { res.writeHead(400); res.end(); return; }
    if (file !== root && !file.startsWith(root + path.sep)) { res.writeHead(403); res.end(); return; }
    if (fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, "index.html");
    const headers = { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream", "Vary": "Accept-Encoding" };
    let body = file;
    if (/\bgzip\b/.test(req.headers["accept-encoding"] || "") && fs.existsSync(file + ".gz")) {
      body = file + ".gz";
      headers["Content-Encoding"] = "gzip";
    }
    fs.readFile(body, (err, data) => {
      if (err) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, headers);
      res.end(req.method === "HEAD" ? undefined : data);
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => resolve(server));
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder, port] = process.argv.slice(2);
  if (!folder || !fs.existsSync(folder)) {
    console.error("usage: node scripts/web_serve.mjs FOLDER [PORT] (the folder must exist)");
    process.exit(2);
  }
  const server = await serve(folder, Number(port || 8080));
  console.log(`serving ${folder} on http://127.0.0.1:${server.address().port}/ (pre-compressed .gz where there is one)`);
}
