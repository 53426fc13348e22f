// serve.mjs -- the web game's page folder served on 127.0.0.1 as any static host would, until
// ended: node serve.mjs PAGE_FOLDER [PORT]; prints the address.
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
import path from 'node:path';

import {serve} from './browsers.mjs';

const [folder, port = '0'] = process.argv.slice(2);
const server = await serve(path.resolve(folder), Number(port));
console.log(`http://127.0.0.1:${server.address().port}/`);
