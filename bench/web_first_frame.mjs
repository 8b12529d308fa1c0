// The web build's start in headless Chromium with a phone's viewport (390 x 844,
// device scale 3, touch), over several cold starts (a fresh profile each), served
// as scripts/web.sh serves it (pre-compressed .gz files): time from navigation to
// the first drawn title frame, bytes transferred, the cumulative layout shift of
// the first 5 s, and the main thread's task time over 10 s of the idle title.
// Usage: node bench/web_first_frame.mjs [RUNS] [--throttle]   (after scripts/web.sh
// --build-only; playwright-core comes from tests/web: cd tests/web && npm ci).
// --throttle: CPU 4x slower and a 9 Mbit/s link with 150 ms of latency.
import { createRequire } from "node:module";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { fileURLToPath } from "node:url";
import { serve } from "../scripts/web_serve.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, "../tests/web/package.json"));
const { chromium } = require("playwright-core");
const root = path.resolve(here, "../build/web");
const runs = Number(process.argv.slice(2).find((a) => /^\d+$/.test(a)) || 7);
const throttle = process.argv.includes("--throttle");

const server = await serve(root);
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const exe = process.env.TILEFALL_CHROMIUM || execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const results = [];
for (let i = 0; i < runs; i++) {
  const browser = await chromium.launch({ executablePath: exe, headless: true,
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync"] });
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                                             isMobile: true, hasTouch: true, serviceWorkers: "block" });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Performance.enable");
  await cdp.send("Network.enable");
  if (throttle) {
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
    await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 150,
      downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8 });
  }
  let bytes = 0;
  cdp.on("Network.loadingFinished", (e) => { bytes += e.encodedDataLength; });
  await page.addInitScript(() => {
    window.tilefallShift = 0;
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) if (!e.hadRecentInput) window.tilefallShift += e.value;
    }).observe({ type: "layout-shift", buffered: true });
  });
  await page.goto(url, { waitUntil: "commit" });
  await page.waitForFunction(() => window.tilefallFirstFrameMs !== undefined, null, { timeout: 60000, polling: 10 });
  const first = await page.evaluate(() => window.tilefallFirstFrameMs);
  await page.waitForTimeout(5000);
  const shift = await page.evaluate(() => window.tilefallShift);
  const task = async () => (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  const t0 = await task();
  await page.waitForTimeout(10000);
  const idle = (await task()) - t0;
  results.push({ first, bytes, shift, idle });
  console.log(`run ${i + 1}: first frame ${first.toFixed(0)} ms, ${bytes} B transferred, layout shift ${shift.toFixed(3)}, ` +
              `idle main thread ${idle.toFixed(3)} s over 10 s`);
  await browser.close();
}
server.close();
const firsts = results.map((r) => r.first);
console.log(`navigation -> first drawn title frame${throttle ? " (CPU 4x, 9 Mbit/s, 150 ms)" : ""}: median ` +
            `${median(firsts).toFixed(0)} ms over ${runs} cold starts (min ${Math.min(...firsts).toFixed(0)}, ` +
            `max ${Math.max(...firsts).toFixed(0)}); transferred ${median(results.map((r) => r.bytes))} B; layout shift ` +
            `${median(results.map((r) => r.shift)).toFixed(3)}; idle main thread ${median(results.map((r) => r.idle)).toFixed(3)} s over 10 s`);
