// web.mjs -- the web game's costs beside their aims and floors, in one table: its download raw
// and gzipped, the time from navigation to its first frame, its frames per second and its main
// thread's time per frame against a bare page with the same canvas, context and loop that only
// clears, in headless Chromium, the same two figures with the game drawn at one, two and three
// device pixels to one and fullscreen on a phone, and Lighthouse's performance score as a phone
// and a desktop.
// node web.mjs PAGE_FOLDER [ROUNDS [SECONDS]]
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import url from 'node:url';
import zlib from 'node:zlib';

import {launch, serve} from '../../tools/browser/browsers.mjs';
import {judge} from '../../tools/browser/lighthouse.mjs';

const [folder, rounds = '5', seconds = '3'] = process.argv.slice(2);
// What a player's browser fetches to play: the page, its script and styles, the game.
const kDownload = ['index.html', 'page.js', 'holvane.css', 'holvane.js', 'holvane.wasm'];
// Aims: bytes as served and gzipped; milliseconds to the first frame.
const kServedAim = 1024 * 1024, kGzippedAim = 350 * 1000, kFirstFrameAim = 1000;
// Lighthouse's performance score, of 100, as a phone and as a desktop.
const kLighthouseAims = {mobile: 95, desktop: 100};
// Animation frames are not held to the display's rate, so that the two loops' costs show. The
// page is composited on SwiftShader, as a browser with a GPU composites it: composited in
// software, as the tests have it, every frame would wait for its canvas to be read back, and
// the figures would be that wait's.
const kUnpaced = ['--disable-gpu-vsync', '--disable-frame-rate-limit'];

// When the first frame was cleared (a frame's first call, the game's as the floor's), and a
// count of animation frames, kept by the page from its start: for the benchmark only.
const kProbe = `
  window.holvaneFrames = 0;
  (function count() { window.holvaneFrames++; requestAnimationFrame(count); })();
  for (const name of ['clear']) {
    const draw = WebGLRenderingContext.prototype[name];
    WebGLRenderingContext.prototype[name] = function(...args) {
      if (window.holvaneFirstDraw === undefined) window.holvaneFirstDraw = performance.now();
      return draw.apply(this, args);
    };
  }`;

function sizes(root) {
  let raw = 0, gzipped = 0;
  for (const name of kDownload) {
    const data = fs.readFileSync(path.join(root, name));
    raw += data.length;
    gzipped += zlib.gzipSync(data, {level: 9}).length;
  }
  return {raw, gzipped};
}

// The seconds the page's main thread has spent on its tasks, by Chromium's own count.
async function mainThreadSeconds(session) {
  const {metrics} = await session.send('Performance.getMetrics');
  return metrics.find(metric => metric.name === 'TaskDuration').value;
}

// A page's frames per second over the given seconds, its main thread's milliseconds a frame
// then, and its first draw, in milliseconds from navigation; prepare(page), if given, runs once
// the page has drawn.
async function measure(page, address, prepare = async () => {}) {
  await page.evaluateOnNewDocument(kProbe);
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  await page.goto(address, {waitUntil: 'load'});
  await page.waitForFunction(() => window.holvaneFirstDraw !== undefined, {timeout: 60000});
  await prepare(page);
  const startTask = await mainThreadSeconds(session);
  const start = await page.evaluate(() => [performance.now(), window.holvaneFrames]);
  await new Promise(resolve => setTimeout(resolve, Number(seconds) * 1000));
  const end = await page.evaluate(() => [performance.now(), window.holvaneFrames]);
  const frames = end[1] - start[1];
  return {
    fps: frames / ((end[0] - start[0]) / 1000),
    taskMs: ((await mainThreadSeconds(session)) - startTask) * 1000 / frames,
    firstDraw: await page.evaluate(() => window.holvaneFirstDraw),
  };
}

