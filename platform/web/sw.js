// The page's service worker: it keeps one version of the game (the page, its script, its
// program, manifest and icons) in the browser's cache, so that the game starts with no network.
// A new version is stored beside the running one and waits; the page switches to it at its next
// start, before the game runs (index.html), never under a game in progress.
'use strict';
var version = '{{version}}';
var files = {{files}};
var cacheName = 'solitaire-' + version;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(cacheName).then(function (cache) {
    return cache.addAll(files);
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf('solitaire-') === 0 && name !== cacheName;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

// The page asks a waiting version to take over when it starts.
self.addEventListener('message', function (event) {
  if (event.data === 'take-over') self.skipWaiting();
});

// The stored copy first; what is not stored comes from the network. The game's page is stored
// under its folder's address, whatever its query (?seed=, ?deal=).
var home = new URL('./', self.location.href).pathname;
self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  var page = url.pathname === home || url.pathname === home + 'index.html';
  event.respondWith(caches.open(cacheName).then(function (cache) {
    return cache.match(page ? home : request, { ignoreSearch: page }).then(function (stored) {
      return stored || fetch(request);
    });
  }));
});
