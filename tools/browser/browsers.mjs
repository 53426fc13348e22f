// browsers.mjs -- what the harness's driver, the web screenshot and the web benchmark share: the
// page served as a static host serves it, on 127.0.0.1, and Debian's browsers started for it
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import puppeteer from 'puppeteer-core';

import {kFirefoxPadEnvironment, kFirefoxPadPrefs} from './gamepads.mjs';

// What a static host serves each of the page's files as; WebAssembly's streaming compile
// takes only application/wasm.
const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
  '.txt': 'text/plain; charset=utf-8',
};
// Pixels: room for the whole page, and a screen that fullscreen can grow the canvas to.
export const kWindow = {width: 1280, height: 1024};
// A phone's screen held upright, in CSS pixels, at its own three device pixels to one, with
// touch: puppeteer's viewport for it. Held sideways, width and height swap.
export const kPhone = {width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true};
// Milliseconds a browser has to start, and to load the page.
const kStartMs = 60000;
// Firefox's pointer capabilities: coarse, and no hover, as a touch screen's.
const kCoarsePointer = 1;
// Where Firefox's first profile is kept, one for each build of Firefox (firefoxProfile).
const kProfileCache = path.join(process.env.XDG_CACHE_HOME || path.join(os.homedir(), '.cache'),
                                'holvane', 'firefox-profile');

// The types a host compresses: the page's text files. WebAssembly goes as it is, as
// application/wasm, which its streaming compile needs.
const kCompressed = new Set(['.html', '.js', '.css', '.svg', '.webmanifest', '.txt']);

// The page's script with another run first, in its strict mode.
function withBefore(script, first) {
  const text = script.toString(), strict = "'use strict';\n", at = text.indexOf(strict);
  const split = at < 0 ? 0 : at + strict.length;
  return Buffer.from(text.slice(0, split) + first + '\n' + text.slice(split));
}

// Seconds a browser may keep a file before it asks the host again: ten minutes, as GitHub
// Pages sends, and common static hosts send as long or longer.
const kFreshSeconds = 600;

// Whether a conditional request's validators match the file's: its ETag (If-None-Match, which
// wins where both are sent), or a time no older than its last change (If-Modified-Since).
function unchanged(request, tag, modified) {
  const tags = request.headers['if-none-match'];
  if (tags) return tags.split(',').some(given => given.trim().replace(/^W\//, '') === tag);
  const since = Date.parse(request.headers['if-modified-since'] || '');
  return modified !== null && since >= Math.floor(modified.getTime() / 1000) * 1000;
}

// serve(root, port, {before}): a static server of the folder on 127.0.0.1, as a real host serves
// it (its text files gzipped for a browser that takes them so; each file with its ETag and last
// change, fresh for ten minutes, and a request that has it already answered 304), on the port (a
// free one for 0). With before, a function, page.js is served with what it gives run first
// (after its 'use strict'): the harness's own script, for a browser whose driver cannot run one
// before a page's. That page.js changes with the harness's script, so it is asked for again
// each time (no-cache), its ETag of what is served.
export function serve(root, port = 0, {before = null} = {}) {
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      const injected = before && name === '/page.js';
      if (injected) data = withBefore(data, before());
      const type = path.extname(file);
      const gzip = kCompressed.has(type) && /\bgzip\b/.test(request.headers['accept-encoding'] || '');
      const tag = `"${crypto.createHash('sha256').update(data).digest('hex').slice(0, 16)}` +
                  `${gzip ? '-gzip' : ''}"`;
      const modified = injected ? null : fs.statSync(file).mtime;
      const headers = {'Content-Type': kTypes[type] || 'application/octet-stream', ETag: tag,
                       'Cache-Control': injected ? 'no-cache' : `max-age=${kFreshSeconds}`};
      if (modified) headers['Last-Modified'] = modified.toUTCString();
      if (kCompressed.has(type)) headers.Vary = 'Accept-Encoding';
      if (unchanged(request, tag, modified)) {
        response.writeHead(304, headers).end();
        return;
      }
      if (gzip) headers['Content-Encoding'] = 'gzip';
      response.writeHead(200, headers);
      response.end(gzip ? zlib.gzipSync(data) : data);
    });
  });
  return new Promise(resolve => server.listen(port, '127.0.0.1', () => resolve(server)));
}

// chromiumDrawing(MESA): Chromium's flags to draw WebGL on Mesa or on SwiftShader. It keeps
// WebGL off a software driver such as Mesa's unless told to ignore that.
export function chromiumDrawing(mesa) {
  return mesa ? ['--use-angle=gl-egl', '--ignore-gpu-blocklist']
              : ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
}

