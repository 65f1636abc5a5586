// The web page's figures: its size, plain and gzipped; the time from opening the file to a
// drawn empty table, in headless Chromium; and the time of one command with its redraw at 1,009
// buckets holding 3,000 keys and at 30,607 buckets. Not a test: it prints what it measures.
//
//   node bench/web_page.mjs        (after cmake --workflow --preset web; needs tests/web's npm ci)
import { readFileSync } from "node:fs";
import { gzipSync } from "node:zlib";
import { fileURLToPath, pathToFileURL } from "node:url";
import path from "node:path";
import { createRequire } from "node:module";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const require = createRequire(path.join(root, "tests/web/package.json"));
const { chromium } = require("playwright-core");
// PAGE names another build of the page to measure beside this one.
const file = process.env.PAGE || path.join(root, "build/web/hashchain.html");
const bytes = readFileSync(file);
console.log("page:          " + bytes.length + " bytes, " + gzipSync(bytes, { level: 9 }).length + " gzipped");

const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  args: ["--no-sandbox"] });
const best = (list) => Math.min(...list).toFixed(1);
const opened = [];
for (let run = 0; run < 5; ++run) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  await page.goto(pathToFileURL(file).href);
  await page.waitForFunction(() => window.hashchainReady === true);
  // Started as a user starts it, then the frame that shows it.
  const drawn = await page.evaluate(() => new Promise((done) => {
    document.getElementById("start-button").click();
    requestAnimationFrame(() => requestAnimationFrame(() => done(performance.now())));
  }));
  opened.push(drawn);
  await page.close();
}
console.log("open to drawn: " + best(opened) + " ms (best of 5, from the start of navigation to the frame " +
  "after the empty table of 10 buckets is drawn)");

const RUNS = 100;  // commands timed at each size
async function command(size, keys) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  await page.goto(pathToFileURL(file).href);
  await page.waitForFunction(() => window.hashchainReady === true);
  await page.fill("#size", String(size));
  await page.click("#start-button");
  await page.evaluate((count) => {
    for (let i = 0; i < count; ++i) Module.ccall("hc_run", "string", ["string"], ["key" + i]);
  }, keys);
  // Each command typed at the start of a frame; the redraw is in time for the next frame when
  // the frame after that begins two frames (33.3 ms at 60 Hz) after the start.
  const times = [];
  for (let run = 0; run < RUNS; ++run) {
    times.push(await page.evaluate((text) => new Promise((done) => {
      requestAnimationFrame(() => {
        const start = performance.now();
        const input = document.getElementById("command");
        input.value = text;
        input.form.requestSubmit();
        const script = performance.now() - start;
        requestAnimationFrame(() => requestAnimationFrame(() => done([script, performance.now() - start])));
      });
    }), "key" + (run * 37) % Math.max(keys, 1)));
  }
  await page.close();
  const script = times.map((t) => t[0]).sort((a, b) => a - b);
  const frames = times.map((t) => t[1]).sort((a, b) => a - b);
  const late = times.filter((t) => t[1] > 40).length;
  const middle = Math.floor(RUNS / 2);
  return "script " + script[middle].toFixed(1) + " ms median, " + script[RUNS - 1].toFixed(1) + " ms most; two frames on at " +
    frames[middle].toFixed(1) + " ms median (" + late + " of " + RUNS + " missed the next frame)";
}
console.log("1,009 buckets, 3,000 keys: " + await command(1009, 3000));
console.log("30,607 buckets:            " + await command(30607, 0));
await browser.close();
