// The page in headless Chromium, opened from file:// as a student opens it: a typed session gives
// the dialogue's replies and marks the searched path; back and forward; the quiz right and wrong;
// a lesson opened and stepped; memory run out shown; keyboard-only use; bad input refused with a
// reason; no error in the console and no request but the page itself.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, writeFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { fileURLToPath, pathToFileURL } from "node:url";
import path from "node:path";
import { chromium } from "playwright-core";
import { createRequire } from "node:module";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const pageFile = path.join(root, "build/web/hashchain.html");
const pageUrl = pathToFileURL(pageFile).href;
const native = process.env.HASHCHAIN_PROGRAM || path.join(root, "build/release/hashchain");
const browserPath = process.env.CHROMIUM || "/usr/bin/chromium";

let browser;
before(async () => {
  assert.ok(existsSync(pageFile), pageFile + " (cmake --workflow --preset web)");
  browser = await chromium.launch({ executablePath: browserPath, args: ["--no-sandbox"] });
});
after(async () => { if (browser) await browser.close(); });

// A fresh page with its console errors and its requests recorded.
async function open(width = 1280) {
  const page = await browser.newPage({ viewport: { width, height: 900 } });
  const seen = { errors: [], requests: [] };
  page.on("console", (message) => { if (message.type() === "error") seen.errors.push(message.text()); });
  page.on("pageerror", (error) => seen.errors.push(String(error)));
  page.on("request", (request) => seen.requests.push(request.url()));
  await page.goto(pageUrl);
  await page.waitForFunction(() => window.hashchainReady === true);
  return { page, seen };
}

function clean(seen) {
  assert.deepEqual(seen.errors, [], "no error in the console");
  const others = seen.requests.filter((url) => url !== pageUrl && !url.startsWith("data:"));
  assert.deepEqual(others, [], "no request but the page itself");
}

async function start(page, size, scheme = "chain", hash = "sum") {
  await page.fill("#size", size);
  await page.selectOption("#hash", hash);
  await page.selectOption("#scheme", scheme);
  await page.click("#start-button");
}

async function type(page, command) {
  await page.fill("#command", command);
  await page.press("#command", "Enter");
}

// The dialogue's replies to `commands`, one a line, from the native program.
function dialogueReplies(size, commands, args = []) {
  const input = size + "\n" + commands.join("\n") + "\n\n";
  const out = spawnSync(native, args, { input }).stdout.toString()
    .split("(? - Lists all data,  *item - Deletes item,  RETURN - quits)").join("\n");
  return out.split("\n").map((line) => line.replace(/^Supply an item: +/, ""))
    .filter((line) => /found - it took|It took|deleted\.|not in table\./.test(line));
}

test("a typed session gives the dialogue's replies and marks the searched path", async () => {
  const { page, seen } = await open();
  await start(page, "10");
  const commands = ["apple", "dog", "pear", "dog", "god", "*pear", "*pear", "odg"];
  const replies = [];
  for (const command of commands) {
    await type(page, command);
    replies.push((await page.textContent("#reply")).replace(/^\d+\. /, ""));
  }
  assert.deepEqual(replies, dialogueReplies(10, commands));
  // odg (byte sum 314) searched bucket 4: god and dog compared, in that order, odg added.
  const row = page.locator("#rows .row", { hasText: "odg" });
  assert.equal(await row.locator(".num").textContent(), "4");
  assert.deepEqual(await row.locator(".key").allTextContents(), ["+ odg", "1 god", "2 dog"]);
  assert.match(await page.textContent("#explanation"), /compared with \[god\] \[dog\] \(2 tests\)/);
  // A replay marks one comparison at a time.
  await page.click("#one-step");
  await page.click("#one-step");
  assert.equal(await page.locator("#rows .key.current").textContent(), "1 god");
  assert.match(await page.textContent("#notice"), /Test 1: odg against god/);
  // The next search, in bucket 0, takes the marks off bucket 4's row and leaves the rows it did
  // not touch as they were drawn.
  await page.evaluate(() => { document.querySelector("#rows .row:nth-child(4)").dataset.kept = "yes"; });
  const untouched = await page.locator("#rows .row:nth-child(4) .num").textContent();
  await type(page, "apple");
  assert.deepEqual(await row.locator(".key").allTextContents(), ["odg", "god", "dog"]);
  assert.equal(await page.locator("#rows .row", { hasText: "apple" }).locator(".key").first().textContent(), "\u2605 apple");
  assert.equal(await page.locator("#rows .row[data-kept=yes] .num").textContent(), untouched);
  clean(seen);
  await page.close();
});

// What a search did, drawn from the engine's record: a found key replayed along the chain as it
// stood, a deleted key's box, and under open addressing the tombstone that took a key.
test("a found key's replay, a delete and a reused tombstone are drawn as the search did them", async () => {
  const { page, seen } = await open();
  await start(page, "10");
  // dog, god and odg share bucket 4; dog, third, is found and moved to the head.
  for (const command of ["dog", "god", "odg", "dog"]) await type(page, command);
  const row = page.locator("#rows .row", { hasText: "odg" });
  assert.deepEqual(await row.locator(".key").allTextContents(), ["\u2605 dog", "1 odg", "2 god"]);
  await page.click("#one-step");
  for (let step = 1; step <= 3; ++step) await page.click("#one-step");
  assert.deepEqual(await row.locator(".key").allTextContents(), ["1 odg", "2 god", "3 dog"]);
  assert.equal(await row.locator(".key.current").textContent(), "3 dog");
  assert.equal(await page.textContent("#notice"), "Test 3: dog against dog.");
  await page.click("#one-step");
  assert.match(await page.textContent("#notice"), /^The search is over: dog found - it took 3 tests/);
  // god, now third, deleted: its box stays, crossed, beside the keys the search compared.
  await type(page, "*god");
  assert.deepEqual(await row.locator(".key").allTextContents(), ["\u2715 god", "1 dog", "2 odg"]);
  assert.equal(await row.locator(".key.gone").count(), 1);
  assert.match(await row.getAttribute("aria-label"), /^bucket 4: god deleted, dog \(compared 1\)/);
  clean(seen);
  await page.close();
  // Open addressing: odg passes the tombstone god left in slot 5 and is stored there.
  const opened = await open();
  await tombstone(opened.page, opened.seen);
});

async function tombstone(page, seen) {
  await start(page, "10", "linear");
  for (const command of ["dog", "god", "pear", "*god", "odg"]) await type(page, command);
  const slot = (n) => page.locator('#rows .row[data-b="' + n + '"]');
  assert.equal(await slot(5).locator(".key.added").textContent(), "+ odg");
  assert.equal(await slot(5).locator(".note.probe").textContent(), "\u2190 probe 2: tombstone passed; key stored here");
  assert.equal(await slot(7).locator(".note.probe").textContent(), "\u2190 probe 4: empty, 2 tests: absent, stored in slot 5");
  // Replaying, slot 5 is the tombstone the second probe passed, and nothing is stored yet.
  await page.click("#one-step");
  await page.click("#one-step");
  await page.click("#one-step");
  assert.equal(await slot(5).locator(".note.probe").textContent(), "\u2190 probe 2: a tombstone, passed");
  assert.equal(await slot(5).locator(".key.added").count(), 0);
  assert.equal(await page.textContent("#notice"), "Probe 2: slot 5, a tombstone, passed without a test");
  clean(seen);
  await page.close();
}

