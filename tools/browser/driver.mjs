// driver.mjs -- the browser side of the harness: serves the game's page on 127.0.0.1, drives
// Chromium or Firefox through puppeteer-core, and answers the harness's commands, one line
// each way over the socket whose descriptor it is given (tools/browser.cpp)
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import readline from 'node:readline';

import {kWindow, launch, serve} from './browsers.mjs';

// Mouse buttons by GLUT's number.
const kButtons = ['left', 'middle', 'right'];

const state = {server: null, browser: null, launched: '', context: null, page: null, console: [],
               requests: []};

// open ENGINE FOLDER WEBGL(on|off) FOREIGN(allow|block): the page loaded in a browsing context
// of its own, which shares nothing with the one before it; the browser launched and the folder
// served first where the browser is not yet the engine with WebGL so for that folder.
async function open(engine, root, webgl, foreign) {
  const wanted = `${engine} ${webgl} ${root}`;
  if (state.launched !== wanted) await shutdown();
  if (!state.browser) {
    state.server = await serve(path.resolve(root));
    // The launch's own tab stays open, as the window's last.
    ({browser: state.browser} = await launch(engine, {webgl: webgl === 'on'}));
    state.launched = wanted;
  }
  if (state.context) await state.context.close();
  state.context = await state.browser.createBrowserContext();
  state.page = await state.context.newPage();
  await state.page.setViewport(kWindow);
  state.console = [];
  state.requests = [];
  state.page.on('console', message => state.console.push(`${message.type()} ${message.text()}`));
  state.page.on('request', request => state.requests.push(request.url()));
  const origin = `http://127.0.0.1:${state.server.address().port}`;
  if (foreign === 'block') {
    // The network as a player without one has it: only the page's own origin answers.
    await state.page.setRequestInterception(true);
    state.page.on('request', request =>
      request.url().startsWith(origin + '/') ? request.continue() : request.abort());
  }
  await state.page.goto(origin + '/', {waitUntil: 'load'});
  return 'ok';
}

// The canvas's corner in the page, where the game's window coordinates start.
async function canvasCorner() {
  const box = await (await state.page.$('#canvas')).boundingBox();
  return {x: box.x, y: box.y};
}

// A key's press and release, sent behind whatever went before without waiting for the browser
// to take them: a sequence arrives as fast as the protocol carries it, several keys a frame.
function press(key) {
  const keyboard = state.page.keyboard;
  return [keyboard.down(key), keyboard.up(key)];
}

// A character code as a US keyboard types it: its own key, Control with a key, or a named one.
const kNamedCodes = {8: 'Backspace', 9: 'Tab', 13: 'Enter', 27: 'Escape', 127: 'Delete'};
function typeCode(code) {
  if (kNamedCodes[code]) return press(kNamedCodes[code]);
  if (code >= 32 && code < 127) return press(String.fromCharCode(code));
  // 0 to 31: Control with @, a letter, or one of [ \ ] ^ _.
  const keyboard = state.page.keyboard;
  return [keyboard.down('Control'),
          ...press(String.fromCharCode(code === 0 ? 64 : code < 27 ? code + 96 : code + 64)),
          keyboard.up('Control')];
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
  async focus(selector) {
    await state.page.focus(selector);
    return 'ok';
  },
  // move X Y: the pointer to the canvas's pixel X, Y (the page's pixels beyond its edges).
  async move(x, y) {
    const corner = await canvasCorner();
    await state.page.mouse.move(corner.x + Number(x), corner.y + Number(y));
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
  // shot FILE: the canvas as the player sees it, a PNG.
  async shot(file) {
    await (await state.page.$('#canvas')).screenshot({path: file});
    return 'ok';
  },
  async close() {
    await shutdown();
    return 'ok';
  },
};

async function shutdown() {
  const {browser, server} = state;
  state.browser = state.server = state.context = null;
  state.launched = '';
  if (browser) await browser.close().catch(() => {});
  if (server) server.close();
}

async function answer(line) {
  const [verb, ...words] = line.trim().split(' ');
  const command = kCommands[verb];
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
