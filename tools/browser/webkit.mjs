// webkit.mjs -- WebKit for the harness's driver: Debian's WebKitGTK test browser (MiniBrowser)
// started through its W3C WebDriver server (WebKitWebDriver), and a page of it driven over the
// protocol's HTTP calls with what the driver's commands ask of a puppeteer page
// SPDX-FileCopyrightText: 2027 The Holvane developers
// SPDX-License-Identifier: MIT
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';

// MiniBrowser comes with WebKitGTK's library, in its folder of the machine's architecture.
export const kMiniBrowser = process.env.HOLVANE_MINIBROWSER || findMiniBrowser();
const kWebDriver = process.env.HOLVANE_WEBKITWEBDRIVER || '/usr/bin/WebKitWebDriver';
const kSetpriv = '/usr/bin/setpriv';
// Milliseconds the driver's server has to answer its first call.
const kStartMs = 30000;
// WebDriver's name for an element in its answers.
const kElement = 'element-6066-11e4-a52e-4f735466cecf';
// WebDriver's key values of the keys that name no character.
const kKeys = {
  Escape: '\uE00C', Enter: '\uE007', Tab: '\uE004', Backspace: '\uE003', Delete: '\uE017',
  Control: '\uE009', Shift: '\uE008', Alt: '\uE00A', ArrowLeft: '\uE012', ArrowUp: '\uE013',
  ArrowRight: '\uE014', ArrowDown: '\uE015', F1: '\uE031',
};

// Each console message of the page, its type first, kept in the page until the driver reads
// it: the browser's driver tells none. Run before the page's own script (prefixed to page.js
// by the driver's server).
export const kConsoleKept = `(() => {
  const kept = window.holvaneConsole = [];
  for (const type of ['log', 'info', 'warn', 'error', 'debug']) {
    const write = console[type].bind(console);
    console[type] = (...words) => {
      kept.push(type + ' ' + words.map(String).join(' '));
      write(...words);
    };
  }
  addEventListener('error', event => kept.push('error ' + event.message));
  addEventListener('unhandledrejection', event => kept.push('error ' + String(event.reason)));
  addEventListener('securitypolicyviolation',
                   event => kept.push('error refused by the page\\'s policy: ' + event.violatedDirective));
})();`;

function findMiniBrowser() {
  for (const folder of fs.readdirSync('/usr/lib', {withFileTypes: true})) {
    const browser = `/usr/lib/${folder.name}/webkit2gtk-4.1/MiniBrowser`;
    if (folder.isDirectory() && fs.existsSync(browser)) return browser;
  }
  return '/usr/lib/webkit2gtk-4.1/MiniBrowser';
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const {port} = server.address();
      server.close(() => resolve(port));
    });
  });
}

// launchWebKit({scale}): WebKitWebDriver started on a free port of 127.0.0.1, its browsers to
// draw at so many device pixels to one (GTK's GDK_SCALE, read once at a browser's start).
export async function launchWebKit({scale = 1} = {}) {
  if (!fs.existsSync(kMiniBrowser)) throw new Error(`no WebKit browser at ${kMiniBrowser}`);
  const port = await freePort();
  const env = {...process.env, GDK_SCALE: String(scale), GDK_DPI_SCALE: '1'};
  // It ends with the driver, however the driver ends (util-linux's setpriv, where there is
  // one); its browser ends with its display.
  const command = [kWebDriver, `--port=${port}`, '--host=127.0.0.1'];
  if (fs.existsSync(kSetpriv)) command.unshift(kSetpriv, '--pdeathsig', 'KILL');
  const server = spawn(command[0], command.slice(1), {env, stdio: ['ignore', 'ignore', 'pipe']});
  let said = '';
  server.stderr.on('data', data => { said += data; });
  const failed = new Promise((_, reject) => {
    server.once('error', error => reject(error));
    server.once('exit', code => reject(new Error(`WebKitWebDriver ended (${code}): ${said.trim()}`)));
  });
  const address = `http://127.0.0.1:${port}`;
  const ready = (async () => {
    for (const start = Date.now(); Date.now() - start < kStartMs;) {
      try {
        const answer = await (await fetch(`${address}/status`)).json();
        if (answer.value?.ready) return;
      } catch {
        // Not listening yet.
      }
      await new Promise(resolve => setTimeout(resolve, 50));
    }
    throw new Error('WebKitWebDriver never answered');
  })();
  try {
    await Promise.race([ready, failed]);
  } catch (error) {
    server.kill();
    throw error;
  }
  return {address, scale, server, close: () => new Promise(resolve => {
    if (server.exitCode !== null) return resolve();
    server.once('exit', resolve);
    server.kill();
  })};
}

