// Browser tests of the web build (build/web) in Debian's Chromium with a phone's
// viewport: the title appears, Play starts Classic, two taps pop a group for 5·n²,
// the pause popup opens and closes, a reload keeps the best score, the game starts
// with the network cut after the first visit, and a screenshot goes under docs/.
// Usage: node run.mjs [--screenshot FILE]
import { chromium } from "playwright-core";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { assert, checker, chromiumFlags, findChromium, serve, webBuild } from "./lib.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = webBuild(path.resolve(here, "../.."));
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

await check("the loading screen shows a bar that fills as the game arrives, and goes with the first frame", async () => {
  const shares = await page.evaluate(() => window.tilefallProgress || []);
  assert(shares.length >= 2, `the bar moved ${shares.length} times`);
  assert(shares.every((v, i) => i === 0 || v >= shares[i - 1]), "the bar went back: " + shares.join(", "));
  assert(shares[shares.length - 1] >= 0.9, "the bar stopped at " + shares[shares.length - 1]);
  assert(await page.evaluate(() => !document.getElementById("loading")), "the loading screen stayed over the game");
});

// The canvas's colour [r, g, b] under a point of the page (CSS pixels).
const pixelAt = (point) => page.evaluate(({ x, y }) => {
  const c = document.getElementById("game"), r = c.getBoundingClientRect();
  const px = Math.round((x - r.left) * c.width / r.width), py = Math.round((y - r.top) * c.height / r.height);
  return Array.from(c.getContext("2d").getImageData(px, py, 1, 1).data.slice(0, 3));
}, point);
const objectPoint = (name) => page.evaluate((n) => window.tilefall.objectPoint(n), name);

// The corner buttons of the title (64 units wide, their centres 262 units from the
// middle of a 650-unit wide view) lie wholly on the canvas.
async function cornersOnCanvas(what) {
  const rect = await page.evaluate(() => {
    const r = document.getElementById("game").getBoundingClientRect();
    return { left: r.left, right: r.right, width: r.width };
  });
  const half = 32 * rect.width / 649.8;
  for (const name of ["Statistics Button", "Info Button"]) {
    const p = await objectPoint(name);
    assert(p, `${what}: no ${name}`);
    assert(p.x - half >= rect.left - 1 && p.x + half <= rect.right + 1,
           `${what}: ${name} at x ${p.x.toFixed(1)} is cut by the canvas's edge (${rect.left.toFixed(1)}..${rect.right.toFixed(1)})`);
  }
}

