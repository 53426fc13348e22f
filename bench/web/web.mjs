// web.mjs -- the web game's costs beside their aims and floors, in headless Chromium: its
// download raw and gzipped; the time from navigation to its first frame; the start's longest
// task at a phone's 4x slowdown; its frame against the replay of its own frame (the same
// vertex bytes and draw calls, nothing else), as the main thread's time a frame at the
// display's pace at full speed and at 4x, and whether 60 frames a second hold at 6x; its frame
// at 4x with a gamepad connected, at rest and with its sticks held, against the same without a
// pad; its frames a second drawn at one, two and three device pixels to one and fullscreen on a
// phone; and Lighthouse's performance score as a phone and a desktop, three runs.
// node web.mjs PAGE_FOLDER [ROUNDS [SECONDS]]
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import url from 'node:url';
import zlib from 'node:zlib';

import {kPhone, launch, serve} from '../../tools/browser/browsers.mjs';
import {kPadStandIn} from '../../tools/browser/gamepads.mjs';
import {judge} from '../../tools/browser/lighthouse.mjs';

const [folder, rounds = '5', seconds = '3'] = process.argv.slice(2);
// What a player's browser fetches to play: the page, its scripts and styles, the game.
const kDownload = ['index.html', 'page.js', 'graphics.js', 'holvane.css', 'holvane.js',
                   'holvane.wasm'];
// Aims: bytes as served and gzipped; milliseconds to the first frame; the game's main thread a
// frame against its replay's at 4x; the frames a second at 6x.
const kServedAim = 1024 * 1024, kGzippedAim = 350 * 1000, kFirstFrameAim = 1000;
const kReplayAim = 1.25, kFramesAim = 60;
// Milliseconds: the longest task a start may have at 4x, the web's long task.
const kLongTaskMs = 50;
// Lighthouse's performance score, of 100, as a phone (the median; each run at least the
// second) and as a desktop; and how many runs.
const kLighthouseAims = {mobile: 100, desktop: 100}, kLighthouseLeast = 98, kLighthouseRuns = 3;
// The slowdowns of a phone's processor measured: none, Lighthouse's phone, a slower phone.
const kSlowdowns = [1, 4, 6];
// The game's frame with a pad, at Lighthouse's phone's slowdown, against the same without one:
// a pad plugged into the stand-in for the browser's pads (Chromium headless has none) at rest,
// against none; and its two sticks held all the way, each turned the other way every tenth of
// a second (the view stays about the scene the game starts in), against the same walks and
// looks by the keys and the mouse. The aim is each ratio.
const kPadSlowdown = 4, kPadAim = 1.05;
const kPadRuns = {
  none: '',
  rest: "holvanePads.plug(0, 'standard', 'Holvane Benchmark Pad')",
  held: `(() => {
    holvanePads.plug(0, 'standard', 'Holvane Benchmark Pad');
    let sign = 1;
    const hold = () => holvanePads.axes(0, 0, -sign, sign, 0);
    hold();
    setInterval(() => { sign = -sign; hold(); }, 100);
  })()`,
  // A walk key thirty times a second and a 2 px move each frame, as the held sticks give them.
  keys: `(() => {
    const canvas = document.getElementById('canvas'), box = canvas.getBoundingClientRect();
    let sign = 1, x = box.width / 2;
    setInterval(() => canvas.dispatchEvent(new KeyboardEvent('keydown', {key: sign > 0 ? 'w' : 's', bubbles: true})), 1000 / 30);
    setInterval(() => { sign = -sign; }, 100);
    const move = () => {
      x += 2 * sign;
      canvas.dispatchEvent(new MouseEvent('mousemove', {bubbles: true, clientX: box.left + x, clientY: box.top + box.height / 2}));
      requestAnimationFrame(move);
    };
    requestAnimationFrame(move);
  })()`,
};
// Milliseconds between two animation frames past which one was late: half a frame of a 60 Hz
// display more than one.
const kLateMs = 1.5 * 1000 / 60;
// The upload that the replay takes, counted from the game's first: the ball long at rest.
const kRecordedUpload = 300;
// The animation frame from which a page's frames are measured, the game's and the replay's
// alike: past the recorded one, so that the game is measured in the scene the replay draws (a
// falling ball is more of Bullet's work a step than one at rest).
const kMeasuredFrom = kRecordedUpload + 30;
// For the screens' frames a second, animation frames are not held to the display's rate. The
// page is composited on SwiftShader, as a browser with a GPU composites it: composited in
// software, as the tests have it, every frame would wait for its canvas to be read back.
const kUnpaced = ['--disable-gpu-vsync', '--disable-frame-rate-limit'];

