// worker.js -- the offline worker: keeps one release's page files whole and serves every load
// at once from one release's files, so that the game starts again on any network or none; a
// newer release is looked for beside the load, and a later load takes it once it is kept whole.
// The page asks for each of its own files by its release's name, which serves it.
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
'use strict';

// This release's cache, named by its version and a digest of its files (the build fills both
// in): a page rebuilt at the same version keeps a cache of its own.
const kCache = '@HOLVANE_WEB_CACHE@';
const kPrefix = 'holvane-';
const kFiles = [@HOLVANE_WEB_FILES@];

// Every file or none: a release that fails to come whole is dropped, and the last one plays.
self.addEventListener('install', event => {
  const files = kFiles.map(file => new Request(file, {cache: 'reload'}));
  event.waitUntil(caches.open(kCache).then(cache => cache.addAll(files))
    .catch(error => caches.delete(kCache).then(() => Promise.reject(error))));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys().then(names => Promise.all(names
    .filter(name => name.startsWith(kPrefix) && name !== kCache)
    .map(name => caches.delete(name)))));
});

// A page of this release that has all its files, loaded while this one waits kept whole,
// hands itself over to it (page.js), naming its release: a page of the last one does not.
// Handed over in the middle of a load, a request WebKit had in flight to the worker going was
// never answered, and the load never ended.
self.addEventListener('message', event => {
  if (event.data === `take over ${kCache}`) self.skipWaiting();
});

// The cache that serves a load of the page: a newer release's that an earlier load found and
// kept whole, else this one's. Nothing is asked of the host first: one that hangs would hold
// the start for as long as it hangs.
async function releaseForLoad() {
  if (!self.registration.waiting) return kCache;
  for (const name of await caches.keys()) {
    if (name.startsWith(kPrefix) && name !== kCache &&
        await caches.match('./', {cacheName: name})) {
      return name;
    }
  }
  return kCache;
}

// The release a file is asked for by: the page names its own in the addresses of its files
// (web/worker.cmake), and each comes from that release where it is kept, else from this one.
async function releaseNamed(request) {
  const named = new URL(request.url).search.slice(1);
  return named.startsWith(kPrefix) && await caches.has(named) ? named : kCache;
}

async function answer(event) {
  const request = event.request;
  const file = request.url.slice(self.registration.scope.length).split(/[?#]/)[0];
  if (request.mode === 'navigate' && (file === '' || file === 'index.html')) {
    // The host is asked for a newer release beside the load; the browser asks too.
    event.waitUntil(self.registration.update().catch(() => {}));
    return (await caches.match('./', {cacheName: await releaseForLoad()})) || fetch(request);
  }
  const release = await releaseNamed(request);
  return (await caches.match(request, {cacheName: release, ignoreSearch: true})) || fetch(request);
}

self.addEventListener('fetch', event => {
  if (event.request.method === 'GET' && event.request.url.startsWith(self.registration.scope)) {
    event.respondWith(answer(event));
  }
});