test("the README's session: its replies and its chains", async () => {
  const { page, seen } = await open();
  await start(page, "10");
  const commands = ["apple", "dog", "pear", "apple", "?", "*dog", "*dog"];
  const replies = [];
  const chains = {};
  for (const command of commands) {
    await type(page, command);
    if (command !== "?") replies.push((await page.textContent("#reply")).replace(/^\d+\. /, ""));
    if (command === "?") {
      for (const bucket of [0, 4]) {
        chains[bucket] = await page.locator("#rows .row").nth(bucket).locator(".key").allTextContents();
      }
    }
  }
  assert.deepEqual(replies, dialogueReplies(10, commands));
  // As the listing shows them: 0: [apple], 4: [pear] [dog], head first; no search marked.
  assert.deepEqual(chains, { 0: ["apple"], 4: ["pear", "dog"] });
  assert.equal(await page.textContent("#reply"), "7. dog not in table.");
  assert.deepEqual(await page.locator("#rows .row").nth(4).locator(".key").allTextContents(), ["1 pear"]);
  clean(seen);
  await page.close();
});

// The WCAG contrast ratio of two colours as getComputedStyle gives them.
function contrast(a, b) {
  const luminance = (rgb) => {
    const [r, g, bl] = rgb.match(/\d+(\.\d+)?/g).slice(0, 3).map(Number).map((v) => {
      const c = v / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
  };
  const [high, low] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (high + 0.05) / (low + 0.05);
}

test("every mark's text passes WCAG AA contrast, in the light and the dark", async () => {
  for (const scheme of ["light", "dark"]) {
    const page = await browser.newPage({ viewport: { width: 1280, height: 900 }, colorScheme: scheme });
    await page.goto(pageUrl);
    await page.waitForFunction(() => window.hashchainReady === true);
    await start(page, "10");
    for (const command of ["dog", "pear", "god", "god", "*pear"]) await type(page, command);
    const pairs = await page.evaluate(() => {
      const made = [];
      for (const kind of ["", "compared", "found", "added", "gone"]) {
        const span = document.createElement("span");
        span.className = "key " + kind;
        span.textContent = "x";
        document.getElementById("rows").appendChild(span);
        const style = getComputedStyle(span);
        made.push([kind || "plain", style.color, style.backgroundColor]);
      }
      for (const id of ["reply", "explanation", "title", "notice"]) {
        const style = getComputedStyle(document.getElementById(id));
        const body = getComputedStyle(document.body);
        const background = style.backgroundColor === "rgba(0, 0, 0, 0)" ? body.backgroundColor : style.backgroundColor;
        made.push([id, style.color, background]);
      }
      return made;
    });
    for (const [what, fg, bg] of pairs) {
      assert.ok(contrast(fg, bg) >= 4.5, scheme + " " + what + ": " + contrast(fg, bg).toFixed(2) + " (" + fg + " on " + bg + ")");
    }
    await page.close();
  }
});

test("back, forward and a jump show the table as it stood", async () => {
  const { page, seen } = await open();
  await start(page, "10");
  for (const command of ["dog", "pear", "dog"]) await type(page, command);
  assert.equal(await page.textContent("#step-label"), "step 3 of 3");
  await page.click("#back");
  assert.equal(await page.textContent("#step-label"), "step 2 of 3");
  assert.deepEqual(await page.locator("#rows .row", { hasText: "pear" }).locator(".key").allTextContents(),
    ["+ pear", "1 dog"]);
  // With the command line empty, Left and Right step too.
  await page.focus("#command");
  await page.keyboard.press("ArrowLeft");
  await page.keyboard.press("ArrowLeft");
  assert.equal(await page.textContent("#step-label"), "step 0 of 3");
  await page.keyboard.press("ArrowRight");
  await page.click("#latest");
  assert.equal(await page.textContent("#step-label"), "step 3 of 3");
  assert.match(await page.textContent("#reply"), /dog found - it took 2 tests to find it\./);
  await page.locator("#step").fill("1");
  assert.equal(await page.textContent("#step-label"), "step 1 of 3");
  clean(seen);
  await page.close();
});

test("the quiz scores a right and a wrong prediction", async () => {
  const { page, seen } = await open();
  await start(page, "10");
  await type(page, "dog");
  await page.check("#quiz");
  await type(page, "pear");
  assert.equal(await page.isVisible("#quiz-box"), true);
  await page.fill("#predict-tests", "1");
  await page.fill("#predict-bucket", "4");
  await page.click("#quiz-box button[type=submit]");
  assert.match(await page.textContent("#notice"), /Right: 1 test\. Right bucket: 4\./);
  await type(page, "god");
  await page.fill("#predict-tests", "0");
  await page.click("#quiz-box button[type=submit]");
  assert.match(await page.textContent("#notice"), /It took 2 tests, not 0\./);
  assert.equal(await page.textContent("#score"), "Score: 1 of 2");
  clean(seen);
  await page.close();
});

test("a lesson is opened and stepped; a saved history replays in the dialogue", async () => {
  const folder = mkdtempSync(path.join(tmpdir(), "hashchain-page-"));
  try {
    const lesson = path.join(folder, "lesson.txt");
    writeFileSync(lesson, "7 buckets\ncat\nact\ntac\n*act\n?\n");
    const { page, seen } = await open();
    // Opened from the start, a saved history names its own table.
    await page.setInputFiles("#start-lesson", lesson);
    await page.waitForFunction(() => document.getElementById("notice").textContent.startsWith("Opened"));
    assert.match(await page.textContent("#title"), /7 buckets/);
    assert.match(await page.textContent("#notice"), /5 commands queued, on the table it names/);
    for (let i = 0; i < 5; ++i) await page.click("#forward");
    assert.equal(await page.textContent("#step-label"), "step 5 of 5");
    // Saved, the history is what the dialogue replays.
    const download = page.waitForEvent("download");
    await page.click("#save");
    const saved = path.join(folder, "saved.txt");
    await (await download).saveAs(saved);
    const replayed = spawnSync(native, [], { input: spawnSync("cat", [saved]).stdout }).stdout.toString();
    assert.match(replayed, /act deleted\./);
    assert.equal(readFileSync(saved, "latin1"), "7 buckets\ncat\nact\ntac\n*act\n?\n");
    assert.match(await page.textContent("#notice"), /the view replays it \(hashchain view FILE\), and so does the dialogue \(hashchain < FILE\)/);
    // A file of binary bytes, its lines longer than a command, is refused naming the line, and the
    // table is as it was; a binary file of short lines, and one of 10 MB, are read by the
    // dialogue's rules and do not break the page.
    const binary = path.join(folder, "binary.bin");
    writeFileSync(binary, Buffer.from(Array.from({ length: 4096 }, (_, i) => (i * 37 + 11) % 256)));
    await page.setInputFiles("#lesson", binary);
    await page.waitForFunction(() => /^Could not open binary\.bin/.test(document.getElementById("notice").textContent));
    assert.equal(await page.textContent("#notice"),
      "Could not open binary.bin: line 1: a command is longer than 79 bytes.");
    assert.equal(await page.textContent("#step-label"), "step 5 of 5");
    const short = path.join(folder, "short.bin");
    writeFileSync(short, Buffer.from(Array.from({ length: 4096 }, (_, i) => (i % 50 === 49 ? 10 : (i * 37 + 11) % 256))));
    await page.setInputFiles("#lesson", short);
    await page.waitForFunction(() => /^Opened short\.bin/.test(document.getElementById("notice").textContent));
    for (let i = 0; i < 3; ++i) await page.click("#forward");
    const big = path.join(folder, "big.txt");
    writeFileSync(big, Buffer.alloc(10 * 1024 * 1024, "word\n"));
    await page.setInputFiles("#lesson", big);
    await page.waitForFunction(() => /^Opened big\.txt/.test(document.getElementById("notice").textContent),
      null, { timeout: 60000 });
    await page.click("#forward");
    assert.match(await page.textContent("#reply"), /word/);
    clean(seen);
    await page.close();
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

test("a saved session names only the programs that replay it as it ran", async () => {
  const { page, seen } = await open();
  for (const [hash, scheme, replay] of [["sum", "linear", "hashchain --scheme linear < FILE"], ["fnv1a", "chain", "hashchain --hash fnv1a < FILE"]]) {
    await start(page, "10", scheme, hash);
    await type(page, "dog");
    const download = page.waitForEvent("download");
    await page.click("#save");
    await download;
    const said = await page.textContent("#notice");
    assert.match(said, /the view replays it \(hashchain view FILE\)/);
    // The dialogue is told the hash it replays with.
    assert.ok(said.includes(replay), said);
    await page.click("#new-table");
  }
  clean(seen);
  await page.close();
});

test("memory run out is shown as a result, and the page goes on", async () => {
  const { page, seen } = await open();
  await start(page, "30000");
  for (let i = 0; i < 20; ++i) await type(page, "k".repeat(70) + i);
  assert.match(await page.textContent("#notice"), /^Out of memory: k+\d+ was not added\.$/);
  await type(page, "b");
  assert.match(await page.textContent("#reply"), /b was not in the table - will add\./);
  clean(seen);
  await page.close();
});

test("bad input is refused with the dialogue's reason", async () => {
  const { page, seen } = await open();
  await start(page, "0");
  assert.equal(await page.textContent("#start-said"), "Invalid table size.");
  await start(page, "40000");
  assert.match(await page.textContent("#start-said"), /^Out of memory: 40000 buckets do not fit/);
  // Read as the dialogue reads it: 10^20 wraps in 32 bits, and its low 16 bits are 0; said so.
  await start(page, "100000000000000000000");
  assert.equal(await page.textContent("#start-said"),
    "100000000000000000000 is read as 0 (a 16-bit number, taken modulo 65,536): Invalid table size.");
  // An answer that wraps to a size starts the table, and says how it was read.
  await start(page, "65546");
  assert.equal(await page.textContent("#notice"),
    "65546 is read as 10 (a 16-bit number, taken modulo 65,536): a table of 10 buckets.");
  await page.click("#new-table");
  await start(page, "10");
  // Control bytes are shown escaped, as the view shows them, a backslash doubled; whole UTF-8
  // characters as they are; a lone surrogate becomes bytes of no character, escaped.
  await type(page, "\u0001\u007f\\x41");
  assert.match(await page.textContent("#reply"), /learn \\x01\\x7F\\\\x41 was not/);
  await type(page, "caf\u00e9");
  assert.ok((await page.locator("#rows .key").allTextContents()).includes("+ caf\u00e9"));
  await type(page, "\ud800");
  assert.match(await page.textContent("#reply"), /learn \\xEF\\xBF\\xBD was not|learn \ufffd was not/);
  // A line longer than the view keeps is cut to its first 79 bytes, as the view cuts it.
  await type(page, "a".repeat(500));
  assert.match(await page.textContent("#reply"), new RegExp("learn " + "a".repeat(79) + " was not"));
  assert.equal(await page.textContent("#notice"),
    "Cut after byte 79: a command holds 79 bytes at most (this one had 500).");
  await type(page, "?x");
  assert.equal(await page.textContent("#reply"), "?x: the listing, as the dialogue prints it:");
  clean(seen);
  await page.close();
});

test("open addressing: a slot a row, the probes numbered", async () => {
  const { page, seen } = await open();
  await start(page, "10", "linear");
  for (const command of ["dog", "god", "pear", "*god", "odg"]) await type(page, command);
  assert.equal(await page.textContent("#rows-title"), "Slots");
  const row = await page.locator("#rows .row").nth(5).textContent();
  assert.match(row, /5\+ odghome 4 \+1← probe 2: tombstone passed; key stored here/);
  assert.deepEqual(dialogueReplies(10, ["dog", "god", "pear", "*god", "odg"], ["--scheme", "linear"]).at(-1),
    (await page.textContent("#reply")).replace(/^\d+\. /, ""));
  // A found key stays in its slot, and the marks say why.
  await type(page, "odg");
  assert.match(await page.locator("#rows .row").nth(5).textContent(), /5\u2605 odghome 4 \+1/);
  assert.ok(await page.isVisible("#slot-note") && !(await page.isVisible("#marks-note")));
  assert.match(await page.textContent("#slot-note"), /found, left in its slot/);
  // Its data space holds the slots and the key copies: no node.
  assert.match(await page.textContent("#heap-said"), /Heap: \d+ B table, \d+ B key copies, \d+ B free/);
  assert.ok(!(await page.isVisible("#node-swatch")));
  clean(seen);
  await page.close();
});

test("Robin Hood and shifting deletes: the dialogue's replies, the keys moved said on their rows", async () => {
  const { page, seen } = await open();
  // a, b, k: homes 7, 8 and 7 of 10; k displaces b, then deleting a moves k and b back.
  const commands = ["a", "b", "k", "u", "*a", "k", "*b", "b"];
  // Deleting a moves k back into slot 7: from 8 under Robin Hood, where k displaced b, and from
  // 9 under linear probing, where k went past b.
  for (const [scheme, set, args, from] of [
    ["robinhood", async () => {}, ["--scheme", "robinhood"], 8],
    ["linear", async () => page.selectOption("#delete", "shift"), ["--scheme", "linear", "--delete", "shift"], 9],
  ]) {
    await page.click("#rules summary");
    await set();
    await start(page, "10", scheme);
    const replies = [];
    for (const command of commands.slice(0, 3)) {
      await type(page, command);
      replies.push((await page.textContent("#reply")).replace(/^\d+\. /, ""));
    }
    if (scheme === "robinhood") {
      assert.match(await page.locator('#rows .row[data-b="9"]').textContent(), /9b\s*home 8 \+1\u2190 \[b\] moved on from 8/);
      assert.match(await page.locator('#rows .row[data-b="8"]').getAttribute("aria-label"), /probe 2: nearer its home/);
    }
    for (const command of commands.slice(3)) {
      await type(page, command);
      replies.push((await page.textContent("#reply")).replace(/^\d+\. /, ""));
      if (command === "*a") {
        assert.match(await page.locator('#rows .row[data-b="7"]').textContent(), new RegExp("\\[k\\] moved back from " + from), scheme);
      }
    }
    assert.deepEqual(replies, dialogueReplies(10, commands, args), scheme);
    assert.doesNotMatch(await page.textContent("#rows"), /tombstone/, "no tombstone is left");
    await page.click("#new-table");
    await page.reload();
    await page.waitForFunction(() => window.hashchainReady === true);
  }
  clean(seen);
  await page.close();
});

test("keyboard alone: start, type, step, read the data space", async () => {
  const { page, seen } = await open();
  // The size field has the focus when the page opens.
  await page.keyboard.press("Control+A");
  await page.keyboard.type("10");
  await page.keyboard.press("Enter");
  await page.waitForSelector("#session:not([hidden])");
  await page.keyboard.type("dog");
  await page.keyboard.press("Enter");
  await page.keyboard.type("pear");
  await page.keyboard.press("Enter");
  await page.keyboard.press("ArrowLeft");
  assert.equal(await page.textContent("#step-label"), "step 1 of 2");
  // Every control takes the focus in turn, the data space among them.
  let reached = false;
  for (let i = 0; i < 40 && !reached; ++i) {
    await page.keyboard.press("Tab");
    reached = await page.evaluate(() => document.activeElement.id === "space");
  }
  assert.ok(reached, "the data space is reached by Tab");
  await page.keyboard.press("ArrowRight");
  assert.match(await page.textContent("#block-said"), /^Block 1 of \d+: the table at \d+/);
  const outline = await page.evaluate(() => getComputedStyle(document.activeElement, null).outlineStyle);
  assert.notEqual(outline, "none", "the focus is visible");
  clean(seen);
  await page.close();
});

test("a long chain shows its first keys and opens whole", async () => {
  const { page, seen } = await open();
  await start(page, "1");
  for (let i = 0; i < 40; ++i) await type(page, "w" + i);
  const row = page.locator("#rows .row").first();
  const shown = await row.locator(".key").count();
  assert.ok(shown >= 6 && shown < 40, shown + " keys shown");
  assert.equal(await row.locator("button.more").textContent(),
    "+ " + (40 - shown) + " more, " + (40 - shown) + " marked");
  await row.locator("button.more").click();
  assert.equal(await page.locator("#rows .row").first().locator(".key").count(), 40);
  clean(seen);
  await page.close();
});

test("30,607 buckets draw only the rows in view", async () => {
  const { page, seen } = await open();
  await start(page, "30607");
  await type(page, "dog");
  const rows = await page.locator("#rows .row").count();
  assert.ok(rows < 60, rows + " rows drawn");
  const searched = () => page.locator("#rows .row.searched .num").textContent();
  assert.equal(await searched(), "314");
  await page.evaluate(() => { document.getElementById("rows").scrollTop = 30000 * 32; });
  await page.waitForFunction(() => [...document.querySelectorAll("#rows .num")].some((n) => n.textContent === "30000"));
  // A search brings its bucket back into view from wherever the rows were scrolled.
  await type(page, "pear");
  assert.equal(await searched(), "424");
  clean(seen);
  await page.close();
});

// Blanks are part of a key: every one shows, those at either end as a shaded dot the legend
// explains, and a screen reader hears them said.
test("blanks in keys are shown and said", async () => {
  const { page, seen } = await open();
  await start(page, "10");
  for (const command of ["cat", " cat", "cat ", "c  at"]) await type(page, command);
  const boxes = await page.locator("#rows .key").allTextContents();
  for (const shown of ["cat", "\u00b7cat", "cat\u00b7", "c  at"]) {
    assert.ok(boxes.some((text) => text.replace(/^(\+ |\d+ )/, "") === shown), shown + " in " + JSON.stringify(boxes));
  }
  // " cat" and "cat " share bucket 4 (byte sum 344), "c  at" is in 6 (376).
  assert.equal(await page.getAttribute("#rows [role=listitem].searched", "aria-label"), "bucket 6: c  at (added)");
  const four = await page.locator("#rows [role=listitem]", { hasText: "4" }).nth(0).getAttribute("aria-label");
  assert.equal(four, "bucket 4: \u201ccat \u201d (1 blank after), \u201c cat\u201d (1 blank before)");
  assert.match(await page.textContent("#marks-note"), /a blank\s+at the start or the end of a key/);
  clean(seen);
  await page.close();
});

// A screen reader gets the chains as a list, a bucket an item with its keys and marks in words,
// and axe finds nothing against WCAG 2.1 AA, on a phone's width and a desk's, for either kind of
// table.
test("the page passes axe at WCAG 2.1 AA, and the rows read as a list", async () => {
  const axe = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");
  for (const [width, scheme] of [[1280, "chain"], [360, "chain"], [768, "linear"]]) {
    const { page, seen } = await open(width);
    await start(page, "10", scheme);
    for (const command of ["dog", "god", "pear", "*god", "odg"]) await type(page, command);
    const tree = await page.locator("#rows").ariaSnapshot();
    assert.match(tree, /- list "(Chains|Slots)/);
    assert.match(tree, scheme === "chain" ? /listitem "bucket 4: odg \(added\), pear \(compared 1\), dog \(compared 2\)"/
      : /listitem "slot 5: .*probe 2/);
    await page.addScriptTag({ content: axe });
    const result = await page.evaluate(async () => await window.axe.run(document, {
      runOnly: { type: "tag", values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "best-practice"] },
    }));
    assert.deepEqual(result.violations.map((v) => v.id + ": " + v.nodes.map((n) => n.target.join(" ")).join(", ")), [],
      width + " px, scheme " + scheme);
    clean(seen);
    await page.close();
  }
});

// A replay goes at the speed chosen, to its end at once on request, and stops when the learner
// types; the listing is the dialogue's own; an empty table has no hit ideal.
test("replay speed, to the end, the listing and the empty table's figures", async () => {
  const { page, seen } = await open();
  await start(page, "1");
  assert.equal(await page.textContent("#figures tbody tr:nth-child(2) td:nth-child(3)"), "\u2013");
  const keys = [];
  for (let i = 0; i < 12; ++i) keys.push("k" + i);
  for (const key of keys) await type(page, key);
  await type(page, "k0");
  await page.selectOption("#speed", "60");
  const started = Date.now();
  await page.click("#replay");
  await page.waitForFunction(() => /^The search is over/.test(document.getElementById("notice").textContent));
  assert.ok(Date.now() - started < 12 * 700, "faster than 0.7 s a comparison");
  await page.selectOption("#speed", "1400");
  await page.click("#replay");
  await page.click("#to-end");
  assert.match(await page.textContent("#notice"), /^The search is over: k0 found - it took 12 tests/);
  await page.click("#replay");
  await page.click("#one-step");
  await page.fill("#command", "x");
  assert.equal(await page.locator("#rows .key.pending").count(), 0, "typing stops the replay");
  await page.fill("#command", "");
  await type(page, "?");
  const listing = spawnSync(native, [], { input: "1\n" + keys.join("\n") + "\nk0\n?\n\n" }).stdout.toString();
  const expected = listing.split("Supply an item:  ").at(-2).split("(? - Lists all data")[0];
  assert.equal(await page.textContent("#listing"), expected);
  assert.ok(await page.isVisible("#listing"));
  clean(seen);
  await page.close();
});

// A lesson of commands alone opened from the start screen is run on the size the form holds;
// an empty line that ends it early is said; the quiz asks for queued steps too.
test("a commands-only lesson from the start screen, its end said, its steps quizzed", async () => {
  const folder = mkdtempSync(path.join(tmpdir(), "hashchain-lesson-"));
  const file = path.join(folder, "steps.txt");
  writeFileSync(file, "dog\ngod\n\napple\n");
  const { page, seen } = await open();
  await page.fill("#size", "10");
  await page.setInputFiles("#start-lesson", file);
  await page.waitForFunction(() => /^Opened steps\.txt/.test(document.getElementById("notice").textContent));
  assert.match(await page.textContent("#notice"),
    /2 commands queued, on a table of the size asked for; the empty line at line 3 ends it/);
  assert.match(await page.textContent("#title"), /^10 buckets/);
  await page.check("#quiz");
  await page.press("#command", "Enter");
  assert.ok(await page.isVisible("#quiz-box"), "the queued step is asked for");
  assert.match(await page.textContent("#quiz-question"), /How many tests will dog take/);
  await page.fill("#predict-tests", "0");
  await page.press("#predict-tests", "Enter");
  assert.match(await page.textContent("#notice"), /^Right: 0 tests/);
  assert.match(await page.textContent("#reply"), /learn dog was not/);
  clean(seen);
  await page.close();
  rmSync(folder, { recursive: true });
});

// After a command the reply and the searched row are both on the screen: on a phone, where the
// controls start folded, and on a desk with a 99-test explanation, folded to its first lines.
test("the result of a command is in view, at 360 px and at 1,280", async () => {
  for (const [width, height, keys] of [[360, 740, 6], [1280, 800, 99]]) {
    const { page, seen } = await open(width);
    await page.setViewportSize({ width, height });
    await start(page, keys > 6 ? "1" : "10");
    for (let i = 0; i < keys; ++i) await type(page, "w" + i);
    await type(page, "w0");
    const boxes = await page.evaluate(() => {
      const of = (element) => { const r = element.getBoundingClientRect(); return [r.top, r.bottom]; };
      return { reply: of(document.getElementById("reply")), row: of(document.querySelector("#rows .row.searched")),
        height: window.innerHeight };
    });
    for (const [name, [top, bottom]] of Object.entries({ reply: boxes.reply, row: boxes.row })) {
      assert.ok(top >= 0 && bottom <= boxes.height, width + " px: the " + name + " at " + top + "-" + bottom);
    }
    if (keys > 6) {
      assert.ok(await page.isVisible("#explanation-toggle"));
      await page.click("#explanation-toggle");
      assert.equal(await page.getAttribute("#explanation-toggle", "aria-expanded"), "true");
      assert.ok(!(await page.getAttribute("#explanation", "class")).includes("folded"));
    } else {
      assert.equal(await page.getAttribute("#controls", "open"), null, "the controls start folded on a phone");
    }
    clean(seen);
    await page.close();
  }
});

// By keyboard alone: the arrows scroll the rows when they hold the focus, "+ N more" opens a
// chain and the rows keep the focus, and Pause hands its focus to Replay: it never falls to the
// page's body.
test("keyboard: the rows scroll, and the focus never falls to the body", async () => {
  const { page, seen } = await open();
  await start(page, "1");
  for (let i = 0; i < 40; ++i) await type(page, "w" + i);
  const step = await page.textContent("#step-label");
  await page.focus("#rows");
  await page.keyboard.press("ArrowLeft");
  assert.equal(await page.textContent("#step-label"), step, "Left in the rows does not step back");
  await page.focus("#rows .more");
  await page.keyboard.press("Enter");
  assert.equal(await page.evaluate(() => document.activeElement.id), "rows");
  assert.equal(await page.locator("#rows .more").count(), 0, "the chain is open whole");
  // Open whole, the chain wraps in its row: nothing to scroll sideways to.
  const wide = await page.evaluate(() => { const r = document.getElementById("rows"); return r.scrollWidth > r.clientWidth; });
  assert.ok(!wide);
  await page.focus("#replay");
  await page.keyboard.press("Enter");
  await page.focus("#pause");
  await page.keyboard.press("Enter");
  assert.equal(await page.evaluate(() => document.activeElement.id), "replay");
  // Back at the first step disables itself: the command line takes the focus.
  await page.click("#first");
  await page.focus("#back");
  await page.evaluate(() => { document.getElementById("back").disabled = false; });
  await page.keyboard.press("Enter");
  assert.notEqual(await page.evaluate(() => document.activeElement.tagName), "BODY");
  clean(seen);
  await page.close();
});

// At 360 px a probe's note is whole in its row (the home slot gives way to it), not run past the
// screen.
test("probe notes fit their rows at 360 px", async () => {
  const { page, seen } = await open(360);
  await start(page, "10", "linear");
  for (const command of ["dog", "god", "pear", "*god", "odg"]) await type(page, command);
  const notes = await page.evaluate(() => Array.from(document.querySelectorAll("#rows .note.probe")).map((note) => {
    const box = note.getBoundingClientRect();
    const rows = document.getElementById("rows").getBoundingClientRect();
    return { text: note.textContent, whole: note.scrollHeight <= note.clientHeight + 1, inside: box.right <= rows.right + 1 };
  }));
  assert.equal(notes.length, 4);  // slots 4 to 7: dog, the tombstone, pear, the empty slot
  for (const note of notes) {
    assert.ok(note.whole && note.inside, JSON.stringify(note));
  }
  assert.ok(notes.some((note) => note.text === "\u2190 probe 2: tombstone passed; key stored here"));
  clean(seen);
  await page.close();
});

// The lessons that ship are on the start screen, each by its title; one opened speaks above the
// table as its commands are stepped through, each caption once the commands above it have run,
// the last at the lesson's end.
test("a lesson that ships is listed, opened and speaks as it is stepped", async () => {
  const { page, seen } = await open();
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth));
  const listed = await page.locator("#shipped option").allTextContents();
  assert.ok(listed.length >= 8, listed.join("\n"));
  assert.ok(listed.includes("tombstones: Tombstones keep the path"), listed.join("\n"));
  assert.ok(listed.includes("exercise-linear: Exercise: linear probing in 11 slots"), listed.join("\n"));
  await page.selectOption("#shipped", "tombstones");
  await page.click("#shipped-open");
  assert.match(await page.textContent("#notice"), /^Opened tombstones: 6 commands queued, on the table it names/);
  assert.match(await page.textContent("#title"), /^10 slots, linear probing/);
  assert.match(await page.textContent("#caption"), /^Under open addressing a delete cannot empty a slot/);
  for (let step = 0; step < 3; ++step) await page.click("#forward");
  assert.match(await page.textContent("#caption"), /^dog and god share home slot 4/);
  for (let step = 3; step < 6; ++step) await page.click("#forward");
  assert.match(await page.textContent("#caption"), /^odg \(314 again\) probed 4, passed the tombstone at 5/);
  await page.click("#back");
  assert.match(await page.textContent("#caption"), /^pear was still found, in slot 6/);
  clean(seen);
  await page.close();
});

test("the rules for an exercise give the dialogue's replies, and a key that is no number is refused", async () => {
  const { page, seen } = await open();
  const keys = ["10", "22", "31", "4", "15", "28", "17", "88", "59"];
  for (const [scheme, set, args] of [
    ["quadratic", async () => page.fill("#quadratic", "1,3"), ["--scheme", "quadratic", "--quadratic", "1,3"]],
    ["double", async () => page.selectOption("#probe-step", "prime"), ["--scheme", "double", "--step", "prime"]],
    ["chain", async () => { await page.check("#no-mtf"); await page.selectOption("#insert", "tail"); }, ["--no-mtf", "--insert", "tail"]],
  ]) {
    await page.click("#rules summary");
    await set();
    await start(page, "11", scheme, "mod");
    const commands = [...keys, "059", "*22", "22"];
    const replies = [];
    for (const command of commands) {
      await type(page, command);
      replies.push((await page.textContent("#reply")).replace(/^\d+\. /, ""));
    }
    assert.deepEqual(replies, dialogueReplies(11, commands, ["--hash", "mod", ...args]), scheme);
    await type(page, "12a");
    assert.equal(await page.textContent("#notice"), "12a is not a whole number from 0 to 4294967295 - nothing searched.");
    assert.match(await page.textContent("#step-label"), /step 12 of 12/, "nothing was run");
    await page.click("#new-table");
    await page.reload();
    await page.waitForFunction(() => window.hashchainReady === true);
  }
  // Constants that are not two whole numbers are said, and no table starts.
  await page.click("#rules summary");
  await page.fill("#quadratic", "1;3");
  await start(page, "11", "quadratic");
  assert.match(await page.textContent("#start-said"), /two whole numbers/);
  assert.ok(await page.isHidden("#session"));
  clean(seen);
  await page.close();
});

test("a trace gives a search's path step by step: a wrong step recovered, rows clicked, the score saved", async () => {
  const { page, seen } = await open();
  await start(page, "10");
  await type(page, "dog");
  await page.check("#trace");
  await page.fill("#command", "god");
  await page.press("#command", "Enter");
  assert.ok(await page.isVisible("#trace-box"));
  assert.match(await page.textContent("#trace-question"), /Trace god, before it runs\. Step 1: the bucket/);
  assert.equal(await page.textContent("#title").then((t) => /step 1 of 1/.test(t)), true, "god has not run");
  // A wrong bucket is said, and the same step asked again.
  await page.fill("#trace-answer", "3");
  await page.press("#trace-answer", "Enter");
  assert.match(await page.textContent("#trace-said"), /^No: not bucket 3; the bucket is h mod 10/);
  assert.match(await page.textContent("#trace-question"), /Step 1: the bucket/);
  // Clicked: bucket 4's row, then dog's box.
  await page.click("#rows .row[data-b='4']");
  assert.match(await page.textContent("#trace-said"), /^Right: bucket 4\./);
  await page.click("#rows .row[data-b='4'] .key");
  assert.match(await page.textContent("#trace-question"), /Step 3: the key compared next/);
  // Shown, the last step runs the command.
  await page.click("#trace-show");
  assert.ok(await page.isHidden("#trace-box"));
  assert.match(await page.textContent("#notice"), /Step 3 is the chain's end\. Traced god\. In all 1 of 3 steps right the first time/);
  assert.match(await page.textContent("#reply"), /It took 1 tests to learn god was not in the table - will add\./);
  // Keyboard alone, under open addressing: Escape stops a trace and runs its command.
  await page.click("#new-table");
  await start(page, "10", "linear");
  await page.fill("#command", "dog");
  await page.press("#command", "Enter");
  await page.keyboard.type("4.");
  await page.keyboard.press("Enter");
  assert.ok(await page.isHidden("#trace-box"));
  await page.fill("#command", "god");
  await page.press("#command", "Enter");
  await page.keyboard.type("4.");
  await page.keyboard.press("Enter");
  assert.equal(await page.textContent("#trace-said"), "No: slot 4 holds [dog], not the key: the search goes on. Try again.");
  await page.keyboard.press("Escape");
  assert.ok(await page.isHidden("#trace-box"));
  assert.match(await page.textContent("#reply"), /god was not in the table/);
  // Saved, the history carries its table's scores after an empty line (god's trace was stopped).
  const download = page.waitForEvent("download");
  await page.click("#save");
  const file = await (await download).path();
  assert.equal(readFileSync(file, "utf8"),
    "10 slots, scheme linear\ndog\ngod\n\nTraced: 1 of 1 steps right the first time, over 1 command\n" +
    "1. dog: 1 of 1 right the first time\n");
  clean(seen);
  await page.close();
});

test("an exercise prints as a worksheet: the task and an empty table, then the answer key on a page of its own", async () => {
  const { page, seen } = await open();
  assert.ok(await page.isHidden("#worksheet-print"), "no exercise, no worksheet");
  await page.selectOption("#shipped", "exercise-linear");
  await page.click("#shipped-open");
  await page.evaluate(() => { window.printed = 0; window.print = () => { window.printed += 1; }; });
  await page.click("#worksheet-print");
  assert.equal(await page.evaluate(() => window.printed), 1);
  // On screen the page is as it was; printed, the worksheet alone.
  assert.ok(await page.isHidden("#worksheet"));
  await page.emulateMedia({ media: "print" });
  assert.ok(await page.isVisible("#worksheet"));
  assert.ok(await page.isHidden("#session"));
  assert.equal(await page.textContent("#worksheet h1"), "Exercise: 11 slots, linear probing, k mod m");
  assert.match(await page.textContent("#worksheet"), /Keys, in order: 10, 22, 31, 4, 15, 28, 17, 88, 59/);
  assert.equal(await page.locator("#worksheet .blank tbody tr").count(), 11);
  assert.equal(await page.locator("#worksheet .blank tbody td:not(:empty)").count(), 0, "the table to fill in is empty");
  // The answer key: 59's search, and the table after it, from the engine.
  const key = page.locator("#worksheet .answer-key");
  assert.match(await key.textContent(), /probed 4 \[4\] 5 \[15\] 6 \[28\] 7 \[17\] 8 empty \(4 tests\)/);
  const last = await key.locator("table").nth(1).locator("tbody tr").last().locator("td").allTextContents();
  assert.deepEqual(last, ["22", "88", "", "", "4", "15", "28", "17", "59", "31", "10"]);
  assert.equal(await key.evaluate((element) => getComputedStyle(element).breakBefore), "page");
  const pdf = await page.pdf({ format: "A4" });
  assert.equal((pdf.toString("latin1").match(/\/Type\s*\/Page[^s]/g) || []).length, 2, "two pages");
  await page.emulateMedia({ media: "screen" });
  clean(seen);
  await page.close();
});

// A growing table's worksheet: the table to fill in has the size the table ends with, the answer
// key says the growth where it happens (to what size, where each key moved), and the rows after
// each key have the table's cells as they stood, the ones it had not yet marked.
test("a growing exercise's worksheet is sized to the end and says the growth", async () => {
  const { page, seen } = await open();
  const lesson = "# exercise: Store them, and say when the table grows.\n" +
    "5 buckets, hash mod, grow 1\n3\n8\n13\n4\n9\n10\n21\n14\n";
  await page.setInputFiles("#start-lesson", { name: "grows.txt", mimeType: "text/plain", buffer: Buffer.from(lesson) });
  await page.waitForSelector("#worksheet-print:not([hidden])");
  await page.evaluate(() => { window.print = () => {}; });
  await page.click("#worksheet-print");
  await page.emulateMedia({ media: "print" });
  assert.equal(await page.locator("#worksheet .blank tbody tr").count(), 11, "the size it becomes");
  assert.deepEqual(await page.locator("#worksheet .blank thead th").allTextContents(), ["bucket", "key", "tests"]);
  assert.match(await page.textContent("#worksheet"), /The table starts with 5 buckets and grows as it fills/);
  const key = page.locator("#worksheet .answer-key");
  const steps = await key.locator("table").nth(0).locator("tbody tr").allTextContents();
  assert.equal(steps.length, 9, "eight keys and the growth");
  assert.match(steps[5], /^growthThe table grew from 5 to 11 buckets: 5 keys moved\. growing to 11 buckets moved \[13\] to 2, \[8\] to 8/);
  assert.match(steps[6], /^10It took 0 tests/);
  const after = key.locator("table").nth(1);
  assert.deepEqual(await after.locator("thead th").allTextContents(),
    ["after", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"]);
  const before = await after.locator("tbody tr").nth(4).locator("td").allTextContents();
  assert.deepEqual(before, ["", "", "", "13 8 3", "9 4", "\u2014", "\u2014", "\u2014", "\u2014", "\u2014", "\u2014"]);
  const last = await after.locator("tbody tr").last().locator("td").allTextContents();
  assert.deepEqual(last, ["", "", "13", "14 3", "4", "", "", "", "8", "9", "21 10"]);
  await page.emulateMedia({ media: "screen" });
  clean(seen);
  await page.close();
});

test("a table that grows step by step shows both arrays, the old one shrinking, and no chain lengths", async () => {
  const { page, seen } = await open();
  await page.click("#rules summary");
  await page.fill("#grow", "1");
  await page.fill("#incremental", "1");
  await start(page, "5");
  const commands = ["dog", "god", "cat", "act", "pear", "reap"];
  const replies = [];
  for (const command of commands) {
    await type(page, command);
    replies.push((await page.textContent("#reply")).replace(/^\d+\. /, ""));
  }
  assert.deepEqual(replies, dialogueReplies(5, commands, ["--grow", "1", "--incremental", "1"]));
  assert.match(await page.textContent("#notice"),
    /^The table is growing from 5 to 11 buckets: the keys of 1 bucket move before each command\./);
  // Two arrays, no one strip of chain lengths: no empty heading stands for it.
  assert.ok(await page.isHidden("#hist-title"));
  assert.ok(await page.isHidden("#histogram"));
  const labels = async () => page.$$eval("#rows .row", (rows) => rows.map((row) => row.getAttribute("aria-label")));
  // The old array's buckets not yet moved, then the new array's; reap searched old bucket 4 in
  // vain, then went to new bucket 6.
  let said = await labels();
  assert.deepEqual(said.slice(0, 3), ["old bucket 3: empty",
    "old bucket 4: pear (compared 1), god (compared 2), dog (compared 3)",
    "new bucket 0: empty"]);
  assert.ok(said.includes("new bucket 6: reap (added)"), said.join("; "));
  assert.ok(said.includes("new bucket 4: cat, act"), said.join("; "));
  assert.match(await page.textContent("#title"), /^11 buckets, separate chaining, grows past 1 by 1, byte sum/);
  // The figures of two arrays at once would mislead: how far the growth has come instead.
  const figures = await page.textContent("#figures");
  assert.match(figures, /old buckets left\s*2/);
  assert.match(figures, /keys in the old array\s*3/);
  assert.doesNotMatch(figures, /mean tests/);
  await page.screenshot({ path: path.join(tmpdir(), "hashchain-growing.png") });
  // One more command moves the last old bucket: the old array is gone.
  await type(page, "odg");
  assert.match(await page.textContent("#notice"), /^The table has grown from 5 to 11 buckets: 5 keys moved, step by step\./);
  said = await labels();
  assert.ok(said.every((label) => label.startsWith("bucket ")), said.join("; "));
  // A step back brings both arrays back.
  await page.click("#back");
  said = await labels();
  assert.equal(said[0], "old bucket 3: empty");
  const download = page.waitForEvent("download");
  await page.click("#save");
  assert.equal(readFileSync(await (await download).path(), "utf8"),
    "5 buckets, grow 1, incremental 1\ndog\ngod\ncat\nact\npear\nreap\nodg\n");
  clean(seen);
  await page.close();
});

test("a table that grows says so with its add, and a step back undoes the growth", async () => {
  const { page, seen } = await open();
  await page.click("#rules summary");
  await page.fill("#grow", "1");
  await start(page, "5");
  const commands = ["dog", "god", "cat", "act", "pear", "reap", "odg"];
  const replies = [];
  for (const command of commands) {
    await type(page, command);
    replies.push((await page.textContent("#reply")).replace(/^\d+\. /, ""));
    if (command === "reap") {
      assert.match(await page.textContent("#notice"),
        /^The table grew from 5 to 11 buckets: 5 keys moved\. Growing to 11 buckets moved \[act\] to 4/);
    }
  }
  assert.deepEqual(replies, dialogueReplies(5, commands, ["--grow", "1"]));
  assert.match(await page.textContent("#title"), /^11 buckets, separate chaining, grows past 1, byte sum/);
  // Stepping back, the growth is a step of its own: odg undone, then reap's add, then its growth.
  await page.click("#back");
  await page.click("#back");
  assert.equal(await page.textContent("#step-label"), "growth before step 6 of 7");
  assert.match(await page.textContent("#title"), /^11 buckets/);
  assert.equal(await page.textContent("#reply"), "reap: the table grows first; its add is the next step.");
  await page.click("#back");
  assert.match(await page.textContent("#title"), /^5 buckets/);
  // Saved, the history starts at its first size and names the rule.
  const download = page.waitForEvent("download");
  await page.click("#save");
  assert.equal(readFileSync(await (await download).path(), "utf8"),
    "5 buckets, grow 1\ndog\ngod\ncat\nact\npear\nreap\nodg\n");
  // With the quiz on, an add that makes the table grow shows the growth first; the question is
  // about the add, in the grown table.
  await page.click("#latest");
  for (const command of ["tac", "emu", "mue", "ant"]) await type(page, command);
  await page.check("#quiz");
  await type(page, "tan");
  assert.match(await page.textContent("#notice"), /^The table grew from 11 to 23 buckets: 11 keys moved\./);
  assert.match(await page.textContent("#title"), /^23 buckets/);
  await page.fill("#predict-tests", "1");
  await page.press("#predict-tests", "Enter");
  assert.match(await page.textContent("#notice"), /^Right: 1 test\./);
  assert.match(await page.textContent("#reply"), /It took 1 tests to learn tan was not in the table/);
  clean(seen);
  await page.close();
});

// At 360 px a chain of 30 keys wraps in its row: every key and the "+ N more" button are inside
// the window, the button can take the focus and opens the chain whole, which wraps too; axe finds
// nothing, the long chain included; the rows say how many there are.
test("a long chain wraps at 360 px, every key in the window, and axe finds nothing", async () => {
  const axe = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");
  const { page, seen } = await open(360);
  await start(page, "1");
  for (let i = 0; i < 30; ++i) await type(page, "key" + i + (i % 7 === 0 ? "-a-longer-key-than-the-rest" : ""));
  const inside = () => page.evaluate(() => {
    const list = document.getElementById("rows").getBoundingClientRect();
    return Array.from(document.querySelectorAll("#rows .key, #rows button.more")).map((element) => {
      const box = element.getBoundingClientRect();
      return box.left >= list.left - 1 && box.right <= list.right + 1 && box.right <= window.innerWidth;
    });
  });
  assert.ok((await inside()).every(Boolean), "every key and the button inside the list and the window");
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth), "nothing sideways");
  const more = page.locator("#rows button.more");
  assert.equal(await more.count(), 1);
  await more.focus();
  assert.equal(await page.evaluate(() => document.activeElement.className), "more");
  await page.addScriptTag({ content: axe });
  const audit = async (state) => {
    const result = await page.evaluate(async () => await window.axe.run(document, {
      runOnly: { type: "tag", values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "best-practice"] },
    }));
    assert.deepEqual(result.violations.map((v) => v.id + ": " + v.nodes.map((n) => n.target.join(" ")).join(", ")), [], state);
  };
  await audit("the chain folded, its button focused");
  await page.keyboard.press("Enter");
  assert.equal(await page.locator("#rows .row").first().locator(".key").count(), 30);
  assert.ok((await inside()).every(Boolean), "open whole, it wraps");
  const row = await page.evaluate(() => document.querySelector("#rows .row").offsetHeight);
  assert.ok(row > 4 * 32, "the row is as tall as its lines: " + row);
  await audit("the chain open whole");
  assert.equal(await page.getAttribute("#rows .row", "aria-setsize"), "1");
  clean(seen);
  await page.close();
});

// The rows say where each stands among them all, not only among those drawn; a searched bucket
// with no key says it was searched; a command changes one live region, the reply.
test("rows say their place, a searched empty bucket says so, one live region a command", async () => {
  const { page, seen } = await open();
  await start(page, "500");
  await type(page, "dog");
  assert.equal(await page.getAttribute("#rows .row[data-b='314']", "aria-setsize"), "500");
  assert.equal(await page.getAttribute("#rows .row[data-b='314']", "aria-posinset"), "315");
  await page.click("#new-table");
  await start(page, "10");
  await type(page, "dog");
  // The regions a screen reader reads out as they change: explicitly live, or live by their role
  // or element, less those marked off.
  const live = () => page.evaluate(() => Array.from(document.querySelectorAll(
    "[aria-live], [role=status], [role=alert], [role=log], output"))
    .filter((element) => element.getAttribute("aria-live") !== "off" && !element.closest("[hidden]"))
    .map((element) => [element.id, element.textContent]));
  const changedBy = async (act) => {
    const before = await live();
    await act();
    const after = await live();
    return after.filter(([id, text]) => (before.find((one) => one[0] === id) || [])[1] !== text).map(([id]) => id);
  };
  assert.deepEqual(await changedBy(() => type(page, "*q")), ["said-now"]);
  // q (113) is in bucket 3, empty: searched, and said so.
  assert.equal(await page.getAttribute("#rows .row[data-b='3']", "aria-label"), "bucket 3: empty, searched: no key to compare");
  // A lesson's step too: its reply, the next queued command and its caption in that one region.
  const lesson = "10 slots, scheme linear\ndog\n# dog went home\ngod\npear\n";
  await page.setInputFiles("#lesson", { name: "l.txt", mimeType: "text/plain", buffer: Buffer.from(lesson) });
  await page.waitForFunction(() => document.getElementById("notice").textContent.startsWith("Opened"));
  assert.deepEqual(await changedBy(() => page.click("#forward")), ["said-now"]);
  assert.match(await page.textContent("#reply-more"), /^Next queued: god .*The lesson: dog went home$/);
  clean(seen);
  await page.close();
});

// A tombstone is a mark no key can look like, read as "tombstone"; a found key is drawn found,
// not compared, its star kept.
test("a tombstone is a mark of its own, and a found key is drawn found", async () => {
  const { page, seen } = await open();
  await start(page, "10", "linear");
  for (const command of ["dog", "god", "*god"]) await type(page, command);
  const five = page.locator("#rows .row[data-b='5']");
  assert.equal(await five.getAttribute("aria-label"), "slot 5: tombstone; probe 2: 2 tests: found, deleted: a tombstone now");
  assert.equal(await five.locator(".tombstone").count(), 1);
  assert.equal(await five.locator(".key").count(), 0, "no key's box");
  await type(page, "dog");
  const found = page.locator("#rows .row[data-b='4'] .key");
  assert.equal(await found.getAttribute("class"), "key found");
  assert.match(await found.textContent(), /^\u2605 dog$/);
  await page.click("#new-table");
  await start(page, "10");
  for (const command of ["dog", "god", "dog"]) await type(page, command);
  const chain = page.locator("#rows .row[data-b='4'] .key");
  assert.deepEqual(await chain.evaluateAll((boxes) => boxes.map((b) => b.className + "|" + b.textContent)),
    ["key found|\u2605 dog", "key compared|1 god"]);
  clean(seen);
  await page.close();
});

// The searched row is brought wholly into view: at 1280 x 1400 with the rows scrolled 58 px,
// bucket 28 of 40 would stand one row short of the bottom; under open addressing the slot that
// took the key, not its home.
test("the row a command changed is brought wholly into view", async () => {
  const { page, seen } = await open();
  await page.setViewportSize({ width: 1280, height: 1400 });
  await start(page, "40");
  await page.evaluate(() => { document.getElementById("rows").scrollTop = 58; });
  await page.waitForFunction(() => document.getElementById("rows").scrollTop === 58);
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  const whole = (b) => page.evaluate((bucket) => {
    const list = document.getElementById("rows").getBoundingClientRect();
    const row = document.querySelector('#rows .row[data-b="' + bucket + '"]');
    if (!row) return false;
    const box = row.getBoundingClientRect();
    return box.top >= list.top - 1 && box.bottom <= list.bottom + 1;
  }, b);
  await type(page, "l");  // 108 mod 40 = 28
  assert.ok(await whole(28), "bucket 28 in view");
  await page.click("#new-table");
  await start(page, "100", "linear", "mod");
  for (let i = 0; i < 40; ++i) await type(page, String(100 * i));  // home 0, slots 0 to 39
  await page.evaluate(() => { document.getElementById("rows").scrollTop = 0; });
  await type(page, "4000");  // home 0, stored at 40
  assert.ok(await whole(40), "slot 40, where 4000 went, in view");
  clean(seen);
  await page.close();
});

// While a trace asks, the row it asks about is in the window below the trace's question, the
// last command's reply and marks are gone, and the steps answered are marked on the rows.
test("a trace keeps its rows in view and marks the steps answered", async () => {
  for (const [width, height] of [[1280, 800], [360, 740]]) {
    const { page, seen } = await open(width);
    await page.setViewportSize({ width, height });
    await start(page, "30");
    for (const command of ["dog", "god", "cat"]) await type(page, command);
    if ((await page.getAttribute("#controls", "open")) === null) await page.click("#controls summary");
    await page.check("#trace");
    await page.fill("#command", "odg");
    await page.press("#command", "Enter");
    assert.ok(await page.isVisible("#trace-box"));
    assert.ok(await page.isHidden("#reply"), "the last reply is not this search's");
    assert.equal(await page.locator("#rows .row.searched, #rows .key.compared, #rows .key.added").count(), 0,
      "the last search's marks are gone");
    const inView = () => page.evaluate(() => {
      const row = document.querySelector('#rows .row[data-b="14"]').getBoundingClientRect();
      const question = document.getElementById("trace-box").getBoundingClientRect();
      return row.top >= question.bottom - 1 && row.bottom <= window.innerHeight + 1 && question.top >= -1;
    });
    assert.ok(await inView(), width + " px: bucket 14 (odg's, 314 mod 30) in view under the question");
    await page.fill("#trace-answer", "14");
    await page.press("#trace-answer", "Enter");
    await page.fill("#trace-answer", "god");
    await page.press("#trace-answer", "Enter");
    assert.ok(await inView(), width + " px: still in view");
    assert.equal(await page.getAttribute("#rows .row[data-b='14']", "class"), "row traced");
    assert.deepEqual(await page.locator("#rows .row[data-b='14'] .key").allTextContents(), ["1 god", "dog"]);
    await page.click("#trace-stop");
    assert.ok(await page.isVisible("#reply"));
    clean(seen);
    await page.close();
  }
});

// The lesson opened from the start screen hands the focus to its first control, not the body.
test("opening a lesson puts the focus on the lesson's first control", async () => {
  const { page, seen } = await open();
  await page.selectOption("#shipped", "tombstones");
  await page.focus("#shipped-open");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.getElementById("notice").textContent.startsWith("Opened"));
  assert.equal(await page.evaluate(() => document.activeElement.id), "forward");
  clean(seen);
  await page.close();
});
