// The page side of Tilefall: sizes the canvas, queues pointer, touch, key and
// visibility events for the game, draws what the game's renderer asks for, writes
// the saved folder back to the browser's storage, starts sound on the first touch,
// and keeps the game's trace for tests (window.tilefallTrace). On the test page of
// scenario runs (window.tilefallScenarioPage set) the canvas takes each frame's size
// and the pictures of `screenshot` lines are kept in window.tilefallPictures.
"use strict";
(function () {
  const scenarioPage = !!window.tilefallScenarioPage;
  const canvas = document.getElementById("game");
  const ctx = canvas.getContext("2d", { alpha: false });
  const events = [];        // records of four integers: kind, pointer id, x, y
  const sprites = new Map(); // id -> { image, w, h, tinted: Map }
  const trace = [];
  let traceDropped = 0;
  const audioContexts = [];
  let persisting = false, persistAgain = false;
  let written = false;   // the files changed since the last write-back began
  let watching = false;  // writes are seen (else every 5 s writes back regardless)

  // Sound may only start after a gesture: keep every audio context the game makes
  // so a touch can resume them. Mobile browsers count only the end of a touch (and
  // a pointer's release) as the gesture, not its start.
  const NativeAudioContext = window.AudioContext || window.webkitAudioContext;
  if (NativeAudioContext) {
    const Tracked = function (...args) {
      const c = new NativeAudioContext(...args);
      audioContexts.push(c);
      c.addEventListener("statechange", scheduleWhileRunning);
      setTimeout(scheduleWhileRunning, 0);  // the game's sound library has made its context by then
      return c;
    };
    Tracked.prototype = NativeAudioContext.prototype;
    window.AudioContext = Tracked;
    window.webkitAudioContext = Tracked;
  }
  // The browser's OpenAL feeds each of its contexts every 25 ms; a context that is not
  // running (no gesture yet, or the page hidden) plays nothing, so it is fed only
  // while it runs, and the page of an untouched game does no work while it waits.
  function scheduleWhileRunning() {
    if (typeof AL === "undefined" || !AL.contexts) return;
    for (const id in AL.contexts) {
      const c = AL.contexts[id];
      if (!c || !c.audioCtx) continue;
      if (c.audioCtx.state !== "running" && c.interval) {
        clearInterval(c.interval);
        c.interval = null;
      } else if (c.audioCtx.state === "running" && !c.interval) {
        c.interval = setInterval(() => AL.scheduleContextAudio(c), AL.QUEUE_INTERVAL || 25);
      }
    }
  }
  function resumeAudio() { for (const c of audioContexts) if (c.state !== "running") c.resume().catch(() => {}); }

  // 9:16 portrait on a wide screen (letterboxed); the whole screen on a phone.
  function fit() {
    const stage = canvas.parentElement.getBoundingClientRect();
    let w = stage.width, h = stage.height;
    if (w / h > 9 / 16) w = h * 9 / 16;
    const dpr = window.devicePixelRatio || 1;
    canvas.style.width = w + "px";
    canvas.style.height = h + "px";
    canvas.width = Math.max(1, Math.round(w * dpr));
    canvas.height = Math.max(1, Math.round(h * dpr));
  }
  if (!scenarioPage) {
    window.addEventListener("resize", () => { fit(); wake(); });
    fit();
  }

  function at(e) {
    const r = canvas.getBoundingClientRect();
    return [Math.round((e.clientX - r.left) * canvas.width / r.width),
            Math.round((e.clientY - r.top) * canvas.height / r.height)];
  }
  const MOUSE_DOWN = 1, MOUSE_MOVE = 2, MOUSE_UP = 3, TOUCH_DOWN = 4, TOUCH_MOVE = 5, TOUCH_UP = 6,
        TOUCH_CANCEL = 7, BACK = 8, HIDDEN = 9, SHOWN = 10, KEY = 11, COPIED = 12;
  function push(kind, id, xy) {
    events.push(kind, id, xy ? xy[0] : 0, xy ? xy[1] : 0);
    wake();
  }
  // While nothing is due the game asks for no animation frames: an event, a resize or
  // the time it named wakes it.
  let sleeping = false, wakeTimer = null;
  function wake() {
    if (!sleeping) return;
    sleeping = false;
    if (wakeTimer !== null) { clearTimeout(wakeTimer); wakeTimer = null; }
    if (window.Module && Module._tf_web_wake) Module._tf_web_wake();
  }
  const touchIds = new Map();
  let nextTouch = 0;
  canvas.addEventListener("pointerdown", (e) => {
    e.preventDefault();
    canvas.focus();
    if (canvas.setPointerCapture) try { canvas.setPointerCapture(e.pointerId); } catch (_) {}
    if (e.pointerType === "mouse") { if (e.button === 0) push(MOUSE_DOWN, 0, at(e)); return; }
    touchIds.set(e.pointerId, nextTouch++);
    push(TOUCH_DOWN, touchIds.get(e.pointerId), at(e));
  });
  canvas.addEventListener("pointermove", (e) => {
    if (e.pointerType === "mouse") { push(MOUSE_MOVE, 0, at(e)); return; }
    if (touchIds.has(e.pointerId)) push(TOUCH_MOVE, touchIds.get(e.pointerId), at(e));
  });
  function release(e, kind) {
    if (e.pointerType === "mouse") { if (e.button === 0) push(MOUSE_UP, 0, at(e)); return; }
    if (!touchIds.has(e.pointerId)) return;
    push(kind, touchIds.get(e.pointerId), at(e));
    touchIds.delete(e.pointerId);
  }
  canvas.addEventListener("pointerup", (e) => { e.preventDefault(); resumeAudio(); release(e, TOUCH_UP); });
  document.addEventListener("touchend", resumeAudio, { passive: true });
  canvas.addEventListener("pointercancel", (e) => release(e, TOUCH_CANCEL));
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());
  // No double-tap zoom, no scrolling, no long-press menus.
  document.addEventListener("touchstart", (e) => { if (e.touches.length > 1) e.preventDefault(); }, { passive: false });
  document.addEventListener("touchmove", (e) => e.preventDefault(), { passive: false });
  document.addEventListener("dblclick", (e) => e.preventDefault());
  // The phone's back gesture: while the game answers the back key, the page keeps
  // one history entry of its own above the game's page; going back from it is the
  // back key, and the entry is put back while the game still wants it. The entry is
  // made only after the player's first gesture (browsers pass over entries a page
  // made before it) and never taken away by the page (going back over such an entry
  // could leave the page): on the bare title one back is spent on it.
  let backHeld = false, backWanted = false, gestured = false;
  function holdBack() {
    if (backWanted && !backHeld && gestured) { history.pushState({ tilefall: true }, ""); backHeld = true; }
  }
  const gesture = () => { if (!gestured) { gestured = true; holdBack(); } };
  window.addEventListener("pointerup", gesture, true);
  window.addEventListener("keyup", gesture, true);
  window.addEventListener("popstate", () => {
    if (!backHeld) return;
    backHeld = false;
    if (!backWanted) return;
    push(BACK, 0, null);
    holdBack();
  });
  // The desktop's keys, in the game's numbering: letters are their lower-case ASCII.
  // Held keys repeat only where the desktop repeats them (moving the cursor).
  const namedKeys = { Enter: 13, " ": 32, Tab: 9, ArrowUp: 273, ArrowDown: 274, ArrowRight: 275, ArrowLeft: 276, F2: 283 };
  const repeating = new Set([273, 274, 275, 276, 9, 119, 97, 115, 100]);
  // With Ctrl held only the game's own shortcuts are taken from the browser
  // (Ctrl+N a new game, Ctrl+Z and Ctrl+Shift+Z undo and redo); Ctrl+R still reloads.
  const ctrlKeys = new Set([110, 122]);
  function gameKey(e) {
    if (namedKeys[e.key] !== undefined) return namedKeys[e.key];
    const letter = e.code && /^Key[A-Z]$/.test(e.code) ? e.code.charCodeAt(3) + 32 : 0;
    return letter;
  }
  window.addEventListener("keydown", (e) => {
    if (e.key === "Escape") { push(BACK, 0, null); e.preventDefault(); return; }
    if (e.metaKey) return;
    const key = gameKey(e);
    if (!key || (e.repeat && !repeating.has(key))) return;
    if ((e.ctrlKey || e.altKey) && !(e.ctrlKey && !e.altKey && ctrlKeys.has(key))) return;
    const mods = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0);
    push(KEY, key, [mods, 0]);
    e.preventDefault();
  });
  document.addEventListener("visibilitychange", () => {
    push(document.hidden ? HIDDEN : SHOWN, 0, null);
    // A hidden page gets no animation frames: deliver the pause now.
    if (document.hidden && window.Module && Module._tf_web_frame_now) Module._tf_web_frame_now();
  });
  // Leaving the page (closed, or gone back from) pauses and saves even where no
  // visibility change comes first.
  window.addEventListener("pagehide", () => {
    if (!document.hidden) {
      push(HIDDEN, 0, null);
      if (window.Module && Module._tf_web_frame_now) Module._tf_web_frame_now();
    }
    tfPage.persist();
  });

  function css(r, g, b, a) {
    const c = (v) => Math.round(Math.min(1, Math.max(0, v)) * 255);
    return "rgba(" + c(r) + "," + c(g) + "," + c(b) + "," + Math.min(1, Math.max(0, a)) + ")";
  }
  function tinted(s, r, g, b) {
    if (r >= 0.999 && g >= 0.999 && b >= 0.999) return s.image;
    const key = Math.round(r * 255) + "," + Math.round(g * 255) + "," + Math.round(b * 255);
    let c = s.tinted.get(key);
    if (c) return c;
    c = document.createElement("canvas");
    c.width = s.w; c.height = s.h;
    const t = c.getContext("2d");
    t.drawImage(s.image, 0, 0);
    t.globalCompositeOperation = "multiply";
    t.fillStyle = css(r, g, b, 1);
    t.fillRect(0, 0, s.w, s.h);
    t.globalCompositeOperation = "destination-in";
    t.drawImage(s.image, 0, 0);
    if (s.tinted.size > 16) s.tinted.clear();
    s.tinted.set(key, c);
    return c;
  }
  const fontFamily = '"Quicksand", "DejaVu Sans", sans-serif';

  window.tfPage = {
    canvas,
    takeEvents(heap, index, max) {
      const n = Math.min(max, events.length / 4);
      for (let i = 0; i < n * 4; i++) heap[index + i] = events[i];
      events.splice(0, n * 4);
      return n;
    },
    upload(id, w, h, bytes) {
      const c = document.createElement("canvas");
      c.width = w; c.height = h;
      c.getContext("2d").putImageData(new ImageData(new Uint8ClampedArray(bytes), w, h), 0, 0);
      sprites.set(id, { image: c, w, h, tinted: new Map() });
    },
    release(id) { sprites.delete(id); },
    sleep(ms) {
      sleeping = true;
      window.tilefallSleeps = (window.tilefallSleeps || 0) + 1;
      if (wakeTimer !== null) clearTimeout(wakeTimer);
      wakeTimer = ms >= 0 ? setTimeout(wake, Math.max(0, ms - 8)) : null;
    },
    takeBack(taken) {
      backWanted = !!taken;
      holdBack();
    },
    // The clipboard's answer comes back as an event: {COPIED, request, 1 or 0}.
    copy(request, text) {
      const answer = (ok) => push(COPIED, request, [ok ? 1 : 0, 0]);
      const fallback = () => {
        // Where the asynchronous clipboard is refused, the older copy command.
        const area = document.createElement("textarea");
        area.value = text;
        area.setAttribute("readonly", "");
        area.style.position = "fixed"; area.style.opacity = "0";
        document.body.appendChild(area);
        area.select();
        let ok = false;
        try { ok = document.execCommand("copy"); } catch (_) {}
        area.remove();
        canvas.focus();
        answer(ok);
      };
      if (navigator.clipboard && navigator.clipboard.writeText)
        navigator.clipboard.writeText(text).then(() => answer(true), fallback);
      else
        fallback();
    },
    // In a new page, never in place of the game (noopener: the store cannot reach back).
    open(url) {
      if (!/^https:\/\//.test(url)) return;
      window.open(url, "_blank", "noopener,noreferrer");
    },
    begin(r, g, b) {
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.globalAlpha = 1;
      ctx.fillStyle = css(r, g, b, 1);
      ctx.fillRect(0, 0, canvas.width, canvas.height);
      ctx.imageSmoothingEnabled = true;
    },
    sprite(id, x, y, w, h, r, g, b, a) {
      const s = sprites.get(id);
      if (!s) return;
      ctx.globalAlpha = Math.min(1, a);
      if (w < 0 || h < 0) {
        ctx.save();
        ctx.translate(x + (w < 0 ? w : 0) + Math.abs(w) / 2, y + (h < 0 ? h : 0) + Math.abs(h) / 2);
        ctx.scale(w < 0 ? -1 : 1, h < 0 ? -1 : 1);
        ctx.drawImage(tinted(s, r, g, b), -Math.abs(w) / 2, -Math.abs(h) / 2, Math.abs(w), Math.abs(h));
        ctx.restore();
      } else {
        ctx.drawImage(tinted(s, r, g, b), x, y, w, h);
      }
      ctx.globalAlpha = 1;
    },
    rect(x, y, w, h, r, g, b, a) {
      ctx.fillStyle = css(r, g, b, a);
      ctx.fillRect(x, y, w, h);
    },
    text(str, x, y, line, align, bold, shadow, r, g, b, a, or, og, ob, oa) {
      const px = line / 1.25;
      ctx.font = (bold ? "700 " : "500 ") + px + "px " + fontFamily;
      ctx.textAlign = align < 0 ? "left" : align > 0 ? "right" : "center";
      ctx.textBaseline = "middle";
      if (shadow) {
        const off = Math.max(2, line * 0.05);
        ctx.fillStyle = css(0, 0, 0, a * 0.22);
        ctx.fillText(str, x + off * 0.4, y + off);
        ctx.fillStyle = css(0, 0, 0, a * 0.13);
        ctx.fillText(str, x + off * 0.64, y + off * 1.6);
      }
      if (oa > 0) {
        ctx.lineJoin = "round";
        ctx.lineWidth = Math.max(1, px * 0.16);
        ctx.strokeStyle = css(or, og, ob, oa * a);
        ctx.strokeText(str, x, y);
      }
      ctx.fillStyle = css(r, g, b, a);
      ctx.fillText(str, x, y);
    },
    // As the desktop letters a word: its ink, outline included (a tenth of the size
    // outside the glyphs), fills the box in one direction and is centred in it.
    lettering(str, x, y, w, h, r, g, b, a, or, og, ob, oa) {
      if (w < 2 || h < 2) return;
      ctx.font = "700 100px " + fontFamily;
      ctx.textAlign = "left";
      ctx.textBaseline = "alphabetic";
      const m = ctx.measureText(str);
      const rim = oa > 0 ? 10 : 0;
      const inkW = (m.actualBoundingBoxLeft + m.actualBoundingBoxRight) + 2 * rim;
      const inkH = (m.actualBoundingBoxAscent + m.actualBoundingBoxDescent) + 2 * rim;
      if (!(inkW > 0 && inkH > 0)) return;
      const k = Math.min(w / inkW, h / inkH), px = 100 * k;
      ctx.font = "700 " + px + "px " + fontFamily;
      const ox = x + w / 2 - (m.actualBoundingBoxRight - m.actualBoundingBoxLeft) * k / 2;
      const oy = y + h / 2 + (m.actualBoundingBoxAscent - m.actualBoundingBoxDescent) * k / 2;
      if (oa > 0) {
        ctx.lineJoin = "round";
        ctx.lineWidth = Math.max(1, px / 5);
        ctx.strokeStyle = css(or, og, ob, oa);
        ctx.strokeText(str, ox, oy);
      }
      ctx.fillStyle = css(r, g, b, a);
      ctx.fillText(str, ox, oy);
    },
    rendered(count) {
      window.tilefallRenders = count;
      if (window.tilefallFirstFrameMs !== undefined) return;
      // Navigation start to the first frame the game drew.
      window.tilefallFirstFrameMs = performance.now();
      const l = document.getElementById("loading");
      if (l) l.remove();
    },
    sizeCanvas(w, h) {
      canvas.width = w; canvas.height = h;
      canvas.style.width = w + "px"; canvas.style.height = h + "px";
    },
    keepPicture(name) {
      (window.tilefallPictures = window.tilefallPictures || {})[name] = canvas.toDataURL("image/png");
    },
    scenarioDone(code, trace, errors) {
      window.tilefallScenarioResult = { code, trace, errors };
    },
    frameDrawn(frame) {
      window.tilefallFrames = frame;
    },
    trace(line) {
      trace.push(line);
      if (trace.length > 5000) {
        trace.splice(0, 1000);  // only the latest lines are kept; marks stay valid
        traceDropped += 1000;
      }
    },
    persist() {
      if (typeof FS === "undefined") return;
      if (persisting) { persistAgain = true; return; }
      persisting = true;
      written = false;
      FS.syncfs(false, (err) => {
        persisting = false;
        if (err) console.warn("saved data could not be written:", err);
        if (Module._tf_web_written_back) Module._tf_web_written_back(err ? 0 : 1);
        wake();  // the save notice may have something to show
        window.tilefallPersisted = (window.tilefallPersisted || 0) + 1;
        if (persistAgain) { persistAgain = false; tfPage.persist(); }
      });
    },
  };
  window.tilefallTrace = trace;
  // For tests: a mark of the trace so far, and the lines written since a mark.
  window.tilefallTraceMark = () => traceDropped + trace.length;
  window.tilefallTraceSince = (mark) => trace.slice(Math.max(0, mark - traceDropped));
  // For tests: where things are on the page (CSS pixels of the viewport), and the board.
  function pagePoint(ptr) {
    if (!ptr) return null;
    const x = Module.HEAPF32[ptr >> 2], y = Module.HEAPF32[(ptr >> 2) + 1];
    const r = canvas.getBoundingClientRect();
    return { x: r.left + (x + 0.5) * r.width / canvas.width, y: r.top + (canvas.height - 1 - y + 0.5) * r.height / canvas.height };
  }
  window.tilefall = {
    objectPoint: (name) => pagePoint(Module.ccall("tf_web_object_point", "number", ["string"], [name])),
    // CSS pixels across and up of a shown object's picture.
    objectSize: (name) => {
      const ptr = Module.ccall("tf_web_object_size", "number", ["string"], [name]);
      if (!ptr) return null;
      const r = canvas.getBoundingClientRect();
      return { w: Module.HEAPF32[ptr >> 2] * r.width / canvas.width, h: Module.HEAPF32[(ptr >> 2) + 1] * r.height / canvas.height };
    },
    cellPoint: (x, y) => pagePoint(Module._tf_web_cell_point(x, y)),
    board: () => Module.UTF8ToString(Module._tf_web_board()),
    audioStates: () => audioContexts.map((c) => c.state),
  };
  // Every 5 s the files written since the last write-back are written back too; an
  // idle game writes nothing, and its page then does no work at all.
  function watchWrites() {
    for (const name of ["write", "truncate", "unlink", "rename", "rmdir"]) {
      const original = FS[name];
      if (typeof original !== "function") continue;
      FS[name] = function (...args) { written = true; return original.apply(this, args); };
      if (name === "write") watching = true;
    }
  }
  if (!scenarioPage) setInterval(() => { if (written || !watching) tfPage.persist(); }, 5000);

  // The loading bar: the game's code as it arrives (most of the way), then its start.
  window.tilefallProgress = [];
  function progress(share) {
    window.tilefallProgress.push(share);
    const fill = document.getElementById("progress-fill");
    if (fill) fill.style.width = Math.round(share * 100) + "%";
  }
  // The code is counted as it arrives (the page knows its size) while the browser
  // compiles it from the same stream.
  function instantiateWasm(imports, receive) {
    const file = "tilefall.wasm", total = Number(document.documentElement.dataset.wasmBytes) || 0;
    const fallback = () => fetch(file).then((r) => r.arrayBuffer()).then((b) => WebAssembly.instantiate(b, imports));
    fetch(file).then((response) => {
      let source = response;
      if (total > 0 && response.body && response.body.tee) {
        const [compile, count] = response.body.tee();
        const reader = count.getReader();
        let got = 0;
        const pump = () => reader.read().then(({ done, value }) => {
          if (done) return;
          got += value.length;
          progress(0.85 * Math.min(1, got / total));
          pump();
        }, () => {});
        pump();
        source = new Response(compile, { headers: { "Content-Type": "application/wasm" } });
      }
      return WebAssembly.instantiateStreaming ? WebAssembly.instantiateStreaming(source, imports).catch(fallback) : fallback();
    }).then((result) => {
      progress(0.9);
      receive(result.instance, result.module);
    }, (e) => console.warn("the game could not be loaded:", e));
    return {};
  }

  // The game waits for its font so that the first frame already has its lettering.
  window.Module = {
    canvas,
    print: (t) => console.log(t),
    printErr: (t) => console.warn(t),
    preRun: [],
    noInitialRun: true,
    instantiateWasm: scenarioPage ? undefined : instantiateWasm,
    onRuntimeInitialized() {
      window.tilefallRuntimeMs = performance.now();
      if (!scenarioPage && typeof FS !== "undefined") watchWrites();
      progress(0.95);
      const start = scenarioPage ? () => { window.tilefallReady = true; } : () => Module.callMain([]);
      if (document.fonts && document.fonts.load)
        Promise.all([document.fonts.load('700 20px "Quicksand"'), document.fonts.load('500 20px "Quicksand"')]).then(start, start);
      else start();
    },
  };
  if (!scenarioPage && "serviceWorker" in navigator && location.protocol !== "file:")
    window.addEventListener("load", () => navigator.serviceWorker.register("sw.js").catch(() => {}));
})();