await check("the title fits the phone's screen, and again after the phone is turned and back", async () => {
  await cornersOnCanvas("at the start");
  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForTimeout(400);
  await cornersOnCanvas("turned");
  await page.setViewportSize({ width: 390, height: 844 });
  await page.waitForTimeout(400);
  await cornersOnCanvas("turned back");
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

await check("the settings popup is drawn, and a touch on a checkbox turns it on and off again", async () => {
  await page.waitForTimeout(600);
  await tapAt(page, await objectPoint("Settings Button"));
  await page.waitForFunction(() => !!window.tilefall.objectPoint("Shapes checkbox"), null, { timeout: 5000 });
  await page.waitForTimeout(700);  // the popup grows in
  const box = await objectPoint("Shapes checkbox"), close = await objectPoint("Close Button");
  // The panel's own purple beside the checkbox, not a bare or wrongly coloured one.
  const [pr, pg, pb] = await pixelAt({ x: box.x - 40, y: box.y - 45 });
  assert(pb > pr + 30 && pb > pg + 30, `the panel beside the checkbox is rgb(${pr}, ${pg}, ${pb}), not the panel's purple`);
  assert(close.y - box.y > 100, "the checkbox sits where the close button is: the popup's rows are not laid out");
  // Inside the circle, above and left of its middle, where the tick does not pass.
  const face = { x: box.x - 9, y: box.y - 12 };
  const off = await pixelAt(face);
  for (const [want, green] of [["on", true], ["off", false]]) {
    const n = await page.evaluate(() => window.tilefallTraceMark());
    await tapAt(page, box);
    await page.waitForFunction((k) => window.tilefallTraceSince(k).some((l) => /OnShapes|Shapes/i.test(l)), n, { timeout: 3000 })
      .catch(() => {});
    await page.waitForTimeout(300);
    assert(await page.evaluate(() => !!window.tilefall.objectPoint("Shapes checkbox")), `a tap to turn it ${want} closed the popup`);
    const [r, g, b] = await pixelAt(face);
    if (green) assert(g > r + 40 && g > b + 20, `turned on, the checkbox is rgb(${r}, ${g}, ${b}), not green`);
    else assert(Math.abs(r - off[0]) + Math.abs(g - off[1]) + Math.abs(b - off[2]) < 40, `turned off again, it is rgb(${r}, ${g}, ${b})`);
  }
  await tapAt(page, close);
  await page.waitForFunction(() => !window.tilefall.objectPoint("Shapes checkbox"), null, { timeout: 5000 });
});

await check("the idle title asks for no animation frames", async () => {
  // Once the popup has closed and the title's own delayed work is done, nothing is
  // due: the game sleeps, and two seconds pass without a frame.
  let frames = -1, still = 0;
  for (let i = 0; i < 16 && still < 4; i++) {
    await page.waitForTimeout(500);
    const now = await page.evaluate(() => window.tilefallFrames);
    still = now === frames ? still + 1 : 0;
    frames = now;
  }
  assert(still >= 4, "the idle title kept running frames for 8 s");
  assert(await page.evaluate(() => (window.tilefallSleeps || 0) > 0), "the game never slept");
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

await check("the phone's back gesture pauses the game, then closes the pause popup, and never leaves the page", async () => {
  await page.waitForTimeout(800);
  const url = page.url();
  let n = await page.evaluate(() => window.tilefallTraceMark());
  await page.goBack({ waitUntil: "commit", timeout: 3000 }).catch(() => {});
  await page.waitForFunction((k) => window.tilefallTraceSince(k).some((l) => /popup-show "Pause/.test(l)), n, { timeout: 5000 });
  await page.waitForTimeout(800);
  n = await page.evaluate(() => window.tilefallTraceMark());
  await page.goBack({ waitUntil: "commit", timeout: 3000 }).catch(() => {});
  await page.waitForFunction((k) => window.tilefallTraceSince(k).some((l) => /popup-close "Pause/.test(l)), n, { timeout: 5000 });
  assert(page.url() === url, `the page left for ${page.url()}`);
  assert(await page.evaluate(() => window.tilefall.board().replace(/\./g, "").length > 0), "the board is gone");
});

await check("a page hidden within the frame of a tap still pauses the game and saves", async () => {
  await page.waitForTimeout(500);
  const n = await page.evaluate(() => window.tilefallTraceMark());
  const cell = await page.evaluate(() => window.tilefall.cellPoint(0, 0));
  // The tap, the hide and the reading of the trace in one task: no animation frame
  // comes between them (the headless page is not really hidden and would get more).
  const lines = await page.evaluate(({ x, y, k }) => {
    const c = document.getElementById("game");
    for (const type of ["pointerdown", "pointerup"])
      c.dispatchEvent(new PointerEvent(type, { pointerType: "touch", pointerId: 41, clientX: x, clientY: y, bubbles: true,
                                               cancelable: true, isPrimary: true }));
    Object.defineProperty(document, "hidden", { get: () => true, configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
    return window.tilefallTraceSince(k);
  }, { ...cell, k: n });
  const paused = lines.findIndex((l) => /OnApplicationPause : True/.test(l));
  assert(paused >= 0, "no pause while the page was hidden: " + lines.slice(-5).join(" / "));
  assert(lines.slice(paused).some((l) => /store-save/.test(l)), "the pause saved nothing");
  await page.evaluate(() => {
    delete document.hidden;
    document.dispatchEvent(new Event("visibilitychange"));
  });
  await traceHas(page, /OnApplicationPause : False/, 5000);
});

// Hides the page and shows it again: the game pauses, saves and comes back.
async function hideAndShow() {
  await page.evaluate(() => {
    Object.defineProperty(document, "hidden", { get: () => true, configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  await page.waitForTimeout(300);  // the write-back's answer
  await page.evaluate(() => {
    delete document.hidden;
    document.dispatchEvent(new Event("visibilitychange"));
  });
}

await check("a save whose write-back to the browser's storage fails shows the save notice, until one succeeds", async () => {
  await page.waitForTimeout(500);
  let n = await page.evaluate(() => window.tilefallTraceMark());
  await page.evaluate(() => {
    window.realSyncfs = FS.syncfs;
    FS.syncfs = (populate, done) => (populate ? window.realSyncfs(populate, done) : setTimeout(() => done(new Error("quota")), 0));
  });
  await hideAndShow();
  await page.waitForFunction((k) => window.tilefallTraceSince(k).some((l) => /save-notice shown/.test(l)), n, { timeout: 5000 });
  n = await page.evaluate(() => window.tilefallTraceMark());
  await page.evaluate(() => { FS.syncfs = window.realSyncfs; });
  await hideAndShow();
  await page.waitForFunction((k) => window.tilefallTraceSince(k).some((l) => /save-notice hidden/.test(l)), n, { timeout: 5000 });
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

await check("the desktop's keys reach the game: F2 and Ctrl+N deal a new board, U/R and Ctrl+Z/Ctrl+Shift+Z undo and redo", async () => {
  await page.reload();
  await page.waitForFunction(() => window.tilefallFrames >= 1 && window.tilefall.objectPoint("Main"), null, { timeout: 20000 });
  await page.waitForTimeout(600);
  await tapAt(page, await page.evaluate(() => window.tilefall.objectPoint("Free Play Button")));
  await traceHas(page, /free-play new/, 10000);
  await page.waitForTimeout(1000);  // the screen fades in
  const after = async (press, pattern) => {
    const n = await page.evaluate(() => window.tilefallTraceMark());
    await page.keyboard.press(press);
    await page.waitForFunction((a) => window.tilefallTraceSince(a[0]).some((l) => new RegExp(a[1]).test(l)),
                               [n, pattern.source], { timeout: 5000 });
    return page.evaluate((k) => window.tilefallTraceSince(k).filter((l) => /free-play/.test(l)).pop(), n);
  };
  await after("F2", /free-play new/);
  await after("Control+KeyN", /free-play new/);
  // Taps around the board's middle until one selects a group (not a lone block), then pops it.
  const middle = await page.evaluate(() => window.tilefall.objectPoint("Free Board"));
  let popped = false;
  for (let i = 0; i < 25 && !popped; i++) {
    const at = { x: middle.x + ((i % 5) - 2) * 17 + 4, y: middle.y + (Math.floor(i / 5) - 2) * 17 + 4 };
    const n = await page.evaluate(() => window.tilefallTraceMark());
    await tapAt(page, at);
    await page.waitForFunction((k) => window.tilefallTraceSince(k).some((l) => /free-play (select|cannot-pop)/.test(l)), n, { timeout: 5000 });
    const line = await page.evaluate((k) => window.tilefallTraceSince(k).find((l) => /free-play (select|cannot-pop)/.test(l)), n);
    if (!/select \d+ \d+ ([2-9]|\d\d)/.test(line)) { await page.waitForTimeout(150); continue; }
    await page.waitForTimeout(200);
    await tapAt(page, at);
    await page.waitForFunction((k) => window.tilefallTraceSince(k).some((l) => /free-play pop/.test(l)), n, { timeout: 5000 });
    popped = true;
  }
  assert(popped, "no tap around the board's middle selected a group");
  await page.waitForTimeout(300);
  assert(/undo 0 0$/.test(await after("u", /free-play undo/)), "U did not take the pop back");
  assert(/redo 1 [1-9]/.test(await after("r", /free-play redo/)), "R did not put the pop back");
  assert(/undo 0 0$/.test(await after("Control+KeyZ", /free-play undo/)), "Ctrl+Z did not take the pop back");
  assert(/redo 1 [1-9]/.test(await after("Control+Shift+KeyZ", /free-play redo/)), "Ctrl+Shift+Z did not put the pop back");
});

await check("the maskable app icon keeps everything but its background inside the safe circle", async () => {
  const outside = await page.evaluate(async () => {
    const manifest = await (await fetch("manifest.webmanifest")).json();
    const entry = manifest.icons.find((i) => /maskable/.test(i.purpose || ""));
    if (!entry) return "no maskable icon";
    const img = new Image();
    img.src = entry.src;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.width; c.height = img.height;
    const x = c.getContext("2d");
    x.drawImage(img, 0, 0);
    const d = x.getImageData(0, 0, c.width, c.height).data, n = c.width, back = [d[0], d[1], d[2]];
    let stray = 0, inside = 0;
    for (let py = 0; py < n; py++)
      for (let px = 0; px < n; px++) {
        const i = (py * n + px) * 4, r = Math.hypot(px + 0.5 - n / 2, py + 0.5 - n / 2);
        const differs = Math.abs(d[i] - back[0]) + Math.abs(d[i + 1] - back[1]) + Math.abs(d[i + 2] - back[2]) > 12;
        if (r > 0.4 * n && differs) stray++;
        if (r < 0.3 * n && differs) inside++;
      }
    return stray > 0 ? `${stray} pixels of the icon outside the safe circle` : inside === 0 ? "the icon is empty" : "";
  });
  assert(outside === "", outside);
});

// A tablet and a phone held sideways, each a fresh visit driven by touch.
async function freshVisit(viewport, deviceScaleFactor) {
  const ctx = await browser.newContext({ viewport, deviceScaleFactor, isMobile: true, hasTouch: true });
  const p = await ctx.newPage();
  p.on("pageerror", (e) => console.log("page error:", e.message));
  await p.goto(url);
  await p.waitForFunction(() => window.tilefallFrames >= 1 && window.tilefall && window.tilefall.objectPoint("Main"),
                          null, { timeout: 20000 });
  return { ctx, p };
}
const pointIn = (p, name) => p.evaluate((n) => window.tilefall.objectPoint(n), name);
async function startOneStageWithAdverts(p) {
  await p.waitForFunction(() => !!window.tilefall.objectPoint("Consent Button"), null, { timeout: 10000 });
  await p.touchscreen.tap(...Object.values(await pointIn(p, "Consent Button")));
  await p.waitForFunction(() => !!window.tilefall.objectPoint("Guide Popup"), null, { timeout: 10000 });
  for (let card = 1; card <= 3; card++) {
    await p.waitForTimeout(600);
    await p.touchscreen.tap(...Object.values(await pointIn(p, "Guide Next")));
  }
  await p.waitForFunction(() => !window.tilefall.objectPoint("Guide Popup"), null, { timeout: 5000 });
  await p.waitForTimeout(600);
  await p.touchscreen.tap(...Object.values(await pointIn(p, "1 Stage Button")));
  await p.waitForTimeout(300);
  await p.touchscreen.tap(...Object.values(await pointIn(p, "Play Button")));
  await p.waitForFunction(() => window.tilefall.board().replace(/\./g, "").length === 100, null, { timeout: 20000 });
}

for (const [what, viewport, scale] of [["a tablet", { width: 820, height: 1180 }, 2],
                                       ["a phone held sideways", { width: 844, height: 390 }, 3]]) {
  await check(`on ${what}, touch plays, and the banner advert is 320 x 50 CSS pixels (or the canvas's width)`, async () => {
    const { ctx, p } = await freshVisit(viewport, scale);
    try {
      await startOneStageWithAdverts(p);
      await p.waitForFunction(() => !!window.tilefall.objectSize("Banner Face"), null, { timeout: 10000 });
      const banner = await p.evaluate(() => window.tilefall.objectSize("Banner Face"));
      const across = await p.evaluate(() => document.getElementById("game").getBoundingClientRect().width);
      const want = Math.min(320, across);
      assert(Math.abs(banner.w - want) < 4 && Math.abs(banner.h - want * 50 / 320) < 2,
             `the banner is ${banner.w.toFixed(1)} x ${banner.h.toFixed(1)} CSS pixels on a canvas ${across.toFixed(1)} wide`);
      await p.waitForTimeout(5000);  // the lay-in
      const board = await p.evaluate(() => window.tilefall.board());
      const group = groups(board)[0];
      const cell = await p.evaluate(([x, y]) => window.tilefall.cellPoint(x, y), group[0]);
      const n = await p.evaluate(() => window.tilefallTraceMark());
      await p.touchscreen.tap(cell.x, cell.y);
      await p.waitForFunction((k) => window.tilefallTraceSince(k).some((l) => /"Selection Tag" "\d+ blocks/.test(l)), n,
                              { timeout: 5000 });
    } finally {
      await ctx.close();
    }
  });
}

await check("the game starts with the network cut after the first visit", async () => {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();  // now controlled by the service worker
  await page.waitForFunction(() => !!navigator.serviceWorker.controller, null, { timeout: 10000 });
  server.close();
  server.closeAllConnections?.();
  await context.setOffline(true);
  await page.reload();
  await page.waitForFunction(() => window.tilefallFrames >= 1 && window.tilefall.objectPoint("Main"), null, { timeout: 20000 });
  // The About popup's notices beside the page are kept too.
  const notices = await page.evaluate(() => fetch("third-party-notices.txt").then((r) => r.ok ? r.text() : "", () => ""));
  assert(/SDL|libsodium|Quicksand/i.test(notices), "third-party-notices.txt is not kept beside the page offline");
});

await page.close();
await context.close();
await browser.close();
server.close();
console.log(tests.failures ? `web tests: ${tests.failures} failed` : "web tests: all passed");
process.exit(tests.failures ? 1 : 0);
