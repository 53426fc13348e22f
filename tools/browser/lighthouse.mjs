// lighthouse.mjs -- Lighthouse's judgement of the web game's page, served as a real host serves
// it (browsers.mjs), in Debian's Chromium, as a phone (mobile) and a desktop see it
// node lighthouse.mjs PAGE_FOLDER [--mesa] [--least SCORE] CATEGORY...
// prints a line a form factor and category, "mobile accessibility 100", with the audits that lost
// points after it; with --least, exits 1 when a score is below SCORE, and 77 (CTest's skip) when
// Chromium cannot start here. With --mesa, Chromium draws WebGL on Mesa, as the web cases' does.
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
import path from 'node:path';
import url from 'node:url';

import * as chromeLauncher from 'chrome-launcher';
import lighthouse from 'lighthouse';
import desktopConfig from 'lighthouse/core/config/desktop-config.js';

import {chromiumDrawing, serve, sessionNiceness} from './browsers.mjs';

// Chromium headless, drawing WebGL on SwiftShader unless asked to draw on Mesa.
const kChromiumFlags = ['--headless=new', '--no-first-run', '--disable-background-networking',
                        '--disable-sync'];
// Lighthouse's form factors: its default settings are a phone's, the desktop's its own config.
const kFormFactors = [['mobile', undefined], ['desktop', desktopConfig]];

// judge(folder, categories, {mesa}): for each form factor, each category's score (0 to 100)
// and the audits in it that lost points, with the run's largest contentful paint and total
// blocking time (ms) where performance is asked for.
export async function judge(folder, categories, {mesa = false} = {}) {
  const server = await serve(path.resolve(folder));
  const flags = [...kChromiumFlags, ...chromiumDrawing(mesa)];
  if (process.getuid?.() === 0) flags.push('--no-sandbox');
  const chrome = await chromeLauncher.launch(
    {chromePath: process.env.HOLVANE_CHROMIUM || '/usr/bin/chromium', chromeFlags: flags});
  sessionNiceness(chrome.pid);
  try {
    const results = [];
    for (const [formFactor, config] of kFormFactors) {
      const {lhr} = await lighthouse(`http://127.0.0.1:${server.address().port}/`,
                                     {port: chrome.port, onlyCategories: categories,
                                      output: 'json', logLevel: 'error'},
                                     config);
      for (const category of categories) {
        const judged = lhr.categories[category];
        const lost = judged.auditRefs.filter(ref => ref.weight > 0)
                       .map(ref => lhr.audits[ref.id])
                       .filter(audit => audit.score !== null && audit.score < 1)
                       .map(audit => audit.id);
        results.push({formFactor, category, score: Math.round(judged.score * 100), lost,
                      paint: lhr.audits['largest-contentful-paint']?.numericValue,
                      blocking: lhr.audits['total-blocking-time']?.numericValue});
      }
    }
    return results;
  } finally {
    await chrome.kill();
    server.close();
    server.closeAllConnections();
  }
}

if (process.argv[1] === url.fileURLToPath(import.meta.url)) {
  const [folder, ...options] = process.argv.slice(2);
  const mesa = options[0] === '--mesa';
  const rest = mesa ? options.slice(1) : options;
  const least = rest[0] === '--least' ? Number(rest[1]) : null;
  const categories = least === null ? rest : rest.slice(2);
  let results;
  try {
    results = await judge(folder, categories, {mesa});
  } catch (error) {
    console.log(`Chromium cannot run Lighthouse here: ${String(error.message || error)}`);
    process.exit(least === null ? 1 : 77);
  }
  for (const {formFactor, category, score, lost} of results)
    console.log(`${formFactor} ${category} ${score}${lost.length ? ` (lost on ${lost.join(', ')})` : ''}`);
  process.exit(least !== null && results.some(result => result.score < least) ? 1 : 0);
}
