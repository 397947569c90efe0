// SPDX-License-Identifier: GPL-3.0-or-later
// Publishes the sample pictures with every shipped style and drives the installed chromium
// through the galleries, as a reader on a phone and on a desktop would: no page wider than
// the window, no script errors, every picture loads, the WebP versions offered are the ones
// shown, every file a page names exists, names and titles for every picture, keys, swipes
// and the picture viewer work, and the Nu validator passes every page.
//
//   node galleries_test.mjs PUBLISH_EXE PROGRAM_DIR SAMPLES_DIR WORK_DIR
import { chromium } from "playwright-core";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath, pathToFileURL } from "node:url";

const [publishExe, programDir, samplesDir, workDir] = process.argv.slice(2);
const vnuJar = createRequire(import.meta.url)("vnu-jar");
const browserPath = process.env.GALVISTA_CHROMIUM || "/usr/bin/chromium";

// A long gallery name and a long caption are where layouts break first.
const NAME = "Summer holiday in Provence, Luberon and the Gorges du Verdon";
const TITLE = "Summer holiday in Provence";
const CAPTION = "Late light over the valley after a long walk from the village, " +
  "with the old stone bridge, the river and the hills beyond; ".repeat(4);
const TOOLTIP = "Evening in the hills & \"valley\"";

const VIEWPORTS = [
  { name: "phone", viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  { name: "desktop", viewport: { width: 1366, height: 900 }, deviceScaleFactor: 1 },
];

// Per style: its main page, an overview page, a picture page with neighbours on both sides,
// and what its pages are called.
const STYLES = {
  Classic: { overview: "indexpage1", picture: "imagepage2", last: "imagepage9", up: /indexpage1\.htm$/ },
  Frames: { overview: "listpage", picture: "imagepage2", last: "imagepage9", up: /firstpage\.htm$/ },
  Slides: { overview: "smallpage1", picture: "largepage2", last: "largepage9", up: /default\.htm$/ },
};

const failures = [];
function check(ok, what) {
  if (!ok) failures.push(what);
  return ok;
}

function publish(style) {
  const dest = path.join(workDir, style);
  fs.rmSync(dest, { recursive: true, force: true });
  fs.mkdirSync(dest, { recursive: true });
  const key = path.resolve(samplesDir, "Dusk over the valley.jpg").toLowerCase();
  fs.writeFileSync(path.join(dest, "_comments.txt"), `${key}\r\n${CAPTION}\r\n${TOOLTIP}\r\n`);
  const main = execFileSync(publishExe, ["--source", samplesDir, "--dest", dest,
    "--style", path.join(programDir, "###" + style), "--title", TITLE, "--name", NAME,
    "--commentary", "Walks, towns and the odd breakfast.", "--threads", "2"],
  { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] }).trim();
  return { main, pages: path.join(dest, "sources") };
}

async function open(context, file, hash = "") {
  const page = await context.newPage();
  const errors = [];
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
  page.on("pageerror", (e) => errors.push(String(e)));
  // Loads cut short by leaving the page are no faults.
  page.on("requestfailed", (r) => {
    if (!/ERR_ABORTED/.test(r.failure().errorText)) errors.push("failed: " + r.url());
  });
  await page.goto(pathToFileURL(file).href + hash);
  await page.waitForLoadState("load");
  return { page, errors };
}

// Every picture of the page and its frames, fetched eagerly, must decode.
async function brokenImages(page) {
  const broken = [];
  for (const frame of page.frames()) {
    await frame.waitForLoadState("load");
    broken.push(...await frame.evaluate(async () => {
      const imgs = [...document.images].filter((i) => !/empty\.gif$/.test(i.getAttribute("src")));
      imgs.forEach((i) => { i.loading = "eager"; });
      await Promise.all(imgs.map((i) => i.decode().catch(() => null)));
      return imgs.filter((i) => !i.complete || i.naturalWidth === 0).map((i) => i.currentSrc || i.src);
    }));
  }
  return broken;
}

