// The page's view: it draws what the engine said, from the page's state passed to each function
// (makePage below), and works out nothing of its own. The controller (controller.js) calls it
// after each action.
/* exported makePage, notice, shown, foldExplanation, showResult, layoutRows, bringIntoView,
   drawRows, drawSpace, describeBlock, plural, $ */
"use strict";
const $ = (id) => document.getElementById(id);
const ROW = 32;  // the height of a bucket's row, in pixels
const plural = (n, word) => n + " " + word + (n === 1 ? "" : "s");
const kinds = ["the table", "a node", "a key copy", "free"];
const colours = () => {
  const style = getComputedStyle(document.documentElement);
  const get = (name) => style.getPropertyValue(name).trim();
  return { kinds: [get("--space-table"), get("--space-node"), get("--space-key"), get("--space-free")],
    free: get("--space-free"), fixed: get("--space-fixed"), focus: get("--focus") };
};

// Everything the page keeps between actions: the engine's last state, the replay, the quiz, the
// heap's blocks, and what the rows and the data space were last drawn with.
// The display module of each layout the engine names (its state's "layout"): how a row is drawn,
// and which notes beside the rows say what its marks mean.
const rowLayouts = {
  chains: { row: (page, row) => chainRow(page, row), marksNote: true, slotNote: false, nodes: true },
  slots: { row: (page, row) => slotRow(page, row), marksNote: false, slotNote: true, nodes: false },
};

function makePage(engine) {
  const list = $("rows");
  const spacer = document.createElement("div");
  spacer.setAttribute("aria-hidden", "true");
  list.appendChild(spacer);
  return {
    engine: engine,
    state: { started: false },
    replay: { upto: null, timer: null },
    quiz: { asked: 0, right: 0, pending: null },
    blocks: [],
    blockAt: -1,
    // The chains: only the rows in view are drawn, so that 30,607 buckets scroll as 10 do.
    list: list,
    spacer: spacer,
    // The rows' box and scroll offset, kept as they change: read in the middle of a redraw,
    // after the figures and the data space were written, each would make the browser lay out
    // the page once more before the frame.
    viewHeight: 0,
    scrolled: 0,
    // The keys a chain's row shows before its "more" button: about as many as its width holds.
    keysShown: 12,
    // The rows drawn taller than ROW (a chain or a long key wrapped onto more lines), by the row,
    // with their heights as last measured; every other row is ROW tall.
    tall: new Map(),
    expanded: new Set(),  // the buckets whose chains are shown whole
    // While a search is traced: the engine's trace (the steps answered so far, the row to have in
    // view), drawn on the rows in place of the last search's marks; null otherwise.
    trace: null,
    tracing: { queued: false },  // whether the command traced is the lesson's next, run by stepping
    reduced: null,  // the reader's wish for reduced motion, as the controller reads it
    saidCaption: "",  // the caption the reply's live region said last
    // The rows drawn, each with what it was drawn from: a redraw keeps every row whose bucket
    // holds what it held, so that a command lays out again only the rows it changed.
    drawn: new Map(),
    laidOut: 0,  // the table size the rows were laid out for
    canvas: $("space"),
    // The colours, read once and again when the light or the dark is chosen; the canvas resized
    // only when its width changes, since a resize clears and reallocates it.
    palette: null,
    drawnWidth: 0,
    // The bar's width as the layout last left it, so that drawing reads no layout (reading
    // clientWidth after the rows and figures change would force the whole page's layout).
    spaceWidth: 600,
  };
}

// --- Drawing ----------------------------------------------------------------------------
// A notice is read out as it changes, unless `quiet`: a step's own notice is said with its reply,
// in the one live region a command changes.
function notice(text, good, quiet) {
  $("notice").setAttribute("aria-live", quiet ? "off" : "polite");
  $("notice").textContent = text;
  $("notice").className = "said " + (good ? "good" : "bad");
}

