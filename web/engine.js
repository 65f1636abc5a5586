// The engine wrapper: every call the page makes into its WebAssembly engine (src/web/page_api.h),
// and the reading of its answers, JSON or bytes. Nothing else of the page touches the engine.
/* exported makeEngine */
function makeEngine(Module) {
  "use strict";
  const call = (name, types, args) =>
    JSON.parse(Module.ccall(name, "string", types || [], args || []));
  const bytes = (name) => Module.ccall(name, "string", [], []);
  return {
    start: (size, hash, scheme, rules) =>
      call("hc_start", ["string", "string", "string", "string"], [size, hash, scheme, rules || ""]),
    sizeHelp: () => bytes("hc_size_help"),
    kinds: () => call("hc_kinds"),
    formRules: (fields) =>
      call("hc_form_rules", ["string", "string", "string", "string", "string", "string", "string", "string"],
        [fields.scheme, fields.noMtf, fields.insert, fields.constants, fields.step, fields.removal, fields.grow, fields.incremental]),
    run: (command) => call("hc_run", ["string"], [command]),
    forward: () => call("hc_forward"),
    back: () => call("hc_back"),
    jump: (steps) => call("hc_jump", ["number"], [steps]),
    state: () => call("hc_state"),
    rows: (first, count) => call("hc_rows", ["number", "number"], [first, count]),
    // The heap's blocks, read where the engine left them: [address, size, kind] each.
    blocks: () => {
      const at = Module.ccall("hc_blocks", "number", [], []);
      const count = Module.ccall("hc_block_count", "number", [], []);
      const words = Module.HEAPU32.subarray(at >> 2, (at >> 2) + 3 * count);
      const blocks = new Array(count);
      for (let i = 0; i < count; ++i) blocks[i] = [words[3 * i], words[3 * i + 1], words[3 * i + 2]];
      return blocks;
    },
    // A lesson's bytes, as the file holds them, handed to the engine in its own memory.
    lesson: (file) => {
      const at = Module._malloc(Math.max(file.length, 1));
      Module.HEAPU8.set(file, at);
      const result = call("hc_lesson", ["number", "number"], [at, file.length]);
      Module._free(at);
      return result;
    },
    // The title of a lesson's text, as the engine reads it.
    lessonTitle: (text) => Module.ccall("hc_lesson_title", "string", ["string"], [text]),
    listing: () => bytes("hc_listing"),
    // The history as the file to save: bytes, not text.
    history: () => {
      const at = Module.ccall("hc_history", "number", [], []);
      const length = Module.ccall("hc_history_length", "number", [], []);
      return Module.HEAPU8.slice(at, at + length);
    },
    dialogueReplay: () => bytes("hc_dialogue_replay"),
    worksheet: () => call("hc_worksheet"),
    traceStart: (command) => call("hc_trace_start", ["string"], [command]),
    growBefore: (command) => call("hc_grow_before", ["string"], [command]),
    traceAnswer: (text) => call("hc_trace_answer", ["string"], [text]),
    traceShow: () => call("hc_trace_show"),
    traceStop: () => call("hc_trace_stop"),
    traceScore: () => call("hc_trace_score"),
  };
}
