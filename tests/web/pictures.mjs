// The cross-build picture test: each scenario under pictures/ is played by the
// desktop's headless runner with its software renderer and by the web build's
// runner in Chromium; every `screenshot` frame of the two must match pixel by
// pixel within a small tolerance. A frame that does not is saved with both
// pictures and their difference in build/web-pictures/.
// Usage: node pictures.mjs [SCENARIO.txt ...]
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { fileURLToPath } from "node:url";
import { assert, checker, openScenarioPage, runWebScenario } from "./lib.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const top = path.resolve(here, "../..");
const desktop = process.env.TILEFALL_DESKTOP || path.join(top, "build/release/src/app/tilefall");
const out = path.join(top, "build/web-pictures");
// A channel may differ by this much anywhere (the two blend, filter and round
// differently), and edges may lie a pixel apart ...
const kChannelTolerance = 40;
// ... and beyond that on this share of a frame's pixels: text, which the two lay
// out with the same fonts but their own rasterizers (the desktop's hinted at whole
// point sizes), comes out a pixel or two wider or narrower ...
const kDifferingShare = 0.03;
// ... but never on nearly all of a square of 16 x 16 pixels: a patch of wrong colour
// (a panel, a button, a picture) fails however small its share of the frame.
const kTile = 16, kTileShare = 0.9;

const scenarios = process.argv.length > 2 ? process.argv.slice(2).map((f) => path.resolve(f))
  : fs.readdirSync(path.join(here, "pictures")).filter((f) => f.endsWith(".txt")).sort()
      .map((f) => path.join(here, "pictures", f));

fs.rmSync(out, { recursive: true, force: true });
fs.mkdirSync(out, { recursive: true });
const work = fs.mkdtempSync(path.join(os.tmpdir(), "tilefall-pictures-"));

const { server, browser, page } = await openScenarioPage(top);
const tests = checker();

// The difference of two PNG pictures (data URLs), measured in the page.
async function compare(desktopUrl, webUrl) {
  return page.evaluate(async ([a, b, tolerance, tile, tileShare]) => {
    const load = (url) => new Promise((resolve, reject) => {
      const img = new Image(); img.onload = () => resolve(img); img.onerror = reject; img.src = url;
    });
    const [ia, ib] = [await load(a), await load(b)];
    if (ia.width !== ib.width || ia.height !== ib.height)
      return { size: `${ia.width}x${ia.height} against ${ib.width}x${ib.height}` };
    const pixels = (img) => {
      const c = document.createElement("canvas"); c.width = img.width; c.height = img.height;
      const x = c.getContext("2d"); x.drawImage(img, 0, 0); return x.getImageData(0, 0, c.width, c.height);
    };
    const pa = pixels(ia).data, pb = pixels(ib).data, w = ia.width, h = ia.height;
    const channel = (p, q, i, j) => Math.max(Math.abs(p[i] - q[j]), Math.abs(p[i + 1] - q[j + 1]), Math.abs(p[i + 2] - q[j + 2]));
    // The nearest colour to pixel (x, y) of p within one pixel of it in q.
    const nearest = (p, q, x, y) => {
      let best = 255;
      for (let dy = -1; dy <= 1; dy++)
        for (let dx = -1; dx <= 1; dx++) {
          const nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          best = Math.min(best, channel(p, q, (y * w + x) * 4, (ny * w + nx) * 4));
        }
      return best;
    };
    const diff = new ImageData(w, h);
    const tilesAcross = Math.ceil(w / tile), tileOver = new Array(tilesAcross * Math.ceil(h / tile)).fill(0);
    let over = 0, worst = 0;
    for (let y = 0; y < h; y++)
      for (let x = 0; x < w; x++) {
        const i = (y * w + x) * 4;
        // Beyond the tolerance only where neither picture has the other's colour
        // within a pixel: edges placed half a pixel apart do not count.
        const d = channel(pa, pb, i, i) <= tolerance ? 0 : Math.max(nearest(pa, pb, x, y), nearest(pb, pa, x, y));
        worst = Math.max(worst, d);
        const bad = d > tolerance;
        if (bad) { over++; tileOver[Math.floor(y / tile) * tilesAcross + Math.floor(x / tile)]++; }
        // The difference: red where a pixel is beyond the tolerance, else a dim copy.
        diff.data[i] = bad ? 255 : pa[i] >> 2; diff.data[i + 1] = bad ? 0 : pa[i + 1] >> 2;
        diff.data[i + 2] = bad ? 0 : pa[i + 2] >> 2; diff.data[i + 3] = 255;
      }
    const c = document.createElement("canvas"); c.width = ia.width; c.height = ia.height;
    c.getContext("2d").putImageData(diff, 0, 0);
    let patches = 0;
    for (let t = 0; t < tileOver.length; t++) {
      const tw = Math.min(tile, w - (t % tilesAcross) * tile), th = Math.min(tile, h - Math.floor(t / tilesAcross) * tile);
      if (tileOver[t] >= tileShare * tw * th) patches++;
    }
    return { share: over / (w * h), patches, worst, diff: c.toDataURL("image/png") };
  }, [desktopUrl, webUrl, kChannelTolerance, kTile, kTileShare]);
}

