// worker.js -- the offline worker: keeps one release's page files whole and serves every load
// from one release's files, so that the game starts again without a network
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
'use strict';

// This release's cache, named by its version and a digest of its files (the build fills both
// in): a page rebuilt at the same version keeps a cache of its own.
const kCache = '@HOLVANE_WEB_CACHE@';
const kPrefix = 'holvane-';
const kFiles = [@HOLVANE_WEB_FILES@];
// Milliseconds a load waits for a new release to be found and kept whole; past that it starts
// the one kept, and the new one serves a later load.
const kUpdateMs = 5000;
// Loads remembered: each page's files come from the release that served the page itself.
const kLoadsKept = 16;
const servedBy = new Map();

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

// A load that has taken a newer release kept whole hands the page over to its worker.
self.addEventListener('message', event => {
  if (event.data === 'take over') self.skipWaiting();
});

function withinUpdateTime(promise) {
  return Promise.race([promise, new Promise(resolve => setTimeout(resolve, kUpdateMs))]);
}

// The waiting worker of a newer release, asked of the host at each load of the page; none when
// there is none, the host cannot be reached, or it has not kept its files in time.
async function newerRelease() {
  try {
    await withinUpdateTime(self.registration.update());
    const installing = self.registration.installing;
    if (installing) {
      await withinUpdateTime(new Promise(resolve => installing.addEventListener('statechange',
        () => installing.state !== 'installing' && resolve())));
    }
  } catch {
    // No host: the release kept plays.
  }
  return self.registration.waiting;
}

// The cache that serves a load of the page: a newer release's once kept whole, else this one's.
async function releaseForLoad() {
  const waiting = await newerRelease();
  if (!waiting) return kCache;
  for (const name of await caches.keys()) {
    if (name.startsWith(kPrefix) && name !== kCache &&
        await caches.match('./', {cacheName: name})) {
      waiting.postMessage('take over');
      return name;
    }
  }
  return kCache;
}

async function answer(event) {
  const request = event.request;
  const file = request.url.slice(self.registration.scope.length).split(/[?#]/)[0];
  let release = servedBy.get(event.clientId) || kCache;
  let key = request;
  if (request.mode === 'navigate' && (file === '' || file === 'index.html')) {
    release = await releaseForLoad();
    servedBy.set(event.resultingClientId, release);
    if (servedBy.size > kLoadsKept) servedBy.delete(servedBy.keys().next().value);
    key = './';
  }
  return (await caches.match(key, {cacheName: release, ignoreSearch: true})) || fetch(request);
}

self.addEventListener('fetch', event => {
  if (event.request.method === 'GET' && event.request.url.startsWith(self.registration.scope)) {
    event.respondWith(answer(event));
  }
});