// The launch options of each engine: Debian's browsers, nothing downloaded. Chromium draws
// WebGL on SwiftShader, headless, or on Mesa where asked (ANGLE's OpenGL backend on Mesa's
// software driver, as Chromium draws on a Linux desktop's Mesa). It composites the page in
// software unless asked to composite on that GL too, which costs each frame twice as much: a
// small machine then falls behind the page's sixty frames a second. Firefox draws only in a
// display of its own (DISPLAY), on Mesa; with touch it has a touch screen's coarse pointer in
// place of a mouse (its own look-and-feel settings: WebDriver BiDi cannot emulate touch for a
// page); with padService, its gamepad test service (gamepads.mjs).
function launchOptions(engine, {webgl, touch, gpuCompositing, mesa, padService, args: extraArgs}) {
  const common = {protocolTimeout: kStartMs, timeout: kStartMs};
  if (engine === 'chromium') {
    const args = [
      '--no-first-run', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', `--window-size=${kWindow.width},${kWindow.height}`,
      ...chromiumDrawing(mesa),
    ];
    // Chromium will not start as root with its sandbox.
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    if (!gpuCompositing) args.push('--disable-gpu-compositing');
    if (!webgl) args.push('--disable-webgl');
    args.push(...extraArgs);
    return {...common, executablePath: process.env.HOLVANE_CHROMIUM || '/usr/bin/chromium',
            headless: true, pipe: true, args};
  }
  return {
    ...common, browser: 'firefox', headless: false,
    executablePath: process.env.HOLVANE_FIREFOX || '/usr/bin/firefox-esr',
    args: [`--width=${kWindow.width}`, `--height=${kWindow.height}`],
    extraPrefsFirefox: {
      'webgl.disabled': !webgl, 'browser.shell.checkDefaultBrowser': false,
      ...(touch ? {'ui.primaryPointerCapabilities': kCoarsePointer,
                   'ui.allPointerCapabilities': kCoarsePointer} : {}),
      ...(padService ? kFirefoxPadPrefs : {}),
    },
    ...(padService ? {env: {...process.env, ...kFirefoxPadEnvironment}} : {}),
  };
}

// Puppeteer starts the browser detached, in a session of its own, and the kernel's autogroups
// share the processors between sessions before the processes in each: a browser drawing the
// page's sixty frames a second took as much of a machine as all the harness's tests and builds
// together, whatever the niceness it was started at. Its session takes that niceness instead,
// the driver's own. A kernel without autogroups has no such file, and shares by process.
// sessionNiceness(PID): so for the browser PID, whoever launched it (Lighthouse's launcher
// starts its Chromium detached too).
export function sessionNiceness(pid) {
  try {
    fs.writeFileSync(`/proc/${pid}/autogroup`, String(os.getPriority()));
  } catch {
    // No autogroups here.
  }
}

// firefoxProfile(OPTIONS): a new copy of the profile that a first start of this build of
// Firefox left, made first where the user's cache has none; null where it cannot be. A new
// profile's first start compiles Firefox's own scripts into its startup cache and makes its
// databases: some 5.5 processor-seconds a start and 1 its end, against 3 and 0.5 from a copy.
// The start that makes it opens nothing, and its preferences go with it: each launch writes
// its own.
async function firefoxProfile(options) {
  let build;
  try {
    const folder = path.dirname(fs.realpathSync(options.executablePath));
    build = crypto.createHash('sha256').update(fs.readFileSync(path.join(folder, 'application.ini')))
              .digest('hex').slice(0, 16);
  } catch {
    return null;
  }
  const made = path.join(kProfileCache, build);
  let making = null;
  try {
    if (!fs.existsSync(made)) {
      fs.mkdirSync(kProfileCache, {recursive: true});
      making = fs.mkdtempSync(`${made}.making-`);
      const browser = await puppeteer.launch({...options, userDataDir: making});
      sessionNiceness(browser.process().pid);
      await browser.close();
      for (const prefs of ['prefs.js', 'user.js']) fs.rmSync(path.join(making, prefs), {force: true});
      // A run that made it meanwhile keeps its own: this rename then fails.
      fs.renameSync(making, made);
    }
  } catch {
    if (!fs.existsSync(made)) return null;
  } finally {
    if (making) fs.rmSync(making, {recursive: true, force: true});
  }
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'holvane-firefox-'));
  fs.cpSync(made, copy, {recursive: true});
  return copy;
}

// launch(ENGINE, {webgl, touch, gpuCompositing, mesa, padService, args}): the engine
// ('chromium' or 'firefox') started, its tab open at the window's size. Firefox starts from a
// copy of its first profile, removed once it has ended.
export async function launch(engine, {webgl = true, touch = false, gpuCompositing = false,
                                      mesa = false, padService = false, args = []} = {}) {
  const options = launchOptions(engine, {webgl, touch, gpuCompositing, mesa, padService, args});
  const profile = engine === 'firefox' ? await firefoxProfile(options) : null;
  const browser = await puppeteer.launch(profile ? {...options, userDataDir: profile} : options);
  if (profile) browser.process().once('exit', () => fs.rmSync(profile, {recursive: true, force: true}));
  sessionNiceness(browser.process().pid);
  // A tab of its own: Firefox's first one never has the focus, which a pointer lock needs.
  const page = await browser.newPage();
  await page.setViewport(kWindow);
  return {browser, page};
}