async function call(address, method, where, body) {
  const answer = await fetch(address + where, {
    method, headers: {'Content-Type': 'application/json; charset=utf-8'},
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const {value} = await answer.json();
  if (value && value.error) throw new Error(`${value.error}: ${value.message}`);
  return value;
}

// openSession(webkit, {webgl}): a browser of its own, a browsing context that shares nothing
// with another session's, and its one window as a page.
export async function openSession(webkit, {webgl = true} = {}) {
  const args = ['--automation'];
  if (!webgl) args.push('--enable-webgl=false');
  const {sessionId} = await call(webkit.address, 'POST', '/session', {capabilities: {alwaysMatch: {
    'webkitgtk:browserOptions': {binary: kMiniBrowser, args},
  }}});
  return session(webkit, sessionId);
}

function session(webkit, id) {
  const at = `/session/${id}`;
  const send = (method, where, body) => call(webkit.address, method, at + where, body);
  const element = async selector =>
    (await send('POST', '/element', {using: 'css selector', value: selector}))[kElement];
  const keys = sequence => send('POST', '/actions', {actions: [{
    type: 'key', id: 'keyboard', actions: sequence,
  }]});
  const pointer = sequence => send('POST', '/actions', {actions: [{
    type: 'pointer', id: 'mouse', parameters: {pointerType: 'mouse'}, actions: sequence,
  }]});
  const page = {
    // The value of a page expression, a promise's once it has settled. WebKit's driver now and
    // then answers a script run just after a load with "Could not parse script result" (seen
    // once in some twenty runs of the cases): it is asked once more.
    evaluate: async expression => {
      const script = {script: `return (${expression});`, args: []};
      try {
        return await send('POST', '/execute/sync', script);
      } catch (error) {
        if (!/Could not parse script result/.test(error.message)) throw error;
        return send('POST', '/execute/sync', script);
      }
    },
    goto: url => send('POST', '/url', {url}),
    reload: () => send('POST', '/refresh', {}),
    url: () => send('GET', '/url'),
    focus: selector => page.evaluate(`document.querySelector(${JSON.stringify(selector)}).focus()`),
    click: async selector => send('POST', `/element/${await element(selector)}/click`, {}),
    // Each key's press and release, in one sequence.
    press: (names) => keys(names.flatMap(name => {
      const value = kKeys[name] || name;
      return [{type: 'keyDown', value}, {type: 'keyUp', value}];
    })),
    // A character typed with Control held.
    pressWithControl: name => keys([{type: 'keyDown', value: kKeys.Control},
                                    {type: 'keyDown', value: name}, {type: 'keyUp', value: name},
                                    {type: 'keyUp', value: kKeys.Control}]),
    move: (x, y) => pointer([{type: 'pointerMove', duration: 0, origin: 'viewport',
                              x: Math.round(x), y: Math.round(y)}]),
    button: (button, down) => pointer([{type: down ? 'pointerDown' : 'pointerUp', button}]),
    // The window's outer size for a viewport of so many CSS pixels.
    setViewport: async (width, height) => {
      const [innerWidth, innerHeight] = await page.evaluate('[innerWidth, innerHeight]');
      const rect = await send('GET', '/window/rect');
      await send('POST', '/window/rect', {width: rect.width + width - innerWidth,
                                          height: rect.height + height - innerHeight});
    },
    windowRect: () => send('GET', '/window/rect'),
    setWindowRect: rect => send('POST', '/window/rect', rect),
    minimize: () => send('POST', '/window/minimize', {}),
    // The viewport's picture, a PNG, and the element's box on it in device pixels (left, top,
    // width, height), for the harness to cut out: WebKitGTK's own shot of an element lost the
    // top of the canvas's picture in a viewport taller than some 730 CSS px.
    screenshot: async (selector, file) => {
      const box = await page.evaluate(
        `(r => [r.left, r.top, r.width, r.height].map(value => Math.round(value * devicePixelRatio)))(document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect())`);
      fs.writeFileSync(file, Buffer.from(await send('GET', '/screenshot'), 'base64'));
      return box;
    },
    // A new window of the same browsing context, as the page's, and this one closed.
    reopen: async () => {
      const {handle} = await send('POST', '/window/new', {type: 'tab'});
      await send('DELETE', '/window');
      await send('POST', '/window', {handle});
    },
    close: () => send('DELETE', '').catch(() => {}),
  };
  return page;
}