function shown(page, next) {
  page.state = next;
  if (!page.state.started) return;
  page.replay.upto = null;
  const s = page.state;
  // The scroll first, while the page is laid out as the last frame drew it: written after the
  // figures, it would make the browser lay out the page once more.
  layoutRows(page);
  const last = s.last;
  const searched = last && !last.listing;
  if (searched) bringIntoView(page, last.result_row);
  showHeadings(page);
  showSteps(page);
  showReply(page);
  sayStep(page);
  foldExplanation();
  $("replay").disabled = !searched;
  $("one-step").disabled = !searched;
  $("to-end").disabled = !searched;
  // "?": the dialogue's listing, in a box that can be read and copied.
  const listing = last && last.listing;
  $("listing").hidden = !listing;
  if (listing) $("listing").textContent = page.engine.listing();
  drawFigures(page);
  page.blocks = page.engine.blocks();
  page.blockAt = Math.min(page.blockAt, page.blocks.length - 1);
  drawSpace(page);
  drawRows(page);
}

// The title, a lesson's caption (what the steps shown are about), and the rows' heading and notes
// as the kind's layout has them.
function showHeadings(page) {
  const s = page.state;
  $("title").textContent = s.title;
  $("caption").textContent = s.caption;
  $("caption").hidden = s.caption === "";
  $("rows-title").textContent = s.rows_title;
  const layout = rowLayouts[s.layout];
  $("marks-note").hidden = !layout.marksNote;
  $("slot-note").hidden = !layout.slotNote;
  $("node-swatch").hidden = !layout.nodes;  // without nodes, a stored key is its copy alone
  page.list.setAttribute("aria-label", s.rows_label);
}

// Where the history stands: the slider, its label, and the controls that move through it.
function showSteps(page) {
  const s = page.state;
  $("step").max = String(s.steps);
  $("step").value = String(s.step);
  $("step-label").textContent = (s.growth_step ? "growth before step " + (s.step + 1) : "step " + s.step) + " of " + s.steps;
  $("back").disabled = s.step === 0 && !s.growth_step;
  $("first").disabled = s.step === 0;
  $("latest").disabled = s.step === s.steps;
  $("forward").disabled = s.step === s.steps && s.queued === 0;
}

// The last command's reply and explanation.
function showReply(page) {
  const s = page.state;
  const last = s.last;
  if (!last) {
    $("reply").textContent = "Type an item to find or add it, *item to delete it.";
    $("explanation").textContent = "";
  } else if (last.growth_only) {
    // The growth a command made before its add, a step of its own.
    $("reply").textContent = last.command + ": the table grows first; its add is the next step.";
    $("explanation").textContent = "";
  } else if (last.listing) {
    $("reply").textContent = last.command + ": the listing, as the dialogue prints it:";
    $("explanation").textContent = "";
  } else {
    $("reply").textContent = s.step + ". " + last.reply;
    $("explanation").textContent = last.explanation;
  }
}

