import path from 'node:path';
import * as chromeLauncher from 'chrome-launcher';
import lighthouse from 'lighthouse';
import {chromiumDrawing, serve} from './browsers.mjs';
const server = await serve(path.resolve(process.argv[2]));
const flags = ['--headless=new', '--no-first-run', '--disable-background-networking', '--disable-sync', ...chromiumDrawing(false), '--no-sandbox'];
const chrome = await chromeLauncher.launch({chromePath: '/usr/bin/chromium', chromeFlags: flags});
try {
  for (let i = 0; i < Number(process.argv[3] || 1); ++i) {
    const {lhr} = await lighthouse(`http://127.0.0.1:${server.address().port}/`, {port: chrome.port, onlyCategories: ['performance'], output: 'json', logLevel: 'error'});
    const a = lhr.audits;
    const el = ['largest-contentful-paint-element', 'lcp-breakdown-insight', 'layout-shifts'].map(k => k + ': ' + (a[k] ? (a[k].scoreDisplayMode + ' ' + (a[k].errorMessage || '') + ' ' + JSON.stringify(a[k].details ?? null).slice(0, 400)) : 'absent')).join(' ; ');
    const long = (a['long-tasks']?.details?.items || []).map(t => `${Math.round(t.startTime)}+${Math.round(t.duration)}`).join(' ');
    console.log(`score ${Math.round(lhr.categories.performance.score * 100)} FCP ${Math.round(a['first-contentful-paint'].numericValue)} LCP ${Math.round(a['largest-contentful-paint'].numericValue)} (${el}) TBT ${Math.round(a['total-blocking-time'].numericValue)} CLS ${a['cumulative-layout-shift'].numericValue.toFixed(3)} SI ${Math.round(a['speed-index'].numericValue)} long: ${long}`);
  }
} finally { await chrome.kill(); server.close(); }
