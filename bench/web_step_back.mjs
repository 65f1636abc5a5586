// The web page's step back through a long history: the engine's hc_back after 3,001 commands of
// adds, finds and deletes over 400 keys, in one bucket and in 1,009, the median of ten, in
// headless Chromium. Not a test: it prints what it measures.
//
//   node bench/web_step_back.mjs   (after cmake --workflow --preset web; needs tests/web's npm ci)
import { fileURLToPath, pathToFileURL } from "node:url";
import path from "node:path";
import { createRequire } from "node:module";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const require = createRequire(path.join(root, "tests/web/package.json"));
const { chromium } = require("playwright-core");
const url = pathToFileURL(path.join(root, "build/web/hashchain.html")).href;
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  args: ["--no-sandbox"] });
for (const buckets of ["1", "1009"]) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  await page.goto(url);
  await page.waitForFunction(() => window.hashchainReady === true);
  await page.fill("#size", buckets);
  await page.click("#start-button");
  const ms = await page.evaluate(() => {
    for (let i = 0; i < 3001; ++i) {
      const key = "w" + (i % 400);
      Module.ccall("hc_run", "string", ["string"], [i % 7 === 6 ? "*" + key : key]);
    }
    const times = [];
    for (let r = 0; r < 10; ++r) {
      const start = performance.now();
      Module.ccall("hc_back", "string", [], []);
      times.push(performance.now() - start);
    }
    times.sort((a, b) => a - b);
    return times[5];
  });
  console.log(buckets.padStart(5) + " buckets, 3001 steps: " + ms.toFixed(1) + " ms for one step back");
  await page.close();
}
await browser.close();
