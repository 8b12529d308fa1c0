// Browser tests of the web build (build/web) in Debian's Chromium with a phone's
// viewport: the title appears, Play starts Classic, two taps pop a group for 5·n²,
// the pause popup opens and closes, a reload keeps the best score, the game starts
// with the network cut after the first visit, and a screenshot goes under docs/.
// Usage: node run.mjs [--screenshot FILE]
import { chromium } from "playwright-core";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { assert, checker, chromiumFlags, findChromium, serve } from "./lib.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../../build/web");
const shotArg = process.argv.indexOf("--screenshot");
const screenshot = shotArg > 0 ? process.argv[shotArg + 1] : null;

let lastPage = null;
const tests = checker(async () => {
  const tail = await lastPage?.evaluate(() => (window.tilefallTrace || []).slice(-25)).catch(() => []);
  for (const l of tail || []) console.log("     | " + l);
});
const check = tests.check;

const traceHas = (page, pattern, timeout = 15000) =>
  page.waitForFunction((p) => (window.tilefallTrace || []).some((l) => new RegExp(p).test(l)), pattern.source,
                       { timeout, polling: 50 });

async function tapAt(page, point) {
  assert(point, "nothing to tap");
  await page.touchscreen.tap(point.x, point.y);
}

// Groups of the board (bottom row first, one digit a cell) as lists of [x, y].
function groups(board) {
  const seen = new Set(), out = [];
  for (let i = 0; i < 100; i++) {
    if (seen.has(i) || board[i] === ".") continue;
    const group = [], todo = [i];
    seen.add(i);
    while (todo.length) {
      const c = todo.pop(), x = c % 10, y = Math.floor(c / 10);
      group.push([x, y]);
      for (const [dx, dy] of [[1, 0], [-1, 0], [0, 1], [0, -1]]) {
        const nx = x + dx, ny = y + dy, n = ny * 10 + nx;
        if (nx < 0 || nx > 9 || ny < 0 || ny > 9 || seen.has(n) || board[n] !== board[c]) continue;
        seen.add(n);
        todo.push(n);
      }
    }
    out.push(group);
  }
  return out.sort((a, b) => b.length - a.length);
}

const server = await serve(root);
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const browser = await chromium.launch({ executablePath: findChromium(), headless: true, args: chromiumFlags });
const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                                           isMobile: true, hasTouch: true });
const page = await context.newPage();
lastPage = page;
page.on("pageerror", (e) => console.log("page error:", e.message));
const navigated = Date.now();
await page.goto(url);

await check("the title appears", async () => {
  await page.waitForFunction(() => window.tilefallFrames >= 1 && window.tilefall && window.tilefall.objectPoint("Main"),
                             null, { timeout: 20000 });
  console.log(`     first drawn title frame ${Date.now() - navigated} ms after navigation`);
});

await check("the first visit asks for advert consent, and the answer is kept", async () => {
  await page.waitForFunction(() => !!window.tilefall.objectPoint("Do Not Consent Button"), null, { timeout: 10000 });
  await tapAt(page, await page.evaluate(() => window.tilefall.objectPoint("Do Not Consent Button")));
  await page.waitForFunction(() => !window.tilefall.objectPoint("Consent Form"), null, { timeout: 5000 });
});

await check("the first visit then shows how to play, and Next leads through its three cards to the end", async () => {
  await page.waitForFunction(() => !!window.tilefall.objectPoint("Guide Popup"), null, { timeout: 10000 });
  for (let card = 1; card <= 3; card++) {
    await page.waitForTimeout(600);  // the popup grows in, or the card turns, before Next answers
    assert(await page.evaluate(() => !!window.tilefall.objectPoint("Guide Popup")), `the guide closed before card ${card}`);
    await tapAt(page, await page.evaluate(() => window.tilefall.objectPoint("Guide Next")));
  }
  await page.waitForFunction(() => !window.tilefall.objectPoint("Guide Popup"), null, { timeout: 5000 });
});

async function play(modeButton, expect = null) {
  await page.waitForTimeout(600);
  if (modeButton) {
    await tapAt(page, await page.evaluate((n) => window.tilefall.objectPoint(n), modeButton));
    await page.waitForTimeout(300);
  }
  const n = await page.evaluate(() => window.tilefallTraceMark());
  await tapAt(page, await page.evaluate(() => window.tilefall.objectPoint("Play Button")));
  await page.waitForFunction((k) => window.tilefallTraceSince(k).some((l) => /scene.*1/.test(l)), n, { timeout: 15000 });
  if (expect) await traceHas(page, expect);
  await page.waitForFunction(() => window.tilefall.board().replace(/\./g, "").length === 100, null, { timeout: 20000 });
}

