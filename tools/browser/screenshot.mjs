// screenshot.mjs -- the web game's page as a player first sees it, in headless Chromium: served
// from its folder on 127.0.0.1, given a few seconds of play, saved as a PNG, then ended with
// Escape. node screenshot.mjs PAGE_FOLDER FILE [SECONDS [SCREEN]]; prints the game's exit
// status. SCREEN is a desktop's by default; phone is a phone held upright at its own three
// device pixels to one, as docs/web-phone.png shows it, and phone-fullscreen the same held
// sideways with the game fullscreen (docs/web-phone-fullscreen.png).
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
import path from 'node:path';

import {kPhone, launch, serve} from './browsers.mjs';

const [folder, file, seconds = '5', screen = 'desktop'] = process.argv.slice(2);
const kScreens = {
  desktop: null,
  phone: kPhone,
  'phone-fullscreen': {...kPhone, width: kPhone.height, height: kPhone.width},
};
if (!(screen in kScreens)) throw new Error(`no screen ${screen}: ${Object.keys(kScreens).join(', ')}`);

// A desktop's mouse, as headless Chromium reports none: the page then says how to capture it.
const kMouse = ['--blink-settings=primaryPointerType=4,availablePointerTypes=4,' +
                'primaryHoverType=2,availableHoverTypes=2'];

const server = await serve(path.resolve(folder));
const {browser, page} = await launch('chromium', {args: kScreens[screen] ? [] : kMouse});
try {
  if (kScreens[screen]) await page.setViewport(kScreens[screen]);
  await page.goto(`http://127.0.0.1:${server.address().port}/`, {waitUntil: 'load'});
  if (screen === 'phone-fullscreen') await page.tap('#fullscreen');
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
