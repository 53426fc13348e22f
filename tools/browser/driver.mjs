// driver.mjs -- the browser side of the harness: serves the game's page on 127.0.0.1, drives
// Chromium or Firefox through puppeteer-core and WebKit through its WebDriver server
// (webkit.mjs), and answers the harness's commands, one line each way over the socket whose
// descriptor it is given (tools/browser.cpp)
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import readline from 'node:readline';

import {kWindow, launch, serve} from './browsers.mjs';
import {kPadService, kPadStandIn, padCall} from './gamepads.mjs';
import {kConsoleKept, launchWebKit, openSession} from './webkit.mjs';

// Mouse buttons by GLUT's number.
const kButtons = ['left', 'middle', 'right'];

// Animation frames given to the page one after another, each as soon as the last has run, with
// no wait for the display: well past the 190 or so of the ball's fall to rest. Every case but
// the pause cases waits for that rest first, and on a small machine the fall at the display's
// pace took a quarter of the web cases' time, the browsers drawing all along.
const kHurriedFrames = 240;
// Display frames to each of the page's other animation frames. An open page at the display's
// pace cost Chromium 1.2 processor-seconds a second and Firefox 0.6, most of what their cases
// cost; the two engines' cases, side by side on two processors as they end every run, took 117
// and 140 s so, and 111 and 112 s at half that pace. No case counts the display's frames: each
// waits for so many of the page's frames, one step each, or for a picture.
const kDisplayFramesAFrame = 2;
// Run before the page's own script: the page's first frames hurried (startHurried, a promise
// of their end), and later ones where a case asks (hurryFrames(COUNT), a promise of their end);
// the others paced. Each is still one animation frame of the page's, given the time it runs at.
const kHurry = `(() => {
  const frame = window.requestAnimationFrame.bind(window), channel = new MessageChannel();
  const waiting = [];
  let left = ${kHurriedFrames}, hurried = () => {};
  window.startHurried = new Promise(resolve => { hurried = resolve; });
  channel.port1.onmessage = () => {
    waiting.shift()(performance.now());
    if (left > 0 || waiting.length) return;
    const done = hurried;
    hurried = () => {};
    done();
  };
  window.hurryFrames = count => new Promise(resolve => {
    left = count;
    hurried = resolve;
  });
  const paced = (callback, more = ${kDisplayFramesAFrame} - 1) =>
    more > 0 ? frame(() => paced(callback, more - 1)) : frame(callback);
  window.requestAnimationFrame = callback => {
    if (left <= 0) return paced(callback);
    --left;
    waiting.push(callback);
    channel.port2.postMessage(0);
    return 0;
  };
})()`;

// Milliseconds between the page's stepped frames (kSteppedFrames): a display's 64 a second,
// whose frame time is exact in binary, so that a look of so many degrees a second adds up to a
// closed form.
const kSteppedFrameMs = 1000 / 64;
// Run before the page's own script, after kHurry, for the pad's cases: the page's animation
// frames held until a case steps them (stepFrames(COUNT), a promise of their end, or of the
// page asking for no more), each given as soon as the last has run, at a time of its own
// kSteppedFrameMs past the last: the game at a pad's controls frame by frame, whatever the
// machine's pace. framesShown() is a promise of two of the browser's own frames, by when it
// shows the last stepped one; framesWaiting() counts those asked for; freeFrames() gives them
// back to the browser, at kHurry's pace.
const kSteppedFrames = `(() => {
  window.hurryFrames?.(0);
  const frame = window.requestAnimationFrame.bind(window), channel = new MessageChannel();
  const held = [];
  let free = false, left = 0, now = performance.now(), ahead = 0, stepped = () => {};
  channel.port1.onmessage = () => {
    if (left <= 0 || !held.length) {
      left = 0;
      stepped();
      return;
    }
    --left;
    now += ${kSteppedFrameMs};
    held.splice(0).forEach(callback => callback(now));
    channel.port2.postMessage(0);
  };
  window.requestAnimationFrame = callback =>
    free ? frame(time => callback(time + ahead)) : (held.push(callback), 0);
  window.framesWaiting = () => held.length;
  window.framesShown = () => new Promise(resolve => frame(() => frame(() => resolve(0))));
  window.stepFrames = count => new Promise(resolve => {
    left = count;
    stepped = () => resolve(0);
    channel.port2.postMessage(0);
  });
  // Given back, the frames' times go on from the stepped ones, as a display's clock goes on.
  window.freeFrames = () => {
    ahead = Math.max(0, now - performance.now());
    free = true;
    held.splice(0).forEach(callback => frame(time => callback(time + ahead)));
    return 'free';
  };
})()`;

