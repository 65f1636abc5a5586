// The WebAssembly dialogue against the native program: the same bytes in, the same bytes out and
// the same exit status, over random sessions (adds, finds, deletes, listings, CRLF line ends, high
// bytes, long lines, memory run out) and every kind of size answer, plain and with --explain,
// under every scheme.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync } from "node:fs";
import { fileURLToPath } from "node:url";
import path from "node:path";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const native = process.env.HASHCHAIN_PROGRAM || path.join(root, "build/release/hashchain");
const wasm = path.join(root, "build/web/hashchain-dialogue.js");

function run(command, args, input) {
  const result = spawnSync(command, args, { input, maxBuffer: 1 << 28 });
  if (result.error) throw result.error;
  return { status: result.status, out: result.stdout, err: result.stderr.toString() };
}

function same(input, args, what) {
  const expected = run(native, args, input);
  const got = run("node", [wasm, ...args], input);
  assert.equal(got.status, expected.status, what + ": the exit status");
  assert.ok(Buffer.compare(got.out, expected.out) === 0,
    what + ": the output differs at byte " + firstDifference(got.out, expected.out));
}

function firstDifference(a, b) {
  const n = Math.min(a.length, b.length);
  for (let i = 0; i < n; ++i) if (a[i] !== b[i]) return i;
  return n;
}

// A small, seeded generator, so that a failure can be run again.
function random(seed) {
  let s = seed >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function session(seed) {
  const next = random(seed);
  const pick = (n) => Math.floor(next() * n);
  const sizes = ["1", "7", "10", "97", "1009", "30000", "30607"];
  const lines = [Buffer.from(sizes[pick(sizes.length)])];
  for (let i = 0; i < 400; ++i) {
    const roll = pick(100);
    let key = Buffer.from("k" + pick(60));
    if (roll < 8) key = Buffer.from([0xe9, 0x74, 0xe9, pick(256)]);            // high bytes
    else if (roll < 12) key = Buffer.alloc(70 + pick(40), 97 + pick(26));     // long lines
    else if (roll < 14) key = Buffer.from("a\tb" + pick(9));
    const line = roll < 60 ? key : roll < 85 ? Buffer.concat([Buffer.from("*"), key]) :
      roll < 92 ? Buffer.from("?") : Buffer.concat([key, Buffer.from("\r")]);  // CRLF
    lines.push(line);
  }
  return Buffer.concat(lines.map((line) => Buffer.concat([line, Buffer.from("\n")])));
}

test("the programs are built", () => {
  assert.ok(existsSync(native), native + " (cmake --workflow --preset test, or the release preset)");
  assert.ok(existsSync(wasm), wasm + " (cmake --workflow --preset web)");
});

test("random sessions give the same bytes, plain and explained, under every scheme", () => {
  const schemes = [[], ["--scheme", "linear"], ["--scheme", "quadratic"], ["--scheme", "double"]];
  for (let seed = 1; seed <= 6; ++seed) {
    const input = session(seed);
    for (const scheme of schemes) {
      same(input, scheme, "seed " + seed + " " + scheme.join(" "));
      same(input, ["--explain", ...scheme], "seed " + seed + " --explain " + scheme.join(" "));
    }
  }
});

test("memory run out ends both the same way", () => {
  const keys = [];
  for (let i = 0; i < 40; ++i) keys.push("k".repeat(70) + i);
  for (const size of ["30000", "30607", "30606"]) {
    const input = Buffer.from(size + "\n" + keys.join("\n") + "\n");
    same(input, [], "size " + size);
    same(input, ["--explain"], "size " + size + " explained");
    same(input, ["--scheme", "linear"], "size " + size + " linear");
  }
});

test("every kind of size answer is read the same way", () => {
  const answers = ["0", "-5", "abc", "", "  12", "\t3", "+7", "30607", "30608", "65535", "65536",
    "65546", "4294967297", "100000000000000000000", "12abc", "--3", "- 3", "\xff", "10\r"];
  for (const answer of answers) {
    const input = Buffer.from(answer + "\ndog\npear\n?\n*dog\n\n", "latin1");
    same(input, [], "answer " + JSON.stringify(answer));
    same(input, ["--explain"], "answer " + JSON.stringify(answer) + " explained");
  }
});