// Pictures offered in WebP that the browser showed from another file, sources typed WebP that
// name something else, and the files the pages and their frames name that are not there. Run
// after brokenImages, which has every picture loaded.
async function webpAndFiles(page) {
  const found = { shown: 0, notWebp: [], mistyped: [], named: [] };
  for (const frame of page.frames()) {
    const f = await frame.evaluate(() => {
      const out = { shown: 0, notWebp: [], mistyped: [], named: [] };
      const urls = (set) => (set || "").split(",").map((c) => c.trim().split(/\s+/)[0]).filter(Boolean);
      const placeholder = (u) => /empty\.gif$/.test(u);
      for (const source of document.querySelectorAll('picture > source[type="image/webp"]')) {
        const img = source.parentElement.querySelector("img");
        const named = urls(source.getAttribute("srcset"));
        if (named.every(placeholder)) continue; // a cell past the last picture
        out.mistyped.push(...named.filter((u) => !/\.webp$/.test(u)));
        if (/\.webp$/.test(img.currentSrc)) out.shown++;
        else out.notWebp.push(img.currentSrc || img.getAttribute("src"));
      }
      for (const el of document.querySelectorAll("[src], [srcset], link[href], a[href]")) {
        const values = [el.getAttribute("src"), el.getAttribute("href"), ...urls(el.getAttribute("srcset"))];
        for (const v of values.filter(Boolean)) out.named.push(new URL(v, document.baseURI).href);
      }
      return out;
    });
    found.shown += f.shown;
    found.notWebp.push(...f.notWebp);
    found.mistyped.push(...f.mistyped);
    found.named.push(...f.named);
  }
  const missing = [...new Set(found.named)].filter((u) => u.startsWith("file:"))
    .map((u) => fileURLToPath(u.split("#")[0])).filter((f) => !fs.existsSync(f));
  return { shown: found.shown, notWebp: found.notWebp, mistyped: found.mistyped, missing };
}

async function overflow(page) {
  const wide = [];
  for (const frame of page.frames()) {
    wide.push(...await frame.evaluate(() => {
      const root = document.documentElement;
      return root.scrollWidth > root.clientWidth + 1 ? [location.pathname.split("/").pop() + ": " + root.scrollWidth + " > " + root.clientWidth] : [];
    }));
  }
  return wide;
}

// Pictures without a name, links without a name, and the page's title.
async function names(page) {
  return page.evaluate(() => ({
    title: document.title.trim(),
    unnamedImages: [...document.images].filter((i) => i.getClientRects().length && !i.alt.trim()).map((i) => i.src),
    unnamedLinks: [...document.querySelectorAll("a[href], button")].filter((a) => a.getClientRects().length &&
      !(a.textContent.trim() || a.getAttribute("aria-label") || [...a.querySelectorAll("img")].some((i) => i.alt.trim()))).map((a) => a.outerHTML.slice(0, 80)),
    relWithoutHref: document.querySelectorAll("a[rel]:not([href])").length,
  }));
}

// A one-finger horizontal drag, through the browser's own touch input.
async function swipe(page, dx) {
  const cdp = await page.context().newCDPSession(page);
  const y = 420, x0 = dx < 0 ? 300 : 90;
  const point = (x) => [{ x, y, id: 1 }];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point(x0) });
  for (let i = 1; i <= 8; i++) {
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: point(x0 + (dx * i) / 8) });
  }
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await cdp.detach();
}

const viewerOpen = (page) => page.evaluate(() => !!document.querySelector(".pswp--open"));