const state = {server: null, serving: null, port: 0, browser: null, launched: '', context: null, page: null,
               touch: false, blockForeign: false, console: [], requests: [], touches: new Map(),
               engine: '', webkit: null, webgl: true, before: [], padScripts: [], cover: null, rect: null};

// open ENGINE FOLDER WEBGL(on|off) FOREIGN(allow|block) [POINTER(mouse|touch)]
// [COMPOSITING(software|gpu)] [PADS(pads|none)]: the page loaded in a browsing context of its
// own, which shares nothing with the one before it; the browser launched and the folder served
// first where the browser is not yet the engine with WebGL so for that folder. With touch the
// page is a phone's: Chromium emulates one for the page, and Firefox, which cannot, is launched
// with a touch screen's pointer instead of a mouse. Chromium composites in software unless told
// gpu. With pads the harness plugs gamepads in (gamepads.mjs): Firefox is launched with its
// gamepad test service, the others take the stand-in; and the page's frames are stepped.
async function open(engine, root, webgl, foreign, pointer = 'mouse', compositing = 'software',
                    pads = 'none') {
  const padded = pads === 'pads';
  state.padScripts = padded ? [engine === 'firefox' ? kPadService : kPadStandIn, kSteppedFrames] : [];
  if (engine === 'webkit') return openWebKit(root, webgl, pointer);
  state.touch = pointer === 'touch';
  const wanted = engine === 'firefox' ? `${engine} ${webgl} ${root} ${pointer} ${pads}`
                                      : `${engine} ${webgl} ${root} ${compositing}`;
  if (state.launched !== wanted) await shutdown();
  if (!state.browser) {
    state.server = await serve(path.resolve(root));
    state.port = state.server.address().port;
    state.serving = path.resolve(root);
    // The launch's own tab stays open, as the window's last. Chromium draws on Mesa, as Firefox
    // and the pictures' reference do: its cases alone on two processors took 69 to 82
    // processor-seconds so, against 93 to 107 on SwiftShader and its rasteriser threads.
    ({browser: state.browser} = await launch(engine, {
      webgl: webgl === 'on', touch: state.touch, gpuCompositing: compositing === 'gpu', mesa: true,
      padService: padded && engine === 'firefox',
    }));
    state.launched = wanted;
  }
  // A case that served another folder, or none, leaves the page's own served again.
  if (state.serving !== path.resolve(root)) await kCommands.serve(root);
  if (state.context) await state.context.close();
  state.context = await state.browser.createBrowserContext();
  state.blockForeign = foreign === 'block';
  await openTab();
  return 'ok';
}

// WebKit's page in a browser of its own each time, which shares nothing with the one before it:
// its driver's server started first, its browsers at one device pixel to one (viewport starts
// one anew at another). It cannot emulate a touch screen, nor keep a request from the network:
// the offline case lists what the page asked for. Its driver runs no script before a page's, so
// the page's server runs the harness's (page.js served with it first).
async function openWebKit(root, webgl, pointer) {
  if (pointer === 'touch') throw new Error('WebKit here has no touch screen, and its driver makes none');
  const wanted = `webkit ${root}`;
  if (state.launched !== wanted) await shutdown();
  state.engine = 'webkit';
  if (!state.webkit) {
    state.server = await serve(path.resolve(root), 0, {before: harnessScript});
    state.port = state.server.address().port;
    state.serving = path.resolve(root);
    state.webkit = await launchWebKit({scale: 1});
    state.launched = wanted;
  }
  if (state.serving !== path.resolve(root)) await kCommands.serve(root);
  if (state.page) await state.page.close();
  state.page = null;
  state.before = [...state.padScripts];
  state.console = [];
  state.webgl = webgl === 'on';
  await loadWebKitPage(kWindow.width, kWindow.height);
  return 'ok';
}