// When the first frame was cleared (a frame's first call, the game's as the replay's), a count
// of animation frames and of late ones, kept by the page from its start: for the benchmark only.
const kProbe = `
  window.holvaneFrames = 0;
  window.holvaneLate = 0;
  let last = 0;
  (function count(now) {
    if (last && now - last > ${kLateMs}) window.holvaneLate++;
    last = now || 0;
    window.holvaneFrames++;
    requestAnimationFrame(count);
  })();
  const clear = WebGLRenderingContext.prototype.clear;
  WebGLRenderingContext.prototype.clear = function(...args) {
    if (window.holvaneFirstDraw === undefined) window.holvaneFirstDraw = performance.now();
    return clear.apply(this, args);
  };`;
// The game's frame as recorded for its replay: the shaders' sources by type, and the vertex
// bytes and draw calls of one upload (holvaneFrame, once the next upload has closed it).
const kRecorder = `
  window.holvaneShaders = [];
  const gl = WebGLRenderingContext.prototype, types = new Map();
  const create = gl.createShader, source = gl.shaderSource, upload = gl.bufferData,
        draw = gl.drawArrays;
  let uploads = 0, frame = null;
  gl.createShader = function(type) {
    const shader = create.call(this, type);
    types.set(shader, type);
    return shader;
  };
  gl.shaderSource = function(shader, text) {
    holvaneShaders.push([types.get(shader), text]);
    return source.call(this, shader, text);
  };
  gl.bufferData = function(target, data, usage) {
    if (++uploads === ${kRecordedUpload}) frame = {vertices: data.slice(), draws: []};
    else if (frame) window.holvaneFrame = window.holvaneFrame || frame;
    return upload.call(this, target, data, usage);
  };
  gl.drawArrays = function(mode, first, count) {
    if (frame && !window.holvaneFrame) frame.draws.push([mode, first, count]);
    return draw.call(this, mode, first, count);
  };`;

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

// A page's frames per second over the given seconds from its frame kMeasuredFrom, its main
// thread's milliseconds a frame and its late frames then, and its first draw, in milliseconds
// from navigation; the processor slowed down so many times; prepare(page), if given, runs once
// the page has drawn.
async function measure(page, address, {slowdown = 1, prepare = async () => {}} = {}) {
  await page.evaluateOnNewDocument(kProbe);
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  await session.send('Emulation.setCPUThrottlingRate', {rate: slowdown});
  await page.goto(address, {waitUntil: 'load'});
  await page.waitForFunction(() => window.holvaneFirstDraw !== undefined, {timeout: 60000});
  await page.waitForFunction(from => window.holvaneFrames >= from, {timeout: 60000, polling: 100},
                             kMeasuredFrom);
  await prepare(page);
  const startTask = await mainThreadSeconds(session);
  const start = await page.evaluate(() => [performance.now(), window.holvaneFrames, window.holvaneLate]);
  await new Promise(resolve => setTimeout(resolve, Number(seconds) * 1000));
  const end = await page.evaluate(() => [performance.now(), window.holvaneFrames, window.holvaneLate]);
  const frames = end[1] - start[1];
  return {
    fps: frames / ((end[0] - start[0]) / 1000),
    taskMs: ((await mainThreadSeconds(session)) - startTask) * 1000 / frames,
    late: end[2] - start[2],
    firstDraw: await page.evaluate(() => window.holvaneFirstDraw),
  };
}