async function checkStyle(browser, style) {
  const layout = STYLES[style];
  const { main, pages } = publish(style);
  const file = (name) => path.join(pages, name + ".htm");
  const pageFiles = [main, file(layout.overview), file(layout.picture), file("imagepage1"), file("imagepage9"), file("largepage1"),
    file("largepage9"), file("toppage"), file("firstpage")].filter((f, i, all) => fs.existsSync(f) && all.indexOf(f) === i);
  const titles = new Set();
  // The pages follow the listing order of the source folder; find the captioned one.
  const kind = layout.picture.replace(/\d+$/, "");
  const number = fs.readdirSync(pages).filter((n) => n.startsWith(kind) &&
    fs.readFileSync(path.join(pages, n), "utf8").includes("Late light")).map((n) => parseInt(n.slice(kind.length), 10))[0];
  const captioned = file(kind + number);
  const turned = number < 9 ? number + 1 : number - 1;
  if (!pageFiles.includes(captioned)) pageFiles.push(captioned);

  for (const vp of VIEWPORTS) {
    const context = await browser.newContext({ ...vp, reducedMotion: "reduce" });
    for (const f of pageFiles) {
      const where = `${style} ${vp.name} ${path.basename(f)}`;
      const { page, errors } = await open(context, f);
      check((await brokenImages(page)).length === 0, `${where}: pictures that do not load: ${await brokenImages(page)}`);
      const files = await webpAndFiles(page);
      check(files.notWebp.length === 0, `${where}: shown instead of the WebP version: ${files.notWebp}`);
      const offersWebp = [layout.overview, layout.picture].some((stem) => f === file(stem));
      check(!offersWebp || files.shown > 0, `${where}: no picture shown from a WebP file`);
      check(files.mistyped.length === 0, `${where}: sources typed WebP naming other files: ${files.mistyped}`);
      check(files.missing.length === 0, `${where}: named but not there: ${files.missing}`);
      const wide = await overflow(page);
      check(wide.length === 0, `${where}: wider than the window: ${wide}`);
      const n = await names(page);
      check(n.title.length > 0, `${where}: no title`);
      check(n.unnamedImages.length === 0, `${where}: pictures without alt: ${n.unnamedImages}`);
      check(n.unnamedLinks.length === 0, `${where}: links without a name: ${n.unnamedLinks}`);
      check(n.relWithoutHref === 0, `${where}: a[rel] without href`);
      if (vp.name === "phone") titles.add(n.title);
      fs.mkdirSync(path.join(workDir, "screens"), { recursive: true });
      await page.screenshot({ path: path.join(workDir, "screens", `${style}-${vp.name}-${path.basename(f, ".htm")}.png`) });
      check(errors.length === 0, `${where}: console errors: ${errors}`);
      await page.close();
    }

    // Slides: the cover shows every thumbnail, each leading to its own slide.
    if (style === "Slides") {
      const { page, errors } = await open(context, main);
      const links = await page.$$eval(".thumbs a[href]", (as) => as.map((a) => a.getAttribute("href")));
      check(links.length === 9 && links.every((h, i) => h.endsWith(`largepage${i + 1}.htm`)),
        `Slides ${vp.name}: the overview links ${links}`);
      await page.click(".thumbs li:nth-child(3) a");
      await page.waitForURL(/largepage3\.htm$/);
      check(errors.length === 0, `Slides ${vp.name} overview: ${errors}`);
      await page.close();
    }

    // The picture page with the long caption: the whole picture and all controls fit.
    const { page: cp } = await open(context, captioned);
    const fits = await cp.evaluate(() => {
      const out = [];
      for (const el of document.querySelectorAll("img[data-viewer], a[rel], [data-key]")) {
        const r = el.getBoundingClientRect();
        if (r.width && (r.bottom > innerHeight + 1 || r.right > innerWidth + 1 || r.left < -1)) out.push(el.outerHTML.slice(0, 60));
      }
      return { out, scroll: document.documentElement.scrollHeight > innerHeight + 1 };
    });
    check(fits.out.length === 0, `${style} ${vp.name}: off-screen with a long caption: ${fits.out}`);
    check(!fits.scroll, `${style} ${vp.name}: the picture page scrolls`);
    await cp.close();

    // Keys: arrows turn pictures, Escape leaves for the overview.
    {
      const { page, errors } = await open(context, file(layout.picture));
      await page.keyboard.press("ArrowRight");
      await page.waitForURL(/(image|large)page3\.htm$/);
      await page.keyboard.press("ArrowLeft");
      await page.waitForURL(/(image|large)page2\.htm$/);
      await page.keyboard.press("Escape");
      await page.waitForURL(layout.up);
      check(errors.length === 0, `${style} ${vp.name} keys: ${errors}`);
      await page.close();
    }

    // The viewer: opens from the picture, closes with Escape without leaving the page,
    // and a swipe in it follows the finger to the neighbour, which opens with the viewer.
    {
      const { page, errors } = await open(context, captioned);
      // The photo is named by its tooltip, from the page itself; the viewer's code waits
      // until the reader reaches for it.
      const before = await page.evaluate(() => ({ alt: document.querySelector("img[data-viewer]").alt, loaded: !!window.PhotoSwipe }));
      check(before.alt === TOOLTIP, `${style} ${vp.name}: the photo's alt is "${before.alt}"`);
      check(!before.loaded, `${style} ${vp.name}: the viewer's code loads with the page`);
      await page.click("img[data-viewer]");
      await page.waitForSelector(".pswp--open .pswp__img");
      // The samples fit a screen: whatever version the page shows, the viewer opens the
      // full-size copy.
      const full = await page.evaluate(() => document.querySelector("img[data-viewer]").src);
      const showsFull = await page.waitForFunction((src) => [...document.querySelectorAll(".pswp__img:not(.pswp__img--placeholder)")]
        .some((i) => i.src === src), full, { timeout: 5000 }).then(() => true, () => false);
      check(showsFull, `${style} ${vp.name}: the viewer does not show the full-size copy`);
      const shown = await page.evaluate(() => {
        const cap = document.querySelector(".pswp__caption");
        return { caption: cap ? cap.textContent : "", position: document.querySelector(".pswp__position").textContent };
      });
      check(shown.caption.includes("Late light over the valley"), `${style} ${vp.name}: the viewer shows no caption`);
      check(shown.position === `${number} / 9`, `${style} ${vp.name}: the viewer shows "${shown.position}"`);
      await page.keyboard.press("Escape");
      await page.waitForFunction(() => !document.querySelector(".pswp"));
      check(page.url().endsWith(path.basename(captioned)), `${style} ${vp.name}: Escape in the viewer left the page`);
      if (vp.hasTouch) {
        await page.click("img[data-viewer]");
        await page.waitForSelector(".pswp--open .pswp__img");
        await page.waitForTimeout(400); // the opening fade
        await swipe(page, turned > number ? -260 : 260);
        await page.waitForURL((u) => u.href.endsWith(`${kind}${turned}.htm#view`));
        await page.waitForSelector(".pswp--open");
        check(await viewerOpen(page), `${style}: the neighbour did not open in the viewer`);
        await page.keyboard.press("Escape");
        await page.waitForFunction(() => !document.querySelector(".pswp"));
        // Without the viewer, a swipe on the page turns it.
        await swipe(page, turned > number ? 260 : -260);
        await page.waitForURL((u) => u.href.endsWith(path.basename(captioned)));
      }
      check(errors.length === 0, `${style} ${vp.name} viewer: ${errors}`);
      await page.close();
    }
    await context.close();
  }
  check(titles.size === pageFiles.length, `${style}: pages share titles: ${[...titles]}`);
  return pages;
}

