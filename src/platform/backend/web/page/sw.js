// Keeps the game's files so that it starts with no network after the first visit.
// The cache name carries the build's stamp: a new build replaces the old files.
const CACHE = "tilefall-@BUILD_STAMP@";
const FILES = ["./", "index.html", "tilefall-page.js", "tilefall.js", "tilefall.wasm", "manifest.webmanifest",
               "Quicksand-Bold.ttf", "Quicksand-Medium.ttf", "icon-256.png", "icon-512.png", "icon-maskable-512.png",
               "third-party-notices.txt"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("tilefall-") && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// Cache first: the files of one build never change.
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(caches.match(event.request, { ignoreSearch: true })
    .then((hit) => hit || fetch(event.request)));
});
