// The page's script: it draws what the engine (src/web/page_api.cpp) says after each action and
// works out nothing of its own. Built into the page ahead of the engine's own script, so that it
// can hand the engine its start-up hook.
/* global Module */
Module.onRuntimeInitialized = function () {
  "use strict";
  const $ = (id) => document.getElementById(id);
  const call = (name, types, args) =>
    JSON.parse(Module.ccall(name, "string", types || [], args || []));
  const ROW = 32;  // the height of a bucket's row, in pixels
  const reduced = window.matchMedia("(prefers-reduced-motion: reduce)");

  let state = { started: false };
  let replay = { upto: null, timer: null };
  let quiz = { asked: 0, right: 0, pending: null };
  let blocks = [];
  let blockAt = -1;
  // On a phone's width the controls start folded, so that the reply and the table come first.
  if (window.matchMedia("(max-width: 600px)").matches) $("controls").open = false;

  // --- Starting a table -------------------------------------------------------------------
  $("start-form").addEventListener("submit", (event) => {
    event.preventDefault();
    const answer = call("hc_start", ["string", "string", "string"],
      [$("size").value, $("hash").value, $("scheme").value]);
    if (!answer.ok) {
      $("start-said").textContent = answer.said + ".";
      $("start-said").className = "said bad";
      return;
    }
    $("start-said").textContent = "";
    $("start-said").className = "said";
    showSession();
    shown(call("hc_state"));
    $("command").focus();
  });
  // The session's part of the page, shown again: its rows were not laid out while hidden.
  function showSession() {
    $("start").hidden = true;
    $("session").hidden = false;
    viewHeight = rows.clientHeight;
    scrolled = rows.scrollTop;
  }
  $("new-table").addEventListener("click", () => {
    stopReplay();
    $("session").hidden = true;
    $("start").hidden = false;
    $("size").focus();
  });

  // --- Commands ---------------------------------------------------------------------------
  $("command-form").addEventListener("submit", (event) => {
    event.preventDefault();
    const command = $("command").value;
    if (command === "") {
      // The next queued step is asked for too when the quiz is on.
      if (state.queued > 0 && state.step === state.steps) {
        if ($("quiz").checked && state.next[0] !== "?") ask(state.next, true);
        else act("hc_forward");
      }
      return;
    }
    if ($("quiz").checked && command[0] !== "?") {
      ask(command);
      return;
    }
    run(command);
  });

  function run(command) {
    $("command").value = "";
    stopReplay();
    shown(call("hc_run", ["string"], [command]));
    showResult();
    // As the dialogue and the view: a command holds 79 bytes, and the rest is said, not dropped
    // silently.
    const bytes = new TextEncoder().encode(command).length;
    if (bytes > 79) notice("Cut after byte 79: a command holds 79 bytes at most (this one had " + bytes + ").", false);
  }

  function act(name, types, args) {
    stopReplay();
    shown(call(name, types, args));
    showResult();
    keepFocus();
  }
  // A control that disables itself once used (Back at the first step, Pause once paused) would
  // drop the focus to the page's body: it goes to the command line instead.
  function keepFocus() {
    const at = document.activeElement;
    if (!$("session").hidden && (at === null || at === document.body || at.disabled)) $("command").focus();
  }

  $("back").addEventListener("click", () => act("hc_back"));
  $("forward").addEventListener("click", () => act("hc_forward"));
  $("first").addEventListener("click", () => act("hc_jump", ["number"], [0]));
  $("latest").addEventListener("click", () => act("hc_jump", ["number"], [state.steps]));
  $("step").addEventListener("input", () => act("hc_jump", ["number"], [Number($("step").value)]));
  document.addEventListener("keydown", (event) => {
    if ($("session").hidden || event.altKey || event.ctrlKey || event.metaKey) return;
    const target = event.target;
    const typing = target.tagName === "INPUT" && target.type !== "range" && target.type !== "checkbox";
    if (typing && !(target.id === "command" && target.value === "")) return;
    if (target.id === "step" || target.id === "space" || target.tagName === "SELECT") return;
    // The rows hold the focus: the arrows scroll them, as they scroll what holds the focus anywhere.
    if (target.id === "rows" || target.closest("#rows")) return;
    const keys = { ArrowLeft: "hc_back", ArrowRight: "hc_forward" };
    if (keys[event.key]) {
      event.preventDefault();
      act(keys[event.key]);
    } else if (event.key === "Home" && target.id === "command") {
      event.preventDefault();
      act("hc_jump", ["number"], [0]);
    } else if (event.key === "End" && target.id === "command") {
      event.preventDefault();
      act("hc_jump", ["number"], [state.steps]);
    }
  });

  // --- The quiz ---------------------------------------------------------------------------
  // `queued`: the command is the lesson's next, run by stepping forward.
  function ask(command, queued) {
    quiz.pending = command;
    quiz.queued = Boolean(queued);
    $("quiz-question").textContent = "How many tests will " + command + " take? And, if you like, in which " +
      state.place_question;
    $("predict-tests").value = "";
    $("predict-bucket").value = "";
    $("quiz-box").hidden = false;
    $("predict-tests").focus();
  }
  $("quiz-box").addEventListener("submit", (event) => {
    event.preventDefault();
    const tests = Number($("predict-tests").value);
    const bucketText = $("predict-bucket").value;
    const command = quiz.pending;
    $("quiz-box").hidden = true;
    if (quiz.queued) act("hc_forward");
    else run(command);
    const last = state.last;
    if (!last || last.listing) return;
    quiz.asked += 1;
    let right = tests === last.tests;
    let said = right ? "Right: " + plural(last.tests, "test") + "." :
      "It took " + plural(last.tests, "test") + ", not " + tests + ".";
    if (bucketText !== "") {
      const bucketRight = Number(bucketText) === last.bucket;
      said += bucketRight ? " Right " + where() + ": " + last.bucket + "." :
        " The " + where() + " was " + last.bucket + ", not " + bucketText + ".";
      right = right && bucketRight;
    }
    if (right) quiz.right += 1;
    notice(said, right);
    $("score").textContent = "Score: " + quiz.right + " of " + quiz.asked;
    $("command").focus();
  });
  $("quiz-skip").addEventListener("click", () => {
    $("quiz-box").hidden = true;
    if (quiz.queued) act("hc_forward");
    else run(quiz.pending);
    $("command").focus();
  });
  const where = () => state.place;
  const plural = (n, word) => n + " " + word + (n === 1 ? "" : "s");

  // --- Lessons and saving -----------------------------------------------------------------
  // A lesson opened from the start screen or beside the table: the file's bytes go to the
  // engine as they are, read there by the dialogue's line rules.
  function openLesson(input) {
    const file = input.files[0];
    if (!file) return;
    file.arrayBuffer().then((buffer) => {
      const bytes = new Uint8Array(buffer);
      const lesson = () => {
        const at = Module._malloc(Math.max(bytes.length, 1));
        Module.HEAPU8.set(bytes, at);
        const result = call("hc_lesson", ["number", "number"], [at, bytes.length]);
        Module._free(at);
        return result;
      };
      let answer = lesson();
      input.value = "";
      // A lesson of commands alone, opened from the start screen: on the table the start form
      // names, as starting it by hand and then opening the lesson would.
      if (!answer.ok && $("session").hidden && answer.said.startsWith("start a table first")) {
        const started = call("hc_start", ["string", "string", "string"],
          [$("size").value, $("hash").value, $("scheme").value]);
        if (started.ok) answer = lesson();
        else answer = { ok: false, said: "the file names no size, and the size field " + started.said.toLowerCase() };
      }
      const said = (text, good) => {
        if ($("session").hidden) {
          $("start-said").textContent = text;
          $("start-said").className = "said " + (good ? "good" : "bad");
        } else {
          notice(text, good);
        }
      };
      if (!answer.ok) {
        said("Could not open " + file.name + ": " + answer.said + ".", false);
        return;
      }
      stopReplay();
      showSession();
      shown(call("hc_state"));
      notice("Opened " + file.name + ": " + plural(answer.commands, "command") +
        " queued" + (answer.sized ? ", on the table it names" : ", on a table of the size asked for") +
        (answer.ended_at ? "; the empty line at line " + answer.ended_at + " ends it, as it ends the dialogue, " +
          "and what follows is not read" : "") +
        ". Forward (or Enter on an empty line) runs the next.", answer.ended_at === 0);
    });
  }
  $("lesson").addEventListener("change", () => openLesson($("lesson")));
  $("start-lesson").addEventListener("change", () => openLesson($("start-lesson")));
  $("save").addEventListener("click", () => {
    const at = Module.ccall("hc_history", "number", [], []);
    const length = Module.ccall("hc_history_length", "number", [], []);
    const bytes = Module.HEAPU8.slice(at, at + length);
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], { type: "text/plain" }));
    link.download = state.history_name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    const dialogue = Module.ccall("hc_dialogue_replay", "string", [], []);
    notice("Saved " + plural(state.steps, "command") + " as " + state.history_name + ": the view replays it " +
      "(hashchain view FILE)" + (dialogue ? ", and so does the dialogue (" + dialogue + ")." : "."), true);
  });

  // --- Drawing ----------------------------------------------------------------------------
  function notice(text, good) {
    $("notice").textContent = text;
    $("notice").className = "said " + (good ? "good" : "bad");
  }

  function shown(next) {
    state = next;
    if (!state.started) return;
    replay.upto = null;
    const s = state;
    // The scroll first, while the page is laid out as the last frame drew it: written after the
    // figures, it would make the browser lay out the page once more.
    layoutRows();
    const last = s.last;
    const searched = last && !last.listing;
    if (searched) bringIntoView(last.result_row);
    $("title").textContent = s.title;
    $("rows-title").textContent = s.rows_title;
    $("marks-note").hidden = !s.nodes;
    $("slot-note").hidden = s.nodes;
    $("node-swatch").hidden = !s.nodes;  // without nodes, a stored key is its copy alone
    rows.setAttribute("aria-label", s.rows_label);
    $("step").max = String(s.steps);
    $("step").value = String(s.step);
    $("step-label").textContent = "step " + s.step + " of " + s.steps;
    $("back").disabled = s.step === 0;
    $("first").disabled = s.step === 0;
    $("latest").disabled = s.step === s.steps;
    $("forward").disabled = s.step === s.steps && s.queued === 0;
    if (!last) {
      $("reply").textContent = "Type an item to find or add it, *item to delete it.";
      $("explanation").textContent = "";
    } else if (last.listing) {
      $("reply").textContent = last.command + ": the listing, as the dialogue prints it:";
      $("explanation").textContent = "";
    } else {
      $("reply").textContent = s.step + ". " + last.reply;
      $("explanation").textContent = last.explanation;
    }
    foldExplanation();
    if (last && !last.listing && last.notice) notice(last.notice, false);
    else if (s.queued > 0 && s.step === s.steps) notice("Next queued: " + s.next + " (Forward, or Enter on an empty line, runs it)", true);
    else if (!$("notice").classList.contains("good") || s.queued === 0) $("notice").textContent = "";
    $("replay").disabled = !searched;
    $("one-step").disabled = !searched;
    $("to-end").disabled = !searched;
    // "?": the dialogue's listing, in a box that can be read and copied.
    const listing = last && last.listing;
    $("listing").hidden = !listing;
    if (listing) $("listing").textContent = Module.ccall("hc_listing", "string", [], []);
    drawFigures();
    readBlocks();
    blockAt = Math.min(blockAt, blocks.length - 1);
    drawSpace();
    drawRows();
  }

  // The explanation folded to its first lines, with a button for the rest when there is more:
  // a search of 99 tests would otherwise push the table below the fold.
  function foldExplanation() {
    const text = $("explanation");
    text.classList.add("folded");
    $("explanation-toggle").setAttribute("aria-expanded", "false");
    $("explanation-toggle").textContent = "The whole explanation";
    $("explanation-toggle").hidden = text.scrollHeight <= text.clientHeight + 1;
  }
  $("explanation-toggle").addEventListener("click", () => {
    const folded = $("explanation").classList.toggle("folded");
    $("explanation-toggle").setAttribute("aria-expanded", String(!folded));
    $("explanation-toggle").textContent = folded ? "The whole explanation" : "Fold the explanation";
  });
  // After a command, the searched row on the page too, not only in the rows' own scroll: with
  // the reply above it, that is the result of the command.
  function showResult() {
    const last = state.last;
    if (!last || last.listing) return;
    const row = rows.querySelector('.row[data-b="' + last.result_row + '"]');
    if (!row) return;
    const box = row.getBoundingClientRect();
    if (box.top < 0 || box.bottom > window.innerHeight) row.scrollIntoView({ block: "nearest" });
  }

  function drawFigures() {
    const f = state.figures;
    const body = $("figures").tBodies[0];
    const dash = (x) => (x === null ? "\u2013" : x);
    const rows = [["figure", "measured", "ideal"]].concat(f.rows.map((row) => [row[0], dash(row[1]), dash(row[2])]));
    body.replaceChildren(...rows.map((cells, i) => {
      const tr = document.createElement("tr");
      cells.forEach((text, j) => {
        const cell = document.createElement(i === 0 || j === 0 ? "th" : "td");
        if (i === 0) cell.scope = "col";
        else if (j === 0) cell.scope = "row";
        cell.textContent = text;
        tr.appendChild(cell);
      });
      return tr;
    }));
    const hist = $("histogram");
    $("hist-title").hidden = !f.histogram;
    hist.hidden = !f.histogram;
    if (!f.histogram) return;
    // Each length a bar, or ranges of lengths of one width when they spread over more than 30,
    // as the lab's histogram groups them; the elements are kept and changed in place while the
    // bars stay as many, so that a command relays out only what changed.
    const lengths = f.histogram;
    const width = lengths.length > 30 ? Math.ceil(lengths.length / 30) : 1;
    const bars = [];
    for (let from = 0; from < lengths.length; from += width) {
      let count = 0;
      let ideal = 0;
      for (let k = from; k < Math.min(lengths.length, from + width); ++k) {
        count += lengths[k][0];
        ideal += Number(lengths[k][1]);
      }
      const to = Math.min(lengths.length, from + width) - 1;
      bars.push({ label: from === to ? String(from) : from + "-" + to, count: count, ideal: ideal });
    }
    let most = 1;
    for (const bar of bars) most = Math.max(most, bar.count, bar.ideal);
    if (hist.childElementCount !== 3 + 3 * bars.length) {
      const parts = [];
      const cell = (className, text) => {
        const d = document.createElement("div");
        if (className) d.className = className;
        if (text !== undefined) d.textContent = text;
        return d;
      };
      parts.push(cell("note", "length"), cell("note", "buckets"), cell("note", "measured (bar) beside an ideal hash (line)"));
      for (let i = 0; i < bars.length; ++i) {
        const track = cell("track");
        track.setAttribute("role", "img");
        track.append(cell("fill"), cell("ideal"));
        parts.push(cell("", ""), cell("mono", ""), track);
      }
      hist.replaceChildren(...parts);
    }
    bars.forEach((bar, i) => {
      const label = hist.children[3 + 3 * i];
      const value = hist.children[4 + 3 * i];
      const track = hist.children[5 + 3 * i];
      if (label.textContent !== bar.label) label.textContent = bar.label;
      if (value.textContent !== String(bar.count)) value.textContent = String(bar.count);
      track.setAttribute("aria-label", bar.count + " buckets hold " + bar.label + " keys; an ideal hash " +
        bar.ideal.toFixed(1));
      track.children[0].style.width = (100 * bar.count / most) + "%";
      track.children[1].style.left = "calc(" + (100 * bar.ideal / most) + "% - 1px)";
    });
  }

  // The chains: only the rows in view are drawn, so that 30,607 buckets scroll as 10 do.
  const rows = $("rows");
  const spacer = document.createElement("div");
  spacer.setAttribute("aria-hidden", "true");
  rows.appendChild(spacer);
  // The rows' box and scroll offset, kept as they change: read in the middle of a redraw, after
  // the figures and the data space were written, each would make the browser lay out the page
  // once more before the frame.
  let viewHeight = 0;
  let scrolled = 0;
  // The keys a chain's row shows before its "more" button: about as many as its width holds.
  let keysShown = 12;
  new ResizeObserver((entries) => {
    const fit = Math.max(6, Math.floor(entries[0].contentRect.width / 56));
    const height = rows.clientHeight;
    if (fit !== keysShown || height !== viewHeight) {
      keysShown = fit;
      viewHeight = height;
      if (state.started) drawRows();
    }
  }).observe(rows);
  const expanded = new Set();  // the buckets whose chains are shown whole
  // The rows drawn, each with what it was drawn from: a redraw keeps every row whose bucket
  // holds what it held, so that a command lays out again only the rows it changed.
  let drawn = new Map();
  function layoutRows() {
    if (state.buckets !== layoutRows.buckets) expanded.clear();
    layoutRows.buckets = state.buckets;
    const height = state.buckets * ROW + "px";
    if (spacer.style.height !== height) spacer.style.height = height;
  }
  rows.addEventListener("scroll", () => {
    if (rows.scrollTop === scrolled) return;  // where bringIntoView put it, drawn already
    scrolled = rows.scrollTop;
    drawRows();
  });
  function bringIntoView(bucket) {
    if (viewHeight === 0) viewHeight = rows.clientHeight;
    const top = bucket * ROW;
    if (top < scrolled || top + ROW > scrolled + viewHeight) {
      scrolled = Math.round(Math.max(0, Math.min(top - viewHeight / 3, state.buckets * ROW - viewHeight)));
      rows.scrollTop = scrolled;
    }
  }
  function drawRows() {
    if (!state.started) return;
    if (viewHeight === 0) viewHeight = rows.clientHeight;
    const first = Math.max(0, Math.floor(scrolled / ROW) - 2);
    const count = Math.ceil(viewHeight / ROW) + 4;
    const data = call("hc_rows", ["number", "number"], [first, count]);
    const next = new Map();
    const made = data.map((row) => {
      // A marked row is drawn from the last search too, which its own figures do not show.
      const marked = row.searched || row.home_of_search || row.gone !== undefined || (row.probes && row.probes.length);
      const from = JSON.stringify(row) + "|" + keysShown + "|" + expanded.has(row.b) +
        (marked ? "|" + state.step + "|" + replay.upto : "");
      const before = drawn.get(row.b);
      const element = before && before.from === from ? before.element : (row.held !== undefined ? slotRow(row) : chainRow(row));
      next.set(row.b, { from: from, element: element });
      return element;
    });
    drawn = next;
    const keep = new Set(made);
    for (const child of Array.from(rows.children)) {
      if (child !== spacer && !keep.has(child)) child.remove();
    }
    let at = spacer.nextSibling;
    for (const element of made) {
      if (element === at) at = element.nextSibling;
      else rows.insertBefore(element, at);
    }
  }
  // A key's box. Every blank of the key shows: inside it as typed (the box keeps white space),
  // and a blank at either end as a shaded "·", which the marks' legend explains, so that "cat",
  // " cat" and "cat " are three boxes.
  function box(text, kind, prefix) {
    const span = document.createElement("span");
    span.className = "key" + (kind ? " " + kind : "");
    const lead = text.length - text.trimStart().length;
    const trail = text.trimStart().length - text.trim().length;
    const blanks = (n) => {
      const mark = document.createElement("span");
      mark.className = "blank";
      mark.textContent = "\u00b7".repeat(n);
      return mark;
    };
    if (prefix) span.append(prefix);
    if (lead) span.append(blanks(lead));
    span.append(text.slice(lead, text.length - trail));
    if (trail) span.append(blanks(trail));
    span.title = text;
    return span;
  }
  // A key as a screen reader says it: quoted, and its blanks at either end said, when it has any.
  function spoken(key) {
    const lead = key.length - key.trimStart().length;
    const trail = key.trimStart().length - key.trim().length;
    if (!lead && !trail) return key;
    const said = [];
    if (lead) said.push(plural(lead, "blank") + " before");
    if (trail) said.push(plural(trail, "blank") + " after");
    return "\u201c" + key + "\u201d (" + said.join(", ") + ")";
  }
  // A row is an item of the rows' list: a screen reader reads its label, a bucket and its keys
  // in order with their marks as words, and skips the boxes it is drawn with.
  function rowElement(row) {
    const div = document.createElement("div");
    div.setAttribute("role", "listitem");
    div.className = "row" + (row.searched || row.home_of_search || (row.probes && row.probes.length) ? " searched" : "");
    div.style.top = row.b * ROW + "px";
    div.dataset.b = String(row.b);
    const num = document.createElement("span");
    num.className = "num";
    num.textContent = String(row.b);
    num.setAttribute("aria-hidden", "true");
    div.appendChild(num);
    return div;
  }
  function chainRow(row) {
    const div = rowElement(row);
    const keys = document.createElement("span");
    keys.className = "keys";
    const upto = replay.upto;
    const labels = [];
    if (upto !== null && row.searched) {
      // Replaying: the chain as the search met it, the comparisons made so far marked, the
      // current one ringed; what became of the key shows once the search is over.
      const last = state.last;
      last.chain.forEach((key, i) => {
        const order = i < last.compared.length ? i + 1 : 0;
        const done = order > 0 && order <= upto;
        keys.appendChild(box(key, done ? "compared" + (order === upto ? " current" : "") : "pending",
          done ? order + " " : ""));
        labels.push(spoken(key) + (done ? " (compared " + order + ")" : ""));
      });
    } else {
      if (row.gone !== undefined) {
        keys.appendChild(box(row.gone, "gone", "\u2715 "));
        labels.push(spoken(row.gone) + " deleted");
      }
      // A long chain shows its first keys and a button for the rest, which opens it whole: a
      // screen of rows of 150 keys each would cost every redraw thousands of boxes unseen.
      const whole = expanded.has(row.b) || row.keys.length <= keysShown + 1;
      const shownKeys = whole ? row.keys : row.keys.slice(0, keysShown);
      for (const entry of shownKeys) {
        const key = entry[0];
        const mark = entry[1];
        const order = entry[2];
        const prefix = mark === "found" ? "\u2605 " : mark === "added" ? "+ " : order ? order + " " : "";
        keys.appendChild(box(key, mark, prefix));
        labels.push(spoken(key) + (mark ? " (" + (mark === "compared" ? "compared " + order : mark) + ")" : ""));
      }
      if (!whole) {
        const more = document.createElement("button");
        more.type = "button";
        more.className = "more";
        const rest = row.keys.slice(keysShown);
        const marked = rest.filter((entry) => entry[1] !== "").length;
        more.textContent = "+ " + rest.length + " more" + (marked ? ", " + marked + " marked" : "");
        more.addEventListener("click", () => {
          expanded.add(row.b);
          drawRows();
          rows.focus();  // the button is gone with its row's redraw: the rows keep the focus
        });
        keys.appendChild(more);
        labels.push(rest.length + " more keys");
      }
    }
    keys.setAttribute("aria-hidden", "true");
    div.appendChild(keys);
    div.setAttribute("aria-label", "bucket " + row.b + ": " + (labels.length ? labels.join(", ") : "empty"));
    return div;
  }
  function slotRow(row) {
    const div = rowElement(row);
    const last = state.last;
    const path = last && !last.listing ? last.path : [];
    const probes = row.probes;
    const upto = replay.upto;
    const seen = upto === null ? probes : probes.filter((n) => n <= upto);
    const ends = seen.length > 0 && seen[seen.length - 1] === path.length;
    let label = "slot " + row.b + ": ";
    if (row.held === "key") {
      // Replaying, a slot shows it was compared once a probe reaches it, and found at the end;
      // what became of the key shows once the search is over.
      let kind = seen.length ? "compared" : "";
      if (ends && row.mark === "found") kind = "found";
      if (upto === null) kind = row.mark === "deleted" ? "compared" : row.mark;
      const prefix = kind === "found" ? "\u2605 " : kind === "added" ? "+ " : "";
      div.appendChild(box(row.key, kind, prefix));
      const home = document.createElement("span");
      home.className = "note home";
      home.title = "home slot " + row.home + (row.away ? ", " + row.away + " probes past it" : "");
      home.textContent = "home " + row.home + (row.away ? " +" + row.away : "");
      div.appendChild(home);
      label += spoken(row.key) + ", home " + row.home + (row.away ? ", " + row.away + " probes past it" : "");
    } else if (row.held === "deleted") {
      div.appendChild(box("deleted", seen.length ? "compared" : "", ""));
      label += "a tombstone";
    } else {
      label += "empty";
    }
    if (seen.length) {
      const note = document.createElement("span");
      note.className = "note";
      // What the probe met, as the slot stood before the search changed it; once the search is
      // over, what became of the key where it ended or went.
      const what = upto === null ? row.note : path[seen[seen.length - 1] - 1].met;
      note.className = "note probe";
      note.textContent = "\u2190 probe " + seen.join(", ") + ": " + what;
      note.title = note.textContent;
      div.appendChild(note);
      label += "; probe " + seen.join(", ") + ": " + what;
    }
    for (const child of div.children) child.setAttribute("aria-hidden", "true");
    div.setAttribute("aria-label", label);
    return div;
  }
  // --- Replaying the last search, a comparison at a time ----------------------------------
  function comparisons() {
    const last = state.last;
    if (!last || last.listing) return 0;
    return last.replay.length - 2;  // the steps between its start and its end
  }
  function stopReplay() {
    if (replay.timer) clearInterval(replay.timer);
    replay.timer = null;
    // Pause disables itself: its focus goes to Replay, never to the page's body.
    const paused = document.activeElement === $("pause");
    $("pause").disabled = true;
    if (paused) $("replay").focus();
  }
  function stepReplay() {
    const all = comparisons();
    replay.upto = replay.upto === null ? 0 : replay.upto + 1;
    if (replay.upto > all) replay.upto = null;  // the search is over: its marks as they stand
    drawRows();
    const last = state.last;
    const at = replay.upto;
    $("block-said").textContent = "";
    $("notice").className = "said";
    $("notice").textContent = last.replay[at === null ? last.replay.length - 1 : at];
    if (at === null) stopReplay();
  }
  $("replay").addEventListener("click", () => {
    stopReplay();
    replay.upto = null;
    stepReplay();
    if (reduced.matches) return;  // no motion: the learner steps with "One comparison"
    replay.timer = setInterval(stepReplay, Number($("speed").value));
    $("pause").disabled = false;
  });
  // A new speed takes effect at once on a replay under way.
  $("speed").addEventListener("change", () => {
    if (!replay.timer) return;
    clearInterval(replay.timer);
    replay.timer = setInterval(stepReplay, Number($("speed").value));
  });
  $("pause").addEventListener("click", stopReplay);
  $("one-step").addEventListener("click", () => { stopReplay(); stepReplay(); });
  // To the end: the search as it ended, its reply said; the focus stays where it was.
  $("to-end").addEventListener("click", () => {
    stopReplay();
    if (replay.upto === null) replay.upto = 0;
    replay.upto = comparisons();
    stepReplay();
  });
  // Typing a command stops a replay: the table the learner types into is the one shown.
  $("command").addEventListener("input", () => {
    if (replay.timer || replay.upto !== null) {
      stopReplay();
      replay.upto = null;
      drawRows();
    }
  });

  // --- The data space ---------------------------------------------------------------------
  const canvas = $("space");
  const colours = () => {
    const style = getComputedStyle(document.documentElement);
    const get = (name) => style.getPropertyValue(name).trim();
    return { kinds: [get("--space-table"), get("--space-node"), get("--space-key"), get("--space-free")],
      free: get("--space-free"), fixed: get("--space-fixed"), focus: get("--focus") };
  };
  const kinds = ["the table", "a node", "a key copy", "free"];
  // The heap's blocks, read where the engine left them: [address, size, kind] each.
  function readBlocks() {
    const at = Module.ccall("hc_blocks", "number", [], []);
    const count = Module.ccall("hc_block_count", "number", [], []);
    const words = Module.HEAPU32.subarray(at >> 2, (at >> 2) + 3 * count);
    blocks = new Array(count);
    for (let i = 0; i < count; ++i) blocks[i] = [words[3 * i], words[3 * i + 1], words[3 * i + 2]];
  }
  // The colours, read once and again when the light or the dark is chosen; the canvas resized
  // only when its width changes, since a resize clears and reallocates it.
  let palette = null;
  window.matchMedia("(prefers-color-scheme: dark)").addEventListener("change", () => {
    palette = null;
    if (state.started) drawSpace();
  });
  let drawnWidth = 0;
  // The bar's width as the layout last left it, so that drawing reads no layout (reading
  // clientWidth after the rows and figures change would force the whole page's layout at once).
  let spaceWidth = 600;
  new ResizeObserver((entries) => {
    spaceWidth = Math.max(200, Math.floor(entries[0].contentRect.width));
    if (state.started && spaceWidth !== drawnWidth) drawSpace();
  }).observe(canvas);
  function drawSpace() {
    const width = spaceWidth;
    const scale = window.devicePixelRatio || 1;
    if (width !== drawnWidth) {
      canvas.width = width * scale;
      canvas.height = 56 * scale;
      drawnWidth = width;
    }
    const g = canvas.getContext("2d");
    g.setTransform(scale, 0, 0, scale, 0, 0);
    if (!palette) palette = colours();
    const c = palette;
    const size = state.heap.size;
    const x = (address) => (address / size) * width;
    g.fillStyle = c.free;
    g.fillRect(0, 0, width, 56);
    g.fillStyle = c.fixed;
    g.fillRect(0, 0, x(state.heap.heap_start), 56);
    // Each kind's pixel columns first, then a rectangle for each run of them: a few hundred
    // rectangles, however many thousand blocks there are.
    const columns = [new Uint8Array(width + 1), new Uint8Array(width + 1), new Uint8Array(width + 1)];
    for (const block of blocks) {
      const kind = block[2];
      if (kind === 3) continue;
      const from = Math.floor(x(block[0]));
      const to = Math.max(from, Math.ceil(x(block[0] + block[1])) - 1);
      const marks = columns[kind];
      for (let column = from; column <= to && column <= width; ++column) marks[column] = 1;
    }
    for (let kind = 0; kind < 3; ++kind) {
      g.fillStyle = c.kinds[kind];
      // Nodes in the upper half, key copies in the lower: two kinds apart by place as well as colour.
      const top = kind === 2 ? 28 : 0;
      const height = kind === 0 ? 56 : 28;
      const marks = columns[kind];
      for (let column = 0; column <= width;) {
        if (!marks[column]) { ++column; continue; }
        let end = column;
        while (end + 1 <= width && marks[end + 1]) ++end;
        g.fillRect(column, top, end - column + 1, height);
        column = end + 1;
      }
    }
    if (blockAt >= 0 && blocks[blockAt]) {
      const at = blocks[blockAt][0];
      const bytes = blocks[blockAt][1];
      g.strokeStyle = c.focus;
      g.lineWidth = 3;
      g.strokeRect(x(at), 1.5, Math.max(x(at + bytes) - x(at), 3), 53);
    }
    const h = state.heap;
    $("heap-said").textContent = h.said;
  }
  function describeBlock(i) {
    const at = blocks[i][0];
    const bytes = blocks[i][1];
    const kind = blocks[i][2];
    $("block-said").textContent = "Block " + (i + 1) + " of " + blocks.length + ": " + kinds[kind] +
      " at " + at + " (0x" + at.toString(16).toUpperCase() + "), " + bytes + " bytes";
  }
  canvas.addEventListener("keydown", (event) => {
    if (!blocks.length) return;
    const moves = { ArrowRight: 1, ArrowLeft: -1, Home: -Infinity, End: Infinity };
    if (!(event.key in moves)) return;
    event.preventDefault();
    blockAt = Math.max(0, Math.min(blocks.length - 1, (blockAt < 0 ? -1 : blockAt) + moves[event.key]));
    if (moves[event.key] === -Infinity) blockAt = 0;
    if (moves[event.key] === Infinity) blockAt = blocks.length - 1;
    describeBlock(blockAt);
    drawSpace();
  });
  canvas.addEventListener("mousemove", (event) => {
    const rect = canvas.getBoundingClientRect();
    const address = ((event.clientX - rect.left) / rect.width) * state.heap.size;
    let low = 0;
    let high = blocks.length - 1;
    while (low < high) {
      const mid = (low + high + 1) >> 1;
      if (blocks[mid][0] <= address) low = mid; else high = mid - 1;
    }
    if (blocks.length && blocks[low][0] <= address) {
      blockAt = low;
      describeBlock(low);
      drawSpace();
    } else {
      $("block-said").textContent = "Fixed data and the stack: the first " + state.heap.heap_start + " bytes";
    }
  });
  window.addEventListener("resize", () => { if (state.started) { drawSpace(); drawRows(); } });
  reduced.addEventListener("change", stopReplay);

  $("size-help").textContent = Module.ccall("hc_size_help", "string", [], []);
  $("loading").hidden = true;
  $("size").focus();
  window.hashchainReady = true;
};
