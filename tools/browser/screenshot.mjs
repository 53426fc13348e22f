// screenshot.mjs -- the web game's page as a player first sees it, in headless Chromium: served
// from its folder on 127.0.0.1, given a few seconds of play, saved as a PNG, then ended with
// Escape. node screenshot.mjs PAGE_FOLDER FILE [SECONDS]; prints the game's exit status.
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
import path from 'node:path';

import {launch, serve} from './browsers.mjs';

const [folder, file, seconds = '5'] = process.argv.slice(2);
const server = await serve(path.resolve(folder));
const {browser, page} = await launch('chromium');
try {
  await page.goto(`http://127.0.0.1:${server.address().port}/`, {waitUntil: 'load'});
  await new Promise(resolve => setTimeout(resolve, Number(seconds) * 1000));
  await page.screenshot({path: file});
  console.log(`saved ${file}`);
  await page.focus('#canvas');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.body.dataset.status !== undefined, {timeout: 10000});
  console.log(`exit status: ${await page.evaluate(() => document.body.dataset.status)}`);
} finally {
  await browser.close();
  server.close();
}
