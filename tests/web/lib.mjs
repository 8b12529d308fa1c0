// What the browser tests share: a static server for a build folder, the Chromium
// to run, and the check-and-report loop.
import path from "node:path";
import { execFileSync } from "node:child_process";

export function findChromium() {
  if (process.env.TILEFALL_CHROMIUM) return process.env.TILEFALL_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try { return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim(); } catch (_) {}
  }
  throw new Error("no Chromium on PATH (set TILEFALL_CHROMIUM)");
}

// The server of scripts/web.sh: pre-compressed NAME.gz with "Content-Encoding: gzip".
import { serve } from "../../scripts/web_serve.mjs";
export { serve };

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
