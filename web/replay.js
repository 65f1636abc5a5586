// Replaying the last search a comparison at a time: at the speed chosen, paused, stepped, or run to
// its end; never in motion when the reader asks for reduced motion.
/* global $, drawRows */

// The steps between the search's start and its end.
function comparisons(page) {
  const last = page.state.last;
  if (!last || last.listing) return 0;
  return last.replay.length - 2;
}

function stopReplay(page) {
  if (page.replay.timer) clearInterval(page.replay.timer);
  page.replay.timer = null;
  // Pause disables itself: its focus goes to Replay, never to the page's body.
  const paused = document.activeElement === $("pause");
  $("pause").disabled = true;
  if (paused) $("replay").focus();
}

function stepReplay(page) {
  const all = comparisons(page);
  page.replay.upto = page.replay.upto === null ? 0 : page.replay.upto + 1;
  if (page.replay.upto > all) page.replay.upto = null;  // the search is over: its marks as they stand
  drawRows(page);
  const last = page.state.last;
  const at = page.replay.upto;
  $("block-said").textContent = "";
  $("notice").className = "said";
  $("notice").textContent = last.replay[at === null ? last.replay.length - 1 : at];
  if (at === null) stopReplay(page);
}

function bindReplay(page) {
  $("replay").addEventListener("click", () => {
    stopReplay(page);
    page.replay.upto = null;
    stepReplay(page);
    if (page.reduced.matches) return;  // no motion: the learner steps with "One comparison"
    page.replay.timer = setInterval(() => stepReplay(page), Number($("speed").value));
    $("pause").disabled = false;
  });
  // A new speed takes effect at once on a replay under way.
  $("speed").addEventListener("change", () => {
    if (!page.replay.timer) return;
    clearInterval(page.replay.timer);
    page.replay.timer = setInterval(() => stepReplay(page), Number($("speed").value));
  });
  $("pause").addEventListener("click", () => stopReplay(page));
  $("one-step").addEventListener("click", () => { stopReplay(page); stepReplay(page); });
  // To the end: the search as it ended, its reply said; the focus stays where it was.
  $("to-end").addEventListener("click", () => {
    stopReplay(page);
    if (page.replay.upto === null) page.replay.upto = 0;
    page.replay.upto = comparisons(page);
    stepReplay(page);
  });
  // Typing a command stops a replay: the table the learner types into is the one shown.
  $("command").addEventListener("input", () => {
    if (page.replay.timer || page.replay.upto !== null) {
      stopReplay(page);
      page.replay.upto = null;
      drawRows(page);
    }
  });
  page.reduced.addEventListener("change", () => stopReplay(page));
}