// The replay's folder: the game's own page, its layout and canvas, with the replay's script in
// place of the page's and the game's, and the game's frame recorded from its page. A frame of
// the page costs its browser what it costs it around the game, so the difference is the game's.
async function recordReplay(browser, address, gameFolder) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(kRecorder);
  await page.goto(address, {waitUntil: 'load'});
  await page.waitForFunction(() => window.holvaneFrame !== undefined, {timeout: 60000});
  const frame = await page.evaluate(() => {
    let bytes = '';
    for (const byte of window.holvaneFrame.vertices) bytes += String.fromCharCode(byte);
    return {shaders: window.holvaneShaders, vertices: btoa(bytes), draws: window.holvaneFrame.draws};
  });
  await page.close();
  const replay = fs.mkdtempSync(path.join(os.tmpdir(), 'holvane-replay-'));
  const here = path.dirname(url.fileURLToPath(import.meta.url));
  fs.cpSync(gameFolder, replay, {recursive: true});
  for (const name of ['page.js', 'holvane.js', 'holvane.wasm', 'graphics.js', 'worker.js'])
    fs.rmSync(path.join(replay, name));
  const index = path.join(replay, 'index.html');
  const scripts =
    /<script src="page\.js(\?[^"]*)?" defer><\/script>\s*<script src="holvane\.js(\?[^"]*)?" defer><\/script>/;
  const html = fs.readFileSync(index, 'utf8');
  if (!scripts.test(html)) throw new Error("the game's page no longer names its two scripts as the replay expects");
  fs.writeFileSync(index, html.replace(scripts, '<script src="replay.js" defer></script>'));
  fs.copyFileSync(path.join(here, 'replay.js'), path.join(replay, 'replay.js'));
  fs.writeFileSync(path.join(replay, 'frame.json'), JSON.stringify(frame));
  return {replay, frame};
}

// The start's main-thread tasks at the slowdown, from navigation to a second past the first
// frame: each one's milliseconds, longest first, from Chromium's trace of the page's renderer.
async function startTasks(browser, address, slowdown) {
  const page = await browser.newPage();
  const session = await page.createCDPSession();
  await session.send('Emulation.setCPUThrottlingRate', {rate: slowdown});
  await page.evaluateOnNewDocument(kProbe);
  const trace = path.join(os.tmpdir(), `holvane-start-${process.pid}.json`);
  await page.tracing.start({path: trace, categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline']});
  await page.goto(address, {waitUntil: 'load'});
  await page.waitForFunction(() => window.holvaneFirstDraw !== undefined, {timeout: 60000});
  await new Promise(resolve => setTimeout(resolve, 1000));
  await page.tracing.stop();
  await page.close();
  const {traceEvents} = JSON.parse(fs.readFileSync(trace));
  fs.rmSync(trace, {force: true});
  // The page's renderer is the one that ran page.js.
  const pageScript = traceEvents.find(event => event.name === 'EvaluateScript' &&
                                               /\/page\.js(\?|$)/.test(event.args?.data?.url || ''));
  return traceEvents.filter(event => event.name === 'RunTask' && event.pid === pageScript?.pid &&
                                     event.tid === pageScript?.tid)
    .map(event => event.dur / 1000).sort((a, b) => b - a);
}

const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const row = (figure, game, floor, ratio) =>
  `| ${figure.padEnd(38)} | ${game.padStart(19)} | ${floor.padStart(19)} | ${ratio.padStart(7)} |`;
const rule = `|${'-'.repeat(40)}|${'-'.repeat(21)}|${'-'.repeat(21)}|${'-'.repeat(9)}|`;

// The screens the game's drawing is measured on, each with its buffer's pixels: the game's
// window at one, two and three device pixels to one, and fullscreen on a phone held sideways.
const kDesktop = {width: 1280, height: 1024};
const kScreens = [
  {name: 'windowed at 1', viewport: {...kDesktop, deviceScaleFactor: 1}},
  {name: 'windowed at 2', viewport: {...kDesktop, deviceScaleFactor: 2}},
  {name: 'windowed at 3', viewport: {...kDesktop, deviceScaleFactor: 3}},
  {name: 'fullscreen at 3', fullscreen: true,
   viewport: {...kPhone, width: kPhone.height, height: kPhone.width}},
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

const game = await serve(path.resolve(folder));
const gameAddress = `http://127.0.0.1:${game.address().port}/`;
const firstDraws = [];
let replayFolder = null, replay = null, recorded = null, tasks = [];
const frames = kSlowdowns.map(slowdown => ({slowdown, game: [], replay: []}));
const padFrames = Object.fromEntries(Object.keys(kPadRuns).map(run => [run, []]));
// At the display's pace, as a player's browser draws: the game against its frame's replay, in
// alternate rounds of fresh pages, so that the machine's other load falls on both alike.
const paced = (await launch('chromium', {gpuCompositing: true})).browser;
try {
  ({replay: replayFolder, frame: recorded} = await recordReplay(paced, gameAddress, path.resolve(folder)));
  replay = await serve(replayFolder);
  const replayAddress = `http://127.0.0.1:${replay.address().port}/`;
  tasks = await startTasks(paced, gameAddress, 4);
  for (let round = 0; round < Number(rounds); ++round) {
    for (const measured of frames) {
      for (const [address, into] of [[gameAddress, measured.game], [replayAddress, measured.replay]]) {
        const page = await paced.newPage();
        const figures = await measure(page, address, {slowdown: measured.slowdown});
        await page.close();
        into.push(figures);
        if (address === gameAddress && measured.slowdown === 1) firstDraws.push(figures.firstDraw);
      }
    }
    // The page with the stand-in for pads in every run.
    for (const [run, script] of Object.entries(kPadRuns)) {
      const page = await paced.newPage();
      await page.evaluateOnNewDocument(kPadStandIn);
      padFrames[run].push(await measure(page, gameAddress, {
        slowdown: kPadSlowdown, prepare: async shown => script && shown.evaluate(script),
      }));
      await page.close();
    }
  }
} finally {
  await paced.close();
}
// Unpaced, the frames a second that each screen's pixels allow.
const unpaced = (await launch('chromium', {args: kUnpaced, gpuCompositing: true})).browser;
try {
  for (const screen of kScreens) {
    screen.fps = [];
    screen.taskMs = [];
    for (let round = 0; round < Number(rounds); ++round) {
      const page = await unpaced.newPage();
      await page.setViewport(screen.viewport);
      const drawn = await measure(page, gameAddress, {prepare: async shown => {
        await onScreen(shown, screen);
        screen.buffer = await shown.$eval('#canvas', c => `${c.width} x ${c.height}`);
      }});
      await page.close();
      screen.fps.push(drawn.fps);
      screen.taskMs.push(drawn.taskMs);
    }
  }
} finally {
  await unpaced.close();
  game.close();
  replay?.close();
  if (replayFolder) fs.rmSync(replayFolder, {recursive: true, force: true});
}
// Lighthouse's own runs, in a Chromium of its own, paced as a player's browser is.
const judged = [];
for (let run = 0; run < kLighthouseRuns; ++run) judged.push(...await judge(folder, ['performance']));

const {raw, gzipped} = sizes(folder);
const kib = bytes => `${(bytes / 1024).toFixed(1)} KiB`;
const ms = value => `${value.toFixed(3)} ms`;
const version = execFileSync(process.env.HOLVANE_CHROMIUM || '/usr/bin/chromium', ['--version'],
                             {stdio: ['ignore', 'pipe', 'ignore']});
console.log(`renderer: ${version.toString().trim()}, headless, WebGL and compositing on SwiftShader`);
console.log('');
console.log(row('figure', 'game', 'aim or floor', 'ratio'));
console.log(rule);
console.log(row('download as served', kib(raw), kib(kServedAim), (raw / kServedAim).toFixed(2)));
console.log(row('download gzipped', `${(gzipped / 1000).toFixed(1)} KB`, `${kGzippedAim / 1000} KB`,
                (gzipped / kGzippedAim).toFixed(2)));
const first = median(firstDraws);
console.log(row('navigation to the first frame', `${first.toFixed(1)} ms`, `${kFirstFrameAim} ms`,
                (first / kFirstFrameAim).toFixed(2)));
console.log(row("the start's longest task at 4x", `${tasks[0].toFixed(1)} ms`, `${kLongTaskMs} ms`,
                (tasks[0] / kLongTaskMs).toFixed(2)));
for (const {slowdown, game: played, replay: floor} of frames) {
  const gameMs = median(played.map(f => f.taskMs)), floorMs = median(floor.map(f => f.taskMs));
  console.log(row(`main thread a frame at ${slowdown}x`, ms(gameMs), `replay ${ms(floorMs)}`,
                  (gameMs / floorMs).toFixed(2)));
}
const padMs = Object.fromEntries(Object.entries(padFrames).map(([run, figures]) =>
  [run, median(figures.map(f => f.taskMs))]));
console.log(row(`a pad at rest at ${kPadSlowdown}x`, ms(padMs.rest), `no pad ${ms(padMs.none)}`,
                (padMs.rest / padMs.none).toFixed(2)));
console.log(row(`a pad held at ${kPadSlowdown}x`, ms(padMs.held), `keys, mouse ${ms(padMs.keys)}`,
                (padMs.held / padMs.keys).toFixed(2)));
const slowest = frames[frames.length - 1];
const slowFps = median(slowest.game.map(f => f.fps));
console.log(row(`frames a second at ${slowest.slowdown}x`, `${slowFps.toFixed(1)} 1/s`,
                `${kFramesAim} 1/s`, (slowFps / kFramesAim).toFixed(2)));
const scores = formFactor => judged.filter(result => result.formFactor === formFactor);
for (const formFactor of ['mobile', 'desktop']) {
  const score = median(scores(formFactor).map(result => result.score));
  console.log(row(`Lighthouse performance, ${formFactor}`, `${score} (median)`,
                  String(kLighthouseAims[formFactor]), (score / kLighthouseAims[formFactor]).toFixed(2)));
}
console.log('');
console.log(row('the game drawn (unpaced)', 'buffer px', 'frames a second', 'ms'));
console.log(rule);
for (const screen of kScreens) {
  console.log(row(screen.name, screen.buffer, `${median(screen.fps).toFixed(1)} 1/s`,
                  median(screen.taskMs).toFixed(3)));
}
const atOne = median(kScreens[0].taskMs);
console.log(`main thread a frame against windowed at 1: ${kScreens.map(screen =>
  `${screen.name} ${(median(screen.taskMs) / atOne).toFixed(2)}`).join(', ')}`);
console.log('');
console.log(`the start's tasks at 4x over ${kLongTaskMs} ms: ${tasks.filter(t => t > kLongTaskMs).map(t => t.toFixed(1)).join(', ') || 'none'}; the five longest: ${tasks.slice(0, 5).map(t => t.toFixed(1)).join(', ')} ms`);
for (const {slowdown, game: played, replay: floor} of frames) {
  console.log(`at ${slowdown}x: the game ${median(played.map(f => f.fps)).toFixed(1)} frames a second, ` +
              `${played.reduce((sum, f) => sum + f.late, 0)} late in ${rounds} rounds of ${seconds} s; ` +
              `the replay ${median(floor.map(f => f.fps)).toFixed(1)}, ${floor.reduce((sum, f) => sum + f.late, 0)} late`);
}
console.log(`the main thread a frame at ${kPadSlowdown}x, each ratio's aim ${kPadAim}: a pad held against no pad and no input ` +
            `${(padMs.held / padMs.none).toFixed(2)}; the rounds: ${Object.entries(padFrames).map(([run, figures]) =>
              `${run} ${figures.map(f => f.taskMs.toFixed(2)).join(' ')}`).join('; ')} ms`);
console.log(`the replayed frame: ${recorded.draws.length} draw calls, ${atob(recorded.vertices).length} bytes of vertices`);
for (let run = 0; run < kLighthouseRuns; ++run) {
  const line = ['mobile', 'desktop'].map(formFactor => {
    const {score, paint, blocking} = scores(formFactor)[run];
    return `${formFactor} ${score} (largest contentful paint ${(paint / 1000).toFixed(1)} s, total blocking time ${Math.round(blocking)} ms)`;
  }).join('; ');
  console.log(`Lighthouse run ${run + 1}: ${line}`);
}
const least = Math.min(...scores('mobile').map(result => result.score));
console.log(`Lighthouse as a phone: each run at least ${kLighthouseLeast}: ${least >= kLighthouseLeast ? 'yes' : `no (${least})`}`);
console.log(`files: ${kDownload.map(name => `${name} ${fs.statSync(path.join(folder, name)).size}`).join(', ')} bytes`);