// Albums: a tree of folders published with --albums; the overview, the trail up and the pages
// of each level at both sizes, every local link of every frame leading to a file.
const ALBUM_TRIP = "Provence & the \"Luberon\"";
const ALBUM_DAY = "Day 1 été #2 100%";
function publishAlbums(style) {
  const source = path.join(workDir, "albums-source");
  if (!fs.existsSync(source)) {
    const pictures = fs.readdirSync(samplesDir).filter((n) => /\.jpe?g$/i.test(n)).sort();
    const put = (folder, names) => {
      fs.mkdirSync(folder, { recursive: true });
      for (const n of names) fs.copyFileSync(path.join(samplesDir, n), path.join(folder, n));
    };
    put(path.join(source, ALBUM_TRIP, ALBUM_DAY), pictures.slice(0, 2));
    put(path.join(source, ALBUM_TRIP, "Day 2"), pictures.slice(2, 3));
    put(path.join(source, "Harbour"), pictures.slice(3, 4));
    put(source, pictures.slice(4, 5));
  }
  const dest = path.join(workDir, "albums-" + style);
  fs.rmSync(dest, { recursive: true, force: true });
  const main = execFileSync(publishExe, ["--source", source, "--dest", dest, "--albums",
    "--style", path.join(programDir, "###" + style), "--title", TITLE, "--name", NAME, "--threads", "2"],
  { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] }).trim();
  const trip = path.join(dest, "sources", "provence & the _luberon_");
  return { main, trip: path.join(trip, "default.htm"), day: path.join(trip, "sources", "day 1 été #2 100%", "default.htm"),
    folders: [path.join(dest, "sources"), path.join(trip, "sources"), path.join(trip, "sources", "day 1 été #2 100%", "sources")] };
}

