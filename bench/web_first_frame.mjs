// Time from navigation to the first drawn title frame of the web build, in headless
// Chromium with a phone's viewport, over several cold starts (a fresh profile each).
// Usage: node bench/web_first_frame.mjs [RUNS]   (after scripts/web.sh --build-only;
// playwright-core comes from tests/web: cd tests/web && npm ci)
import { createRequire } from "node:module";
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, "../tests/web/package.json"));
const { chromium } = require("playwright-core");
const root = path.resolve(here, "../build/web");
const runs = Number(process.argv[2] || 7);
const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".png": "image/png",
                ".ttf": "font/ttf", ".webmanifest": "application/manifest+json" };

const server = http.createServer((req, res) => {
  let file = path.join(root, new URL(req.url, "http://x").pathname);
  if (!file.startsWith(root)) { res.writeHead(403); res.end(); return; }
  if (fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, "index.html");
  fs.readFile(file, (err, data) => {
    if (err) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream" });
    res.end(data);
  });
});
await new Promise((r) => server.listen(0, "127.0.0.1", r));
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const exe = process.env.TILEFALL_CHROMIUM || execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
const times = [];
for (let i = 0; i < runs; i++) {
  const browser = await chromium.launch({ executablePath: exe, headless: true,
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync"] });
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                                             isMobile: true, hasTouch: true, serviceWorkers: "block" });
  const page = await context.newPage();
  await page.goto(url, { waitUntil: "commit" });
  await page.waitForFunction(() => window.tilefallFirstFrameMs !== undefined, null, { timeout: 30000, polling: 10 });
  times.push(await page.evaluate(() => window.tilefallFirstFrameMs));
  await browser.close();
}
server.close();
times.sort((a, b) => a - b);
const median = times[Math.floor(times.length / 2)];
console.log(`navigation -> first drawn title frame: median ${median.toFixed(0)} ms over ${runs} cold starts ` +
            `(min ${times[0].toFixed(0)}, max ${times[times.length - 1].toFixed(0)})`);