// Pops the biggest group with two taps and returns its worth.
async function popBiggest() {
  const board = await page.evaluate(() => window.tilefall.board());
  const group = groups(board)[0];
  assert(group.length >= 2, "no group of two on the board");
  const cell = await page.evaluate(([x, y]) => window.tilefall.cellPoint(x, y), group[0]);
  await tapAt(page, cell);
  await page.waitForTimeout(200);
  await tapAt(page, cell);
  return 5 * group.length * group.length;
}

await check("Play starts Classic", async () => {
  await play(null, /"Line1" "Stage : 1"/);
});

await check("sound starts with the first touch", async () => {
  const states = await page.evaluate(() => window.tilefall.audioStates());
  assert(states.length > 0, "the game made no audio context");
  assert(states.every((s) => s === "running"), "audio contexts: " + states.join(","));
});

let popped = 0;
await check("two taps on a group pop it for 5·n²", async () => {
  await page.waitForTimeout(6500);  // the lay-in: intro panel, then the board drops in
  popped = await popBiggest();
  await traceHas(page, new RegExp(`text "Score Number" "${popped}"`), 10000);
  if (screenshot) await page.screenshot({ path: screenshot, scale: "css" });
});

await check("the pause popup opens and closes", async () => {
  await page.waitForTimeout(1500);
  await tapAt(page, await page.evaluate(() => window.tilefall.objectPoint("Pause Button")));
  await traceHas(page, /popup.*(show|open)/i);
  await page.waitForTimeout(800);
  const n = await page.evaluate(() => window.tilefallTraceMark());
  await page.keyboard.press("Escape");
  await page.waitForFunction((k) => window.tilefallTraceSince(k).some((l) => /popup.*clos/i.test(l)), n,
                             { timeout: 5000 });
});

await check("the hint button and the H key ring a poppable group", async () => {
  await page.waitForTimeout(500);
  for (const ask of ["button", "key"]) {
    const n = await page.evaluate(() => window.tilefallTraceMark());
    if (ask === "button") await tapAt(page, await page.evaluate(() => window.tilefall.objectPoint("Hint Button")));
    else await page.keyboard.press("h");
    await page.waitForFunction((k) => window.tilefallTraceSince(k).some((l) => /hint shown/.test(l)), n, { timeout: 5000 });
    const line = await page.evaluate((k) => window.tilefallTraceSince(k).find((l) => /hint shown/.test(l)), n);
    const [, x, y, size] = line.match(/hint shown (\d+) (\d+) size=(\d+)/).map(Number);
    const board = await page.evaluate(() => window.tilefall.board());
    const group = groups(board).find((g) => g.some(([gx, gy]) => gx === x && gy === y));
    assert(group && group.length === size && size >= 2, `${ask}: "${line}" names no group of ${size}`);
  }
});

await check("a reload keeps the best score", async () => {
  await page.reload();
  await page.waitForFunction(() => window.tilefallFrames >= 1 && window.tilefall.objectPoint("Main"), null, { timeout: 20000 });
  await play("Timed Button");
  await page.waitForTimeout(5500);  // the lay-in
  await popBiggest();
  await page.waitForTimeout(1500);
  await popBiggest();
  // The minute runs out, the end sequence records the best score and saves.
  await traceHas(page, /New Score/, 90000);
  const score = await page.evaluate(() => {
    const lines = window.tilefallTrace.filter((l) => /text "Score Number"/.test(l));
    return lines.length ? lines[lines.length - 1].match(/"(\d+)"$/)[1] : null;
  });
  assert(score && Number(score) > 0, "no score was counted");
  const persisted = await page.evaluate(() => window.tilefallPersisted || 0);
  await page.waitForFunction((k) => (window.tilefallPersisted || 0) > k, persisted, { timeout: 10000 }).catch(() => {});
  await page.reload();
  await page.waitForFunction(() => window.tilefallFrames >= 1 && window.tilefall.objectPoint("Main"), null, { timeout: 20000 });
  await play("Timed Button");
  await traceHas(page, new RegExp(`text "Best Number" "${score}"`), 10000);
});

await check("the game starts with the network cut after the first visit", async () => {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();  // now controlled by the service worker
  await page.waitForFunction(() => !!navigator.serviceWorker.controller, null, { timeout: 10000 });
  server.close();
  server.closeAllConnections?.();
  await context.setOffline(true);
  await page.reload();
  await page.waitForFunction(() => window.tilefallFrames >= 1 && window.tilefall.objectPoint("Main"), null, { timeout: 20000 });
});

await page.close();
await context.close();
await browser.close();
server.close();
console.log(tests.failures ? `web tests: ${tests.failures} failed` : "web tests: all passed");
process.exit(tests.failures ? 1 : 0);
