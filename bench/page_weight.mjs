// SPDX-License-Identifier: GPL-3.0-or-later
// Loads every picture page of each published gallery in the installed chromium, served over
// HTTP from this process, on a phone (390x844 at 3x) and a desktop (1366x900 at 1x), each in a
// fresh context, and prints the bytes the server sent: up to the load event, and up to the
// network going quiet (what the page fetched afterwards, such as neighbours preloaded); the
// mean per page over the gallery.
//
//   node page_weight.mjs GALLERIES_DIR LABEL:STYLE:STEM:COUNT ...   (PAGE_WEIGHT_LIST=1: every file)
// Each LABEL:STYLE:STEM:COUNT names GALLERIES_DIR/LABEL/STYLE/sources/STEM1.htm ... STEMCOUNT.htm.
import { createRequire } from "node:module";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";

const require = createRequire(new URL("../tests/browser/package.json", import.meta.url));
const { chromium } = require("playwright-core");

const [root, ...loads] = process.argv.slice(2);
const VIEWPORTS = [
  { name: "390x844@3x", viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  { name: "1366x900@1x", viewport: { width: 1366, height: 900 }, deviceScaleFactor: 1 },
];
const TYPES = { ".htm": "text/html", ".html": "text/html", ".css": "text/css", ".js": "text/javascript",
  ".jpg": "image/jpeg", ".gif": "image/gif", ".png": "image/png", ".svg": "image/svg+xml",
  ".webp": "image/webp" };

let sent = 0;
const server = http.createServer((request, response) => {
  const relative = decodeURIComponent(new URL(request.url, "http://x").pathname);
  const file = path.join(root, path.normalize(relative));
  if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    response.writeHead(404).end();
    return;
  }
  const body = fs.readFileSync(file);
  sent += body.length;
  if (process.env.PAGE_WEIGHT_LIST)
    console.log(`  ${relative} ${body.length}`);
  response.writeHead(200, { "Content-Type": TYPES[path.extname(file).toLowerCase()] || "application/octet-stream",
    "Cache-Control": "no-store" }).end(body);
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const base = `http://127.0.0.1:${server.address().port}`;

const browser = await chromium.launch({ executablePath: process.env.GALVISTA_CHROMIUM || "/usr/bin/chromium" });
try {
  console.log("gallery style    viewport     mean bytes at load   mean bytes at idle");
  for (const load of loads) {
    const [label, style, stem, count] = load.split(":");
    for (const v of VIEWPORTS) {
      let atLoad = 0;
      let atIdle = 0;
      for (let k = 1; k <= Number(count); ++k) {
        const context = await browser.newContext({ ...v, name: undefined });
        const tab = await context.newPage();
        sent = 0;
        await tab.goto(`${base}/${label}/${style}/sources/${stem}${k}.htm`, { waitUntil: "load" });
        atLoad += sent;
        await tab.waitForLoadState("networkidle");
        atIdle += sent;
        await context.close();
      }
      const mean = (n) => String(Math.round(n / Number(count))).padStart(18);
      console.log(`${label.padEnd(7)} ${style.padEnd(8)} ${v.name.padEnd(12)} ${mean(atLoad)} ${mean(atIdle)}`);
    }
  }
} finally {
  await browser.close();
  server.close();
}