async function localLinksMissing(page) {
  const missing = [];
  for (const frame of page.frames()) {
    missing.push(...await frame.evaluate(() => [...document.querySelectorAll("a[href], img[src], iframe[src], link[href], script[src]")]
      .map((e) => e.href || e.src).filter((u) => u.startsWith("file:"))));
  }
  return missing.map((u) => fileURLToPath(u.split("#")[0])).filter((f) => !fs.existsSync(f));
}

async function albumCounts(page) {
  let entries = 0, trail = 0;
  for (const frame of page.frames()) {
    const c = await frame.evaluate(() => ({ entries: document.querySelectorAll(".album-list li").length,
      trail: document.querySelectorAll("nav.breadcrumb a").length }));
    entries += c.entries;
    trail += c.trail;
  }
  return { entries, trail };
}

async function checkAlbums(browser, style) {
  const { main, trip, day, folders } = publishAlbums(style);
  // Albums shown and levels to go up, per page.
  const expected = [[main, 2, 0], [trip, 2, 1], [day, 0, 2]];
  for (const vp of VIEWPORTS) {
    const context = await browser.newContext({ ...vp, reducedMotion: "reduce" });
    for (const [f, entries, trail] of expected) {
      const where = `${style} albums ${vp.name} ${path.relative(workDir, f)}`;
      const { page, errors } = await open(context, f);
      const wide = await overflow(page);
      check(wide.length === 0, `${where}: wider than the window: ${wide}`);
      check((await brokenImages(page)).length === 0, `${where}: pictures that do not load`);
      const missing = await localLinksMissing(page);
      check(missing.length === 0, `${where}: links to nothing: ${missing}`);
      const counts = await albumCounts(page);
      check(counts.entries === entries, `${where}: ${counts.entries} albums shown, ${entries} asked`);
      check(counts.trail === trail, `${where}: ${counts.trail} levels up, ${trail} asked`);
      const n = await names(page);
      check(n.unnamedLinks.length === 0, `${where}: links without a name: ${n.unnamedLinks}`);
      fs.mkdirSync(path.join(workDir, "screens"), { recursive: true });
      await page.screenshot({ path: path.join(workDir, "screens", `${style}-albums-${vp.name}-${expected.findIndex((e) => e[0] === f)}.png`) });
      check(errors.length === 0, `${where}: console errors: ${errors}`);
      await page.close();
    }
    await context.close();
  }
  return folders;
}

// One validator run for every generated page of every style.
function validate(folders) {
  const files = folders.flatMap((f) => [path.dirname(f), f]).flatMap((dir) =>
    fs.readdirSync(dir).filter((n) => /\.html?$/.test(n)).map((n) => path.join(dir, n)));
  try {
    execFileSync("java", ["-jar", vnuJar, "--errors-only", ...new Set(files)], { stdio: "pipe" });
  } catch (e) {
    check(false, "validator: " + (e.stderr || e.stdout || e.message).toString().slice(0, 4000));
  }
}

const browser = await chromium.launch({ executablePath: browserPath, args: ["--no-sandbox"] });
const published = [];
try {
  for (const style of Object.keys(STYLES)) {
    check(fs.existsSync(path.join(programDir, "###" + style)), `style ${style} is not shipped`);
    published.push(await checkStyle(browser, style));
    published.push(...await checkAlbums(browser, style));
  }
} finally {
  await browser.close();
}
validate(published);

for (const f of failures) console.error("FAIL " + f);
console.log(failures.length ? "browser tests failed" : "browser tests passed");
process.exit(failures.length ? 1 : 0);
