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
export { serve } from "../../scripts/web_serve.mjs";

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