// The page in a new session of WebKit's browser, in a viewport of so many CSS pixels.
async function loadWebKitPage(width, height) {
  state.page = await openSession(state.webkit, {webgl: state.webgl});
  await state.page.setViewport(width, height);
  await state.page.goto(`http://127.0.0.1:${state.port}/`);
}

// What runs before the page's own script in WebKit: the console kept, the frames hurried, and
// what a case's reloads added.
function harnessScript() {
  return [kConsoleKept, kHurry, ...state.before].join(';\n') + ';';
}

// The messages WebKit's page has kept since they were last taken, added to the console's.
async function takeConsole() {
  const kept = await state.page.evaluate('window.holvaneConsole ? window.holvaneConsole.splice(0) : []')
    .catch(() => []);
  state.console.push(...kept);
}

// The page loaded in a new tab of the browsing context, its console and requests heard anew.
async function openTab() {
  state.page = await state.context.newPage();
  for (const script of [kHurry, ...state.padScripts]) await state.page.evaluateOnNewDocument(script);
  state.touches.clear();
  await state.page.setViewport(viewport(kWindow.width, kWindow.height, 1));
  state.console = [];
  state.requests = [];
  state.page.on('console', message => state.console.push(`${message.type()} ${message.text()}`));
  state.page.on('request', request => state.requests.push(request.url()));
  const origin = `http://127.0.0.1:${state.port}`;
  if (state.blockForeign) {
    // The network as a player without one has it: only the page's own origin answers.
    await state.page.setRequestInterception(true);
    state.page.on('request', request =>
      request.url().startsWith(origin + '/') ? request.continue() : request.abort());
  }
  await state.page.goto(origin + '/', {waitUntil: 'load'});
}