// The screens the game's drawing is measured on, each with its buffer's pixels: the game's
// window at one, two and three device pixels to one, and fullscreen on a phone held sideways.
const kDesktop = {width: 1280, height: 1024};
const kScreens = [
  {name: 'windowed at 1', viewport: {...kDesktop, deviceScaleFactor: 1}},
  {name: 'windowed at 2', viewport: {...kDesktop, deviceScaleFactor: 2}},
  {name: 'windowed at 3', viewport: {...kDesktop, deviceScaleFactor: 3}},
  {name: 'fullscreen at 3', fullscreen: true,
   viewport: {width: 844, height: 390, deviceScaleFactor: 3, hasTouch: true, isMobile: true}},
];
// Fullscreen wants a tap, and the buffer follows at the page's next frame.
async function onScreen(page, screen) {
  if (screen.fullscreen) {
    await page.tap('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement !== null, {timeout: 10000});
  }
  await page.waitForFunction(() => {
    const canvas = document.getElementById('canvas'), box = canvas.getBoundingClientRect();
    return canvas.width === Math.round(box.width * devicePixelRatio);
  }, {timeout: 10000});
}

const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const row = (figure, game, floor, ratio) =>
  `| ${figure.padEnd(34)} | ${game.padStart(19)} | ${floor.padStart(19)} | ${ratio.padStart(7)} |`;

const game = await serve(path.resolve(folder));
const bare = await serve(path.dirname(url.fileURLToPath(import.meta.url)));
const {browser} = await launch('chromium', {args: kUnpaced, gpuCompositing: true});
const gameFps = [], bareFps = [], firstDraws = [], gameTask = [], bareTask = [];
try {
  // Alternate rounds, each page fresh, so that the machine's other load falls on both alike.
  for (let round = 0; round < Number(rounds); ++round) {
    const gamePage = await browser.newPage();
    const played = await measure(gamePage, `http://127.0.0.1:${game.address().port}/`);
    await gamePage.close();
    const barePage = await browser.newPage();
    const floor = await measure(barePage, `http://127.0.0.1:${bare.address().port}/bare.html`);
    await barePage.close();
    gameFps.push(played.fps);
    bareFps.push(floor.fps);
    firstDraws.push(played.firstDraw);
    gameTask.push(played.taskMs);
    bareTask.push(floor.taskMs);
  }
  for (const screen of kScreens) {
    screen.fps = [];
    screen.taskMs = [];
    for (let round = 0; round < Number(rounds); ++round) {
      const page = await browser.newPage();
      await page.setViewport(screen.viewport);
      const drawn = await measure(page, `http://127.0.0.1:${game.address().port}/`,
                                  async shown => {
                                    await onScreen(shown, screen);
                                    screen.buffer = await shown.$eval('#canvas', c => `${c.width} x ${c.height}`);
                                  });
      await page.close();
      screen.fps.push(drawn.fps);
      screen.taskMs.push(drawn.taskMs);
    }
  }
} finally {
  await browser.close();
  game.close();
  bare.close();
}
// Lighthouse's own run, in a Chromium of its own, paced as a player's browser is.
const judged = await judge(folder, ['performance']);

const {raw, gzipped} = sizes(folder);
const kib = bytes => `${(bytes / 1024).toFixed(1)} KiB`;
const ratios = gameFps.map((fps, i) => fps / bareFps[i]);
const version = execFileSync(process.env.HOLVANE_CHROMIUM || '/usr/bin/chromium', ['--version'],
                             {stdio: ['ignore', 'pipe', 'ignore']});
console.log(`renderer: ${version.toString().trim()}, headless, WebGL and compositing on SwiftShader`);
console.log('');
console.log(row('figure', 'game', 'aim or floor', 'ratio'));
console.log(`|${'-'.repeat(36)}|${'-'.repeat(21)}|${'-'.repeat(21)}|${'-'.repeat(9)}|`);
console.log(row('download as served', kib(raw), kib(kServedAim), (raw / kServedAim).toFixed(2)));
console.log(row('download gzipped', `${(gzipped / 1000).toFixed(1)} KB`, `${kGzippedAim / 1000} KB`,
                (gzipped / kGzippedAim).toFixed(2)));
const first = median(firstDraws);
console.log(row('navigation to the first frame', `${first.toFixed(1)} ms`, `${kFirstFrameAim} ms`,
                (first / kFirstFrameAim).toFixed(2)));
console.log(row('frames per second', `${median(gameFps).toFixed(1)} 1/s`,
                `${median(bareFps).toFixed(1)} 1/s`, median(ratios).toFixed(2)));
const taskGame = median(gameTask), taskBare = median(bareTask);
console.log(row('main thread per frame', `${taskGame.toFixed(3)} ms`, `${taskBare.toFixed(3)} ms`,
                (taskGame / taskBare).toFixed(2)));
for (const {formFactor, score} of judged) {
  console.log(row(`Lighthouse performance, ${formFactor}`, String(score),
                  String(kLighthouseAims[formFactor]), (score / kLighthouseAims[formFactor]).toFixed(2)));
}
console.log('');
const atOne = median(kScreens[0].taskMs);
console.log(row('the game drawn', 'buffer px', 'frames per second', 'ms a frame'));
console.log(`|${'-'.repeat(36)}|${'-'.repeat(21)}|${'-'.repeat(21)}|${'-'.repeat(9)}|`);
for (const screen of kScreens) {
  console.log(row(screen.name, screen.buffer, `${median(screen.fps).toFixed(1)} 1/s`,
                  median(screen.taskMs).toFixed(3)));
}
console.log(`main thread a frame against windowed at 1: ${kScreens.map(screen =>
  `${screen.name} ${(median(screen.taskMs) / atOne).toFixed(2)}`).join(', ')}`);
console.log('');
for (const {formFactor, paint, blocking} of judged) {
  console.log(`Lighthouse ${formFactor}: largest contentful paint ${(paint / 1000).toFixed(1)} s, ` +
              `total blocking time ${Math.round(blocking)} ms`);
}
console.log(`frame ratio over ${rounds} rounds of ${seconds} s: median ${median(ratios).toFixed(3)}, ` +
            `spread ${Math.min(...ratios).toFixed(3)} to ${Math.max(...ratios).toFixed(3)}`);
console.log(`files: ${kDownload.map(name => `${name} ${fs.statSync(path.join(folder, name)).size}`).join(', ')} bytes`);