const dataUrl = (file) => "data:image/png;base64," + fs.readFileSync(file).toString("base64");
const save = (file, url) => fs.writeFileSync(file, Buffer.from(url.split(",")[1], "base64"));

for (const scenario of scenarios) {
  const base = path.basename(scenario, ".txt");
  const text = fs.readFileSync(scenario, "utf8");
  const desktopDir = path.join(work, base);
  fs.mkdirSync(desktopDir, { recursive: true });
  let names = [];
  await tests.check(`${base}: both builds play it`, async () => {
    const forDesktop = path.join(work, base + ".txt");
    fs.writeFileSync(forDesktop, text.replaceAll("@/", desktopDir + "/"));
    execFileSync(desktop, ["--headless", "--draw", "--scenario", forDesktop], { stdio: ["ignore", "ignore", "inherit"] });
    const result = await runWebScenario(page, text.replaceAll("@/", ""));
    assert(result && result.code === 0, `the web run ended with ${result && result.code}: ${result && result.errors}`);
    names = [...text.matchAll(/^screenshot @\/(\S+)$/gm)].map((m) => m[1]);
    assert(names.length > 0, "the scenario takes no pictures");
  });
  const pictures = await page.evaluate(() => window.tilefallPictures || {});
  for (const name of names) {
    await tests.check(`${base}: ${name} matches`, async () => {
      assert(pictures[name], "the web run kept no picture");
      const desktopPng = path.join(desktopDir, name);
      const r = await compare(dataUrl(desktopPng), pictures[name]);
      const stem = path.join(out, `${base}-${name.replace(/\.png$/, "")}`);
      const keep = () => {
        fs.copyFileSync(desktopPng, stem + "-desktop.png");
        save(stem + "-web.png", pictures[name]);
        if (r.diff) save(stem + "-diff.png", r.diff);
      };
      if (process.env.TILEFALL_KEEP_PICTURES) keep();
      if (r.size) { keep(); throw new Error(`sizes differ: ${r.size}`); }
      const summary = `${(r.share * 100).toFixed(2)} % of pixels beyond ${kChannelTolerance}, ` +
                      `${r.patches} patches of ${kTile} x ${kTile} mostly beyond, worst ${r.worst}`;
      if (r.share > kDifferingShare || r.patches > 0) { keep(); throw new Error(`${summary}; see ${stem}-{desktop,web,diff}.png`); }
      console.log(`     ${summary}`);
    });
  }
}

await browser.close();
server.close();
fs.rmSync(work, { recursive: true, force: true });
console.log(tests.failures ? `picture tests: ${tests.failures} failed` : "picture tests: all passed");
process.exit(tests.failures ? 1 : 0);