// The step's own notice, and a caption that changed with it, are said with the reply, in the one
// live region.
function sayStep(page) {
  const s = page.state;
  const last = s.last;
  const spoken = [];
  const stepNotice = (text, good) => {
    notice(text, good, true);
    spoken.push(text);
  };
  if (s.refused) stepNotice(s.refused, false);
  else if (last && !last.listing && last.notice) stepNotice(last.notice, false);
  else if (last && (!last.listing || last.growth_only) && last.growth) stepNotice(last.growth_said, true);
  else if (s.queued > 0 && s.step === s.steps) stepNotice("Next queued: " + s.next + " (Forward, or Enter on an empty line, runs it)", true);
  else if (!$("notice").classList.contains("good") || s.queued === 0) {
    $("notice").setAttribute("aria-live", "off");
    $("notice").textContent = "";
  }
  if (s.caption !== page.saidCaption && s.caption !== "") spoken.push("The lesson: " + s.caption);
  page.saidCaption = s.caption;
  $("reply-more").textContent = spoken.join(" ");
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

// After a command, the searched row on the page too, not only in the rows' own scroll: with
// the reply above it, that is the result of the command.
function showResult(page) {
  const last = page.state.last;
  if (!last || last.listing) return;
  const row = page.list.querySelector('.row[data-b="' + last.result_row + '"]');
  if (!row) return;
  const box = row.getBoundingClientRect();
  if (box.top < 0 || box.bottom > window.innerHeight) row.scrollIntoView({ block: "nearest" });
}

function drawFigures(page) {
  const f = page.state.figures;
  const body = $("figures").tBodies[0];
  const dash = (x) => (x === null ? "\u2013" : x);
  const table = [["figure", "measured", "ideal"]].concat(f.rows.map((row) => [row[0], dash(row[1]), dash(row[2])]));
  body.replaceChildren(...table.map((cells, i) => {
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
  // No chain lengths while none are given (open addressing) or while the table grows step by
  // step (two arrays, no one strip of lengths).
  const lengthsGiven = Array.isArray(f.histogram) && f.histogram.length > 0;
  $("hist-title").hidden = !lengthsGiven;
  $("histogram").hidden = !lengthsGiven;
  if (lengthsGiven) drawHistogram(f.histogram);
}

// The chain lengths: each length a bar, or ranges of lengths of one width when they spread over
// more than 30, as the lab's histogram groups them.
function histogramBars(lengths) {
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
  return bars;
}

// The elements are kept and changed in place while the bars stay as many, so that a command
// lays out again only what changed.
function drawHistogram(lengths) {
  const hist = $("histogram");
  const bars = histogramBars(lengths);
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

// --- Where each row stands ------------------------------------------------------------------
// A row is ROW tall unless it was drawn taller (page.tall): a row's top is its place times ROW,
// plus what the taller rows above it add. The taller rows are few (those in view whose chains
// wrap), so each of these walks them alone.
function rowCount(page) {
  // While the table grows step by step, its old array's rows come before the new array's.
  return page.state.rows || page.state.buckets;
}
function rowTop(page, r) {
  let top = r * ROW;
  // (No destructuring in the loop: the page's minifier drops it.)
  for (const entry of page.tall) if (entry[0] < r) top += entry[1] - ROW;
  return top;
}
function rowHeight(page, r) {
  return page.tall.get(r) || ROW;
}
function rowsHeight(page) {
  return rowTop(page, rowCount(page));
}
// The row whose box holds the offset `y` from the top of the rows.
function rowAtOffset(page, y) {
  let extra = 0;
  for (const at of Array.from(page.tall.keys()).sort((a, b) => a - b)) {
    const top = at * ROW + extra;
    if (y < top) break;
    const height = page.tall.get(at);
    if (y < top + height) return at;
    extra += height - ROW;
  }
  return Math.max(0, Math.floor((y - extra) / ROW));
}

function layoutRows(page) {
  const rows = rowCount(page);
  if (rows !== page.laidOut) {
    page.expanded.clear();
    page.tall.clear();
  }
  page.laidOut = rows;
  const height = rowsHeight(page) + "px";
  if (page.spacer.style.height !== height) page.spacer.style.height = height;
}

// Scrolls the rows, when `row` is not wholly in view, so that it stands a third of the way down.
function bringIntoView(page, row) {
  if (page.viewHeight === 0) page.viewHeight = page.list.clientHeight;
  const top = rowTop(page, row);
  const bottom = top + rowHeight(page, row);
  if (top < page.scrolled || bottom > page.scrolled + page.viewHeight) {
    const most = Math.max(0, rowsHeight(page) - page.viewHeight);
    const wanted = bottom - top > page.viewHeight ? top : top - page.viewHeight / 3;
    page.scrolled = Math.round(Math.max(0, Math.min(wanted, most)));
    page.list.scrollTop = page.scrolled;
  }
}

// Where a row is drawn: its place among the rows (an old array's bucket before the new array's
// while the table grows step by step), else its bucket or slot.
function rowAt(row) {
  return row.r !== undefined ? row.r : row.b;
}

function drawRows(page) {
  if (!page.state.started) return;
  if (page.viewHeight === 0) page.viewHeight = page.list.clientHeight;
  const first = Math.max(0, rowAtOffset(page, page.scrolled) - 2);
  const count = Math.ceil(page.viewHeight / ROW) + 4;
  const data = page.engine.rows(first, count);
  const next = new Map();
  const made = data.map((row) => {
    // A marked row is drawn from the last search too, which its own figures do not show.
    const marked = row.searched || row.home_of_search || row.gone !== undefined || (row.probes && row.probes.length);
    const at = rowAt(row);
    const from = JSON.stringify(row) + "|" + page.keysShown + "|" + page.expanded.has(at) + "|" + rowCount(page) +
      (marked ? "|" + page.state.step + "|" + page.replay.upto : "") + "|" + JSON.stringify(page.trace);
    const before = page.drawn.get(at);
    const element = before && before.from === from ? before.element : rowLayouts[page.state.layout].row(page, row);
    next.set(at, { from: from, element: element });
    return element;
  });
  page.drawn = next;
  const keep = new Set(made);
  for (const child of Array.from(page.list.children)) {
    if (child !== page.spacer && !keep.has(child)) child.remove();
  }
  let at = page.spacer.nextSibling;
  for (const element of made) {
    if (element === at) at = element.nextSibling;
    else page.list.insertBefore(element, at);
  }
  // Each row drawn is as tall as its content wraps to; where one's height changed, the rows
  // below it move, and the list's height with them.
  let changed = false;
  data.forEach((row, i) => {
    const r = rowAt(row);
    const height = made[i].offsetHeight;
    const tall = height > ROW ? height : undefined;
    if (tall !== page.tall.get(r)) {
      if (tall) page.tall.set(r, tall);
      else page.tall.delete(r);
      changed = true;
    }
  });
  data.forEach((row, i) => {
    const top = rowTop(page, rowAt(row)) + "px";
    if (made[i].style.top !== top) made[i].style.top = top;
  });
  if (changed) layoutRows(page);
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
function rowElement(page, row) {
  const div = document.createElement("div");
  div.setAttribute("role", "listitem");
  // Only the rows in view are in the list: each says where it stands among them all.
  div.setAttribute("aria-setsize", String(rowCount(page)));
  div.setAttribute("aria-posinset", String(rowAt(row) + 1));
  const searched = !page.trace && (row.searched || row.home_of_search || (row.probes && row.probes.length));
  div.className = "row" + (searched ? " searched" : "");
  div.style.top = rowAt(row) * ROW + "px";
  div.dataset.b = String(row.b);
  const num = document.createElement("span");
  num.className = "num";
  num.textContent = (row.label || "") + String(row.b);
  num.setAttribute("aria-hidden", "true");
  div.appendChild(num);
  return div;
}

function chainRow(page, row) {
  const div = rowElement(page, row);
  const keys = document.createElement("span");
  keys.className = "keys";
  const labels = [];
  if (page.trace) tracedChain(page, row, div, keys, labels);
  else if (page.replay.upto !== null && row.searched) replayedChain(page, row, keys, labels);
  else chainAsItStands(page, row, keys, labels);
  // The boxes are said by the row's label; the button, which can take the focus, is said itself.
  for (const child of keys.children) if (!child.classList.contains("more")) child.setAttribute("aria-hidden", "true");
  div.appendChild(keys);
  // A chain searched that held no key: the search met its end at once.
  const empty = row.searched ? "empty, searched: no key to compare" : "empty";
  div.setAttribute("aria-label", (row.label || "") + "bucket " + row.b + ": " + (labels.length ? labels.join(", ") : empty));
  return div;
}

// Traced: the keys as they stand, the last search's marks gone; the bucket answered, and the keys
// answered in it, marked in the order given.
function tracedChain(page, row, div, keys, labels) {
  const trace = page.trace;
  const answered = trace.bucket === row.b && !row.label ? trace.keys.length : 0;
  if (trace.bucket === row.b && !row.label) div.classList.add("traced");
  row.keys.forEach((entry, i) => {
    const order = i < answered ? i + 1 : 0;
    keys.appendChild(box(entry[0], order ? "compared" : "", order ? order + " " : ""));
    labels.push(spoken(entry[0]) + (order ? " (traced " + order + ")" : ""));
  });
}

// Replaying: the chain as the search met it, the comparisons made so far marked, the current one
// ringed; what became of the key shows once the search is over. While the table grows step by
// step, an old chain searched first in vain, then the new.
function replayedChain(page, row, keys, labels) {
  const upto = page.replay.upto;
  const last = page.state.last;
  const before = row.passed ? 0 : last.old_chain.length;
  const chain = row.passed ? last.old_chain : last.chain;
  const compared = row.passed ? last.old_chain.length : last.compared.length;
  chain.forEach((key, i) => {
    const order = i < compared ? before + i + 1 : 0;
    const done = order > 0 && order <= upto;
    keys.appendChild(box(key, done ? "compared" + (order === upto ? " current" : "") : "pending",
      done ? order + " " : ""));
    labels.push(spoken(key) + (done ? " (compared " + order + ")" : ""));
  });
}

// The chain as it stands with the last search's marks. A long chain shows its first keys and a
// button for the rest, which opens it whole: a screen of rows of 150 keys each would cost every
// redraw thousands of boxes unseen.
function chainAsItStands(page, row, keys, labels) {
  if (row.gone !== undefined) {
    keys.appendChild(box(row.gone, "gone", "\u2715 "));
    labels.push(spoken(row.gone) + " deleted");
  }
  const whole = page.expanded.has(rowAt(row)) || row.keys.length <= page.keysShown + 1;
  const shownKeys = whole ? row.keys : row.keys.slice(0, page.keysShown);
  for (const entry of shownKeys) {
    const key = entry[0];
    const mark = entry[1];
    const order = entry[2];
    const prefix = mark === "found" ? "\u2605 " : mark === "added" ? "+ " : order ? order + " " : "";
    keys.appendChild(box(key, mark, prefix));
    labels.push(spoken(key) + (mark ? " (" + (mark === "compared" ? "compared " + order : mark) + ")" : ""));
  }
  if (whole) return;
  const more = document.createElement("button");
  more.type = "button";
  more.className = "more";
  const rest = row.keys.slice(page.keysShown);
  const marked = rest.filter((entry) => entry[1] !== "").length;
  more.textContent = "+ " + rest.length + " more" + (marked ? ", " + marked + " marked" : "");
  // Its name begins with what it shows, as a spoken command would name it.
  more.setAttribute("aria-label", more.textContent + ": the rest of " + (row.label || "") + "bucket " + row.b);
  more.addEventListener("click", () => {
    page.expanded.add(rowAt(row));
    drawRows(page);
    page.list.focus();  // the button is gone with its row's redraw: the rows keep the focus
  });
  keys.appendChild(more);
  labels.push(rest.length + " more keys");
}

function slotRow(page, row) {
  const div = rowElement(page, row);
  const last = page.state.last;
  const path = last && !last.listing ? last.path : [];
  const trace = page.trace;
  // Traced: the slots answered so far, by their probes, in place of the last search's marks.
  const probes = trace ? trace.slots.map((slot, i) => (slot === row.b ? i + 1 : 0)).filter((n) => n > 0) : row.probes;
  if (trace && probes.length) div.classList.add("traced");
  const upto = page.replay.upto;
  const seen = upto === null ? probes : probes.filter((n) => n <= upto);
  const ends = seen.length > 0 && seen[seen.length - 1] === path.length;
  let label = "slot " + row.b + ": " + slotContent(page, row, div, seen, ends);
  if (seen.length) {
    // What the probe met, as the slot stood before the search changed it; once the search is
    // over, what became of the key where it ended or went.
    const what = trace ? "traced" : upto === null ? row.note : path[seen[seen.length - 1] - 1].met;
    div.appendChild(slotNote("\u2190 probe " + seen.join(", ") + ": " + what, "note probe"));
    label += "; probe " + seen.join(", ") + ": " + what;
  }
  if (row.moved && upto === null && !trace) {
    // A key the command moved here, displaced or shifted back: where it came from.
    div.appendChild(slotNote("\u2190 " + row.moved, "note probe moved"));
    label += "; " + row.moved;
  }
  for (const child of div.children) child.setAttribute("aria-hidden", "true");
  div.setAttribute("aria-label", label);
  return div;
}

// What a slot holds, drawn into `div`, and as its label says it: a key with its home, a
// tombstone, or nothing. Replaying, a slot shows it was compared once a probe reaches it, and
// found at the end; what became of the key shows once the search is over.
function slotContent(page, row, div, seen, ends) {
  if (row.held === "key") {
    let kind = seen.length ? "compared" : "";
    if (ends && row.mark === "found") kind = "found";
    if (page.replay.upto === null && !page.trace) kind = row.mark === "deleted" ? "compared" : row.mark;
    const prefix = kind === "found" ? "\u2605 " : kind === "added" ? "+ " : "";
    div.appendChild(box(row.key, kind, prefix));
    const home = slotNote("home " + row.home + (row.away ? " +" + row.away : ""), "note home");
    home.title = "home slot " + row.home + (row.away ? ", " + plural(row.away, "probe") + " past it" : "");
    div.appendChild(home);
    return spoken(row.key) + ", home " + row.home + (row.away ? ", " + plural(row.away, "probe") + " past it" : "");
  }
  if (row.held === "deleted") {
    // A mark, not a word in a key's box: no key can look like it.
    const tomb = document.createElement("span");
    tomb.className = "tombstone" + (seen.length ? " passed" : "");
    tomb.title = "tombstone";
    div.appendChild(tomb);
    return "tombstone";
  }
  return "empty";
}

// A note beside a slot, its whole text as its title too.
function slotNote(text, className) {
  const note = document.createElement("span");
  note.className = className;
  note.textContent = text;
  note.title = text;
  return note;
}

function drawSpace(page) {
  const width = page.spaceWidth;
  const scale = window.devicePixelRatio || 1;
  if (width !== page.drawnWidth) {
    page.canvas.width = width * scale;
    page.canvas.height = 56 * scale;
    page.drawnWidth = width;
  }
  const g = page.canvas.getContext("2d");
  g.setTransform(scale, 0, 0, scale, 0, 0);
  if (!page.palette) page.palette = colours();
  const c = page.palette;
  const size = page.state.heap.size;
  const x = (address) => (address / size) * width;
  g.fillStyle = c.free;
  g.fillRect(0, 0, width, 56);
  g.fillStyle = c.fixed;
  g.fillRect(0, 0, x(page.state.heap.heap_start), 56);
  // Each kind's pixel columns first, then a rectangle for each run of them: a few hundred
  // rectangles, however many thousand blocks there are.
  const columns = [new Uint8Array(width + 1), new Uint8Array(width + 1), new Uint8Array(width + 1)];
  for (const block of page.blocks) {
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
  if (page.blockAt >= 0 && page.blocks[page.blockAt]) {
    const at = page.blocks[page.blockAt][0];
    const bytes = page.blocks[page.blockAt][1];
    g.strokeStyle = c.focus;
    g.lineWidth = 3;
    g.strokeRect(x(at), 1.5, Math.max(x(at + bytes) - x(at), 3), 53);
  }
  const h = page.state.heap;
  $("heap-said").textContent = h.said;
}

function describeBlock(page, i) {
  const at = page.blocks[i][0];
  const bytes = page.blocks[i][1];
  const kind = page.blocks[i][2];
  $("block-said").textContent = "Block " + (i + 1) + " of " + page.blocks.length + ": " + kinds[kind] +
    " at " + at + " (0x" + at.toString(16).toUpperCase() + "), " + bytes + " bytes";
}