// A host that takes connections on the port and answers nothing, as one under load, a captive
// portal or a train between stations does.
function hang(port) {
  const sockets = new Set();
  const server = net.createServer(socket => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  server.closeAllConnections = () => sockets.forEach(socket => socket.destroy());
  return new Promise(resolve => server.listen(port, '127.0.0.1', () => resolve(server)));
}

// The page's viewport in CSS pixels, with so many device pixels to one, a phone's when touch.
function viewport(width, height, scale) {
  return {width, height, deviceScaleFactor: scale, hasTouch: state.touch, isMobile: state.touch};
}

// The canvas's corner in the page, where the game's window coordinates start.
async function canvasCorner() {
  const box = await (await state.page.$('#canvas')).boundingBox();
  return {x: box.x, y: box.y};
}

// The middle of an element, in the page's CSS pixels, scrolled into view first as a player
// would scroll to it.
async function middleOf(selector) {
  const element = await state.page.$(selector);
  await element.scrollIntoView();
  const box = await element.boundingBox();
  return {x: box.x + box.width / 2, y: box.y + box.height / 2};
}

async function fromCanvas(x, y) {
  const corner = await canvasCorner();
  return {x: corner.x + Number(x), y: corner.y + Number(y)};
}

// A key's press and release, sent behind whatever went before without waiting for the browser
// to take them: a sequence arrives as fast as the protocol carries it, several keys a frame.
function press(key) {
  const keyboard = state.page.keyboard;
  return [keyboard.down(key), keyboard.up(key)];
}

// A character code as a US keyboard types it: its own key, Control with a key, or a named one;
// the key, and whether Control is held.
const kNamedCodes = {8: 'Backspace', 9: 'Tab', 13: 'Enter', 27: 'Escape', 127: 'Delete'};
function keyOfCode(code) {
  if (kNamedCodes[code]) return [kNamedCodes[code], false];
  if (code >= 32 && code < 127) return [String.fromCharCode(code), false];
  // 0 to 31: Control with @, a letter, or one of [ \ ] ^ _.
  return [String.fromCharCode(code === 0 ? 64 : code < 27 ? code + 96 : code + 64), true];
}
function typeCode(code) {
  const [key, withControl] = keyOfCode(code);
  if (!withControl) return press(key);
  const keyboard = state.page.keyboard;
  return [keyboard.down('Control'), ...press(key), keyboard.up('Control')];
}

const kCommands = {
  open,
  async eval(...words) {
    const value = await state.page.evaluate(words.join(' '));
    return `ok ${String(value).replace(/\n/g, '\\n')}`;
  },
  // console FILE: every console message so far, a line each, its type first.
  async console(file) {
    fs.writeFileSync(file, state.console.map(line => line + '\n').join(''));
    return 'ok';
  },
  // text SELECTOR FILE: what the page shows in an element.
  async text(selector, file) {
    fs.writeFileSync(file, await state.page.$eval(selector, element => element.textContent));
    return 'ok';
  },
  async requests(file) {
    fs.writeFileSync(file, state.requests.map(url => url + '\n').join(''));
    return 'ok';
  },
  // key NAME [TIMES]: the key pressed and released, TIMES times over.
  async key(name, times = '1') {
    const sent = [];
    for (let i = 0; i < Number(times); ++i) sent.push(...press(name === 'Space' ? ' ' : name));
    await Promise.all(sent);
    return 'ok';
  },
  // code CODE...: each character code typed, in order.
  async code(...codes) {
    await Promise.all(codes.flatMap(code => typeCode(Number(code))));
    return 'ok';
  },
  // frames COUNT: once the page has drawn COUNT more animation frames.
  async frames(count) {
    await state.page.evaluate(left => new Promise(resolve => {
      const next = () => (left-- > 0 ? requestAnimationFrame(next) : resolve());
      next();
    }), Number(count));
    return 'ok';
  },
  // hurry COUNT: once the page has drawn COUNT more animation frames, each given as soon as the
  // last has run: a fall or a pause through so many steps without the display's pace.
  async hurry(count) {
    await state.page.evaluate(count => window.hurryFrames(count), Number(count));
    return 'ok';
  },
  // step COUNT: in the pad's cases, once the page has drawn COUNT more stepped frames, or the
  // game has left its loop; step free gives the frames back to the browser.
  async step(count) {
    await state.page.evaluate(count === 'free' ? 'freeFrames()' : `stepFrames(${Number(count)})`);
    return 'ok';
  },
  // pad plug N standard|none ID... | pad axes N A0 A1 A2 A3 | pad button N B down|up |
  // pad unplug N: the harness's pad number N plugged in, its axes or a button moved, unplugged.
  // pad stand-in: the page loaded again with the stand-in for the browser's pads (gamepads.mjs).
  async pad(verb, ...words) {
    if (verb === 'stand-in') {
      const reload = (state.engine === 'webkit' && kWebKitCommands.reload) || kCommands.reload;
      return reload(kPadStandIn);
    }
    await state.page.evaluate(padCall(verb, words));
    return 'ok';
  },
  // hide, show: another tab brought in front of the game's, and the game's brought back, once
  // the page says that it is hidden, or shown.
  async hide() {
    state.cover = await state.context.newPage();
    await state.cover.bringToFront();
    await visible(false);
    return 'ok';
  },
  async show() {
    await state.page.bringToFront();
    await state.cover?.close();
    state.cover = null;
    await visible(true);
    return 'ok';
  },
  async focus(selector) {
    await state.page.focus(selector);
    return 'ok';
  },
  // move X Y: the pointer X, Y CSS pixels from the canvas's corner (its own pixels while it is
  // shown at its own size).
  async move(x, y) {
    const at = await fromCanvas(x, y);
    await state.page.mouse.move(at.x, at.y);
    return 'ok';
  },
  async button(number, upOrDown) {
    const button = kButtons[Number(number)];
    await (upOrDown === 'down' ? state.page.mouse.down({button}) : state.page.mouse.up({button}));
    return 'ok';
  },
  async click(selector) {
    await state.page.click(selector);
    return 'ok';
  },
  // viewport WIDTH HEIGHT SCALE: the page's viewport, in CSS pixels, and device pixels to one.
  async viewport(width, height, scale) {
    await state.page.setViewport(viewport(Number(width), Number(height), Number(scale)));
    return 'ok';
  },
  // touch ID start X Y | ID move X Y | ID end: a finger, named ID, put on the page, moved and
  // lifted; X and Y are CSS pixels from the canvas's corner. touch ID press SELECTOR puts the
  // finger on the middle of an element.
  async touch(id, action, x, y, ...rest) {
    if (action === 'start' || action === 'press') {
      const at = action === 'press' ? await middleOf([x, y, ...rest].join(' ').trim())
                                    : await fromCanvas(x, y);
      state.touches.set(id, await state.page.touchscreen.touchStart(at.x, at.y));
    } else if (action === 'move') {
      const at = await fromCanvas(x, y);
      await state.touches.get(id).move(at.x, at.y);
    } else {
      await state.touches.get(id).end();
      state.touches.delete(id);
    }
    return 'ok';
  },
  // cancel: every finger on the page cancelled, as when the system takes the touches over.
  // Chromium alone is told so by its driver's protocol, on the session that put them down.
  async cancel() {
    await state.page._client().send('Input.dispatchTouchEvent',
                                    {type: 'touchCancel', touchPoints: []});
    state.page.touchscreen.touches.length = 0;
    state.touches.clear();
    return 'ok';
  },
  // reopen: the game's tab closed, as a player closes the game, and the page opened in a new
  // tab of the same browsing context, which keeps what its offline worker kept.
  async reopen() {
    await state.page.close();
    await openTab();
    return 'ok';
  },
  // reload [SCRIPT...]: the page loaded again; a script given runs in it, and in every later
  // load of this page, before the page's own.
  async reload(...script) {
    if (script.length) await state.page.evaluateOnNewDocument(script.join(' '));
    await state.page.reload({waitUntil: 'load'});
    return 'ok';
  },
  // serve FOLDER | serve stop | serve hang: the page's server on the same port with another
  // folder, gone, as a network that is gone leaves the page, or hanging (hang).
  async serve(folder) {
    if (state.server) {
      state.server.close();
      state.server.closeAllConnections();
      state.server = null;
    }
    state.serving = folder === 'stop' || folder === 'hang' ? null : path.resolve(folder);
    if (state.serving) {
      state.server = await serve(state.serving, state.port,
                                 {before: state.engine === 'webkit' ? harnessScript : null});
    }
    if (folder === 'hang') state.server = await hang(state.port);
    return 'ok';
  },
  // installable: what Chromium finds that keeps the page from being installed as an app, each
  // error's id, comma-separated; none is "ok ". It is asked of the page loaded in a tab of the
  // browser's own profile: the cases' contexts are incognito, where nothing installs.
  async installable() {
    const tab = await state.browser.defaultBrowserContext().newPage();
    try {
      await tab.goto(state.page.url(), {waitUntil: 'load'});
      const session = await tab.createCDPSession();
      const {installabilityErrors} = await session.send('Page.getInstallabilityErrors');
      return `ok ${installabilityErrors.map(error => error.errorId).join(',')}`;
    } finally {
      await tab.close();
    }
  },
  // shot FILE: the canvas as the player sees it, a PNG; or, answered with the canvas's box in
  // device pixels (LEFT TOP WIDTH HEIGHT), the viewport's picture that holds it.
  async shot(file) {
    await (await state.page.$('#canvas')).screenshot({path: file});
    return 'ok';
  },
  async close() {
    await shutdown();
    return 'ok';
  },
};

// Once the game's page says that it is shown, or hidden.
function visible(shown) {
  return state.page.evaluate(`new Promise(resolve => { const told = () => { if (document.hidden !== ${shown}) resolve(0); else setTimeout(told, 10); }; told(); })`);
}

// The commands as WebKit's driver does them, where they differ; the others are the engines'
// common ones (open, eval, focus, click, serve, close: its page answers the same calls). What
// WebDriver cannot do here is an error, and the cases' platform table skips it.
const kWebKitCommands = {
  async console(file) {
    await takeConsole();
    fs.writeFileSync(file, state.console.map(line => line + '\n').join(''));
    return 'ok';
  },
  async text(selector, file) {
    fs.writeFileSync(file, await state.page.evaluate(
      `document.querySelector(${JSON.stringify(selector)}).textContent`));
    return 'ok';
  },
  // Every resource the page has loaded, by the page's own count.
  async requests(file) {
    const loaded = await state.page.evaluate(
      "[location.href, ...performance.getEntriesByType('resource').map(entry => entry.name)]");
    fs.writeFileSync(file, loaded.map(url => url + '\n').join(''));
    return 'ok';
  },
  async key(name, times = '1') {
    await state.page.press(Array(Number(times)).fill(name === 'Space' ? ' ' : name));
    return 'ok';
  },
  async code(...codes) {
    for (const code of codes.map(Number)) {
      const [key, withControl] = keyOfCode(code);
      await (withControl ? state.page.pressWithControl(key) : state.page.press([key]));
    }
    return 'ok';
  },
  async frames(count) {
    await state.page.evaluate(`new Promise(resolve => { let left = ${Number(count)}; ` +
                              'const next = () => (left-- > 0 ? requestAnimationFrame(next) : resolve(0)); next(); })');
    return 'ok';
  },
  async hurry(count) {
    await state.page.evaluate(`window.hurryFrames(${Number(count)}).then(() => 0)`);
    return 'ok';
  },
  async move(x, y) {
    const corner = await state.page.evaluate(
      "(r => [r.left, r.top])(document.getElementById('canvas').getBoundingClientRect())");
    await state.page.move(corner[0] + Number(x), corner[1] + Number(y));
    return 'ok';
  },
  async button(number, upOrDown) {
    await state.page.button(Number(number), upOrDown === 'down');
    return 'ok';
  },
  // The viewport's CSS pixels. Its device pixels to one are the browser's from its start: for
  // another ratio the browser starts anew at it, and the page loads again in it.
  async viewport(width, height, scale) {
    if (Number(scale) !== state.webkit.scale) {
      await takeConsole();
      await state.page.close();
      await state.webkit.close();
      state.webkit = await launchWebKit({scale: Number(scale)});
      state.launched = '';
      await loadWebKitPage(Number(width), Number(height));
      // As a zoom finds it: the game started, its ball long at rest.
      await state.page.evaluate('window.startHurried.then(() => 0)');
      return 'ok';
    }
    await state.page.setViewport(Number(width), Number(height));
    return 'ok';
  },
  async reopen() {
    await takeConsole();
    await state.page.reopen();
    state.console = [];
    await state.page.goto(`http://127.0.0.1:${state.port}/`);
    return 'ok';
  },
  // A script for every later load goes with page.js from the page's server: the page's offline
  // worker and its kept files are let go first, so that the load comes from the server.
  async reload(...script) {
    await takeConsole();
    if (script.length) {
      state.before.push(script.join(' '));
      await state.page.evaluate(
        "navigator.serviceWorker.getRegistrations().then(all => Promise.all(all.map(r => r.unregister())))" +
        ".then(() => caches.keys()).then(names => Promise.all(names.map(name => caches.delete(name)))).then(() => 0)");
    }
    await state.page.reload();
    return 'ok';
  },
  // The viewport's picture, and the canvas's box on it for the harness to cut out.
  async shot(file) {
    return `ok ${(await state.page.screenshot('#canvas', file)).join(' ')}`;
  },
  // MiniBrowser shows its tabs to the page as shown whatever tab is in front: the window is
  // minimised instead, and given back its place.
  async hide() {
    state.rect = await state.page.windowRect();
    await state.page.minimize();
    await visible(false);
    return 'ok';
  },
  async show() {
    await state.page.setWindowRect(state.rect);
    await visible(true);
    return 'ok';
  },
};

async function shutdown() {
  const {browser, server, webkit} = state;
  if (webkit) await state.page?.close();
  state.browser = state.server = state.serving = state.context = state.webkit = state.page = null;
  state.cover = null;
  state.engine = '';
  state.touches.clear();
  state.launched = '';
  if (browser) await browser.close().catch(() => {});
  if (webkit) await webkit.close();
  if (server) {
    server.close();
    server.closeAllConnections();
  }
}

async function answer(line) {
  const [verb, ...words] = line.trim().split(' ');
  const command = (state.engine === 'webkit' && kWebKitCommands[verb]) || kCommands[verb];
  if (!command) return `error no command ${verb}`;
  try {
    return await command(...words);
  } catch (error) {
    return `error ${String(error.message || error).split('\n')[0]}`;
  }
}

// A harness that ends the driver ends its browser too.
process.on('SIGTERM', () => shutdown().then(() => process.exit(0)));

const socket = new net.Socket({fd: Number(process.argv[2]), readable: true, writable: true});
const lines = readline.createInterface({input: socket});
for await (const line of lines) {
  socket.write((await answer(line)) + '\n');
  if (line.startsWith('close')) break;
}
await shutdown();
socket.end();
process.exit(0);
