// The page's controller: once the engine is up, it makes the page's state (makePage, view.js) and
// has each part of the page bind its events: the start form (start_form.js), the command line and
// the history (command_line.js), the quiz (quiz.js), the trace (trace.js), lessons and saving
// (lessons.js), the worksheet (worksheet.js) and the replay (replay.js); the rows and the data
// space are bound here. Each part is a few functions of the page's state, passed to them; the
// files are joined into the page's one script at build time, ahead of the engine's own script,
// so that this can hand the engine its start-up hook.
/* global Module, makeEngine, makePage, drawRows, drawSpace, describeBlock, $, bindStartForm,
   bindCommandLine, bindQuiz, bindTrace, bindLessons, bindWorksheet, bindReplay */

// The explanation folded and unfolded; the rows drawn as their box and their scroll change.
function bindRows(page) {
  $("explanation-toggle").addEventListener("click", () => {
    const folded = $("explanation").classList.toggle("folded");
    $("explanation-toggle").setAttribute("aria-expanded", String(!folded));
    $("explanation-toggle").textContent = folded ? "The whole explanation" : "Fold the explanation";
  });
  // The keys a row shows follow the rows' width, and the rows drawn their height.
  new ResizeObserver((entries) => {
    const fit = Math.max(6, Math.floor(entries[0].contentRect.width / 56));
    const height = page.list.clientHeight;
    if (fit !== page.keysShown || height !== page.viewHeight) {
      page.keysShown = fit;
      page.viewHeight = height;
      if (page.state.started) drawRows(page);
    }
  }).observe(page.list);
  page.list.addEventListener("scroll", () => {
    if (page.list.scrollTop === page.scrolled) return;  // where bringIntoView put it, drawn already
    page.scrolled = page.list.scrollTop;
    drawRows(page);
  });
  window.addEventListener("resize", () => { if (page.state.started) { drawSpace(page); drawRows(page); } });
}

// The block of the data space the pointer is over, or the keys have moved to.
function blockUnderPointer(page, event) {
  const rect = page.canvas.getBoundingClientRect();
  const address = ((event.clientX - rect.left) / rect.width) * page.state.heap.size;
  let low = 0;
  let high = page.blocks.length - 1;
  while (low < high) {
    const mid = (low + high + 1) >> 1;
    if (page.blocks[mid][0] <= address) low = mid; else high = mid - 1;
  }
  if (page.blocks.length && page.blocks[low][0] <= address) {
    page.blockAt = low;
    describeBlock(page, low);
    drawSpace(page);
  } else {
    $("block-said").textContent = "Fixed data and the stack: the first " + page.state.heap.heap_start + " bytes";
  }
}

function bindSpace(page) {
  window.matchMedia("(prefers-color-scheme: dark)").addEventListener("change", () => {
    page.palette = null;
    if (page.state.started) drawSpace(page);
  });
  new ResizeObserver((entries) => {
    page.spaceWidth = Math.max(200, Math.floor(entries[0].contentRect.width));
    if (page.state.started && page.spaceWidth !== page.drawnWidth) drawSpace(page);
  }).observe(page.canvas);
  page.canvas.addEventListener("keydown", (event) => {
    if (!page.blocks.length) return;
    const moves = { ArrowRight: 1, ArrowLeft: -1, Home: -Infinity, End: Infinity };
    if (!(event.key in moves)) return;
    event.preventDefault();
    page.blockAt = Math.max(0, Math.min(page.blocks.length - 1, (page.blockAt < 0 ? -1 : page.blockAt) + moves[event.key]));
    if (moves[event.key] === -Infinity) page.blockAt = 0;
    if (moves[event.key] === Infinity) page.blockAt = page.blocks.length - 1;
    describeBlock(page, page.blockAt);
    drawSpace(page);
  });
  page.canvas.addEventListener("mousemove", (event) => blockUnderPointer(page, event));
}

Module.onRuntimeInitialized = function () {
  "use strict";
  const page = makePage(makeEngine(Module));
  page.reduced = window.matchMedia("(prefers-reduced-motion: reduce)");
  // On a phone's width the controls start folded, so that the reply and the table come first.
  if (window.matchMedia("(max-width: 600px)").matches) $("controls").open = false;
  bindStartForm(page);
  bindCommandLine(page);
  bindQuiz(page);
  bindTrace(page);
  bindLessons(page);
  bindWorksheet(page);
  bindReplay(page);
  bindRows(page);
  bindSpace(page);
  $("size-help").textContent = page.engine.sizeHelp();
  $("loading").hidden = true;
  $("size").focus();
  window.hashchainReady = true;
};
