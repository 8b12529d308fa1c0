// What the browser tests share: a static server for a build folder, the Chromium
// to run, and the check-and-report loop.
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import { execFileSync } from "node:child_process";

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".png": "image/png",
                ".ttf": "font/ttf", ".webmanifest": "application/manifest+json" };

export function findChromium() {
  if (process.env.TILEFALL_CHROMIUM) return process.env.TILEFALL_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try { return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim(); } catch (_) {}
  }
  throw new Error("no Chromium on PATH (set TILEFALL_CHROMIUM)");
}

// Serves root on 127.0.0.1 (a free port); a request for NAME is answered with
// NAME.gz and "Content-Encoding: gzip" when the client accepts it and that file exists.
export function serve(root) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://x");
    let file = path.join(root, decodeURIComponent(url.pathname));
    if (!file.startsWith(root)) { res.writeHead(403); res.end(); return; }
    if (fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, "index.html");
    const headers = { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream" };
    let body = file;
    if (/\bgzip\b/.test(req.headers["accept-encoding"] || "") && fs.existsSync(file + ".gz")) {
      body = file + ".gz";
      headers["Content-Encoding"] = "gzip";
    }
    fs.readFile(body, (err, data) => {
      if (err) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, headers);
      res.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// The web build under test: build/web, or the folder TILEFALL_WEB names (the
// checked build, build/web-san); its scenario page is the folder with -test.
export function webBuild(top) {
  return path.resolve(top, process.env.TILEFALL_WEB || "build/web");
}

export const chromiumFlags = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                              "--disable-component-update", "--disable-sync"];

export function assert(cond, message) { if (!cond) throw new Error(message); }

// Runs fn as one named check; a failure is counted and reported, the run goes on.
export function checker(onFailure = async () => {}) {
  const state = { failures: 0 };
  state.check = async (name, fn) => {
    const started = Date.now();
    try { await fn(); console.log(`ok   ${name} (${Date.now() - started} ms)`); }
    catch (e) {
      state.failures++;
      console.log(`FAIL ${name}: ${e.message}`);
      await onFailure();
    }
  };
  return state;
}

// The scenario runner's page of the web build (build/web-test), loaded in a fresh
// Chromium: the cross-build tests run scenarios in it.
export async function openScenarioPage(top) {
  const { chromium } = await import("playwright-core");
  const server = await serve(webBuild(top) + "-test");
  const browser = await chromium.launch({ executablePath: findChromium(), headless: true, args: chromiumFlags });
  const page = await browser.newPage({ viewport: { width: 600, height: 1000 }, deviceScaleFactor: 1 });
  page.on("pageerror", (e) => console.log("page error:", e.message));
  await page.goto(`http://127.0.0.1:${server.address().port}/scenario.html`);
  await page.waitForFunction(() => window.tilefallReady === true, null, { timeout: 30000 });
  return { server, browser, page };
}

// Plays a scenario's text in that page: { code, trace, errors }; its pictures are
// left in window.tilefallPictures.
export function runWebScenario(page, text) {
  return page.evaluate((t) => {
    window.tilefallPictures = {};
    Module.ccall("tf_web_run_scenario", "number", ["string"], [t]);
    return window.tilefallScenarioResult;
  }, text);
}
