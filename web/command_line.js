// The command line and the history: a command typed runs (or is asked about first, under the quiz
// or the trace), and Back, Forward, the slider and the arrow keys move through the steps.
/* global $, shown, showResult, notice, stopReplay, ask, startTrace */

function run(page, command) {
  $("command").value = "";
  stopReplay(page);
  shown(page, page.engine.run(command));
  showResult(page);
  // As the dialogue and the view: a command holds 79 bytes, and the rest is said, not dropped
  // silently.
  const bytes = new TextEncoder().encode(command).length;
  if (bytes > 79) notice("Cut after byte 79: a command holds 79 bytes at most (this one had " + bytes + ").", false);
}

// `step`: the engine's call that moves through the history.
function act(page, step) {
  stopReplay(page);
  shown(page, step());
  showResult(page);
  keepFocus(page);
}

// A control that disables itself once used (Back at the first step, Pause once paused) would
// drop the focus to the page's body: it goes to the command line instead.
function keepFocus(page) {
  const at = document.activeElement;
  if (!$("session").hidden && (at === null || at === document.body || at.disabled)) $("command").focus();
}

// Enter on the command line: the command, or with the line empty the lesson's next step.
function submitCommand(page) {
  const command = $("command").value;
  if (command === "") {
    // The next queued step is asked for too when the quiz is on.
    if (page.state.queued > 0 && page.state.step === page.state.steps) {
      if ($("quiz").checked && page.state.next[0] !== "?") ask(page, page.state.next, true);
      else if (!($("trace").checked && startTrace(page, page.state.next, true))) act(page, page.engine.forward);
    }
    return;
  }
  if ($("quiz").checked && command[0] !== "?") {
    ask(page, command);
    return;
  }
  if ($("trace").checked && startTrace(page, command, false)) {
    $("command").value = "";
    return;
  }
  run(page, command);
}

// The arrows step back and forward, Home and End on the empty command line go to either end,
// wherever the focus is not in something the keys move.
function stepByKey(page, event) {
  if ($("session").hidden || event.altKey || event.ctrlKey || event.metaKey) return;
  const target = event.target;
  const typing = target.tagName === "INPUT" && target.type !== "range" && target.type !== "checkbox";
  if (typing && !(target.id === "command" && target.value === "")) return;
  if (target.id === "step" || target.id === "space" || target.tagName === "SELECT") return;
  // The rows hold the focus: the arrows scroll them, as they scroll what holds the focus anywhere.
  if (target.id === "rows" || target.closest("#rows")) return;
  const keys = { ArrowLeft: page.engine.back, ArrowRight: page.engine.forward };
  if (keys[event.key]) {
    event.preventDefault();
    act(page, keys[event.key]);
  } else if (event.key === "Home" && target.id === "command") {
    event.preventDefault();
    act(page, () => page.engine.jump(0));
  } else if (event.key === "End" && target.id === "command") {
    event.preventDefault();
    act(page, () => page.engine.jump(page.state.steps));
  }
}

function bindCommandLine(page) {
  $("command-form").addEventListener("submit", (event) => {
    event.preventDefault();
    submitCommand(page);
  });
  $("back").addEventListener("click", () => act(page, page.engine.back));
  $("forward").addEventListener("click", () => act(page, page.engine.forward));
  $("first").addEventListener("click", () => act(page, () => page.engine.jump(0)));
  $("latest").addEventListener("click", () => act(page, () => page.engine.jump(page.state.steps)));
  $("step").addEventListener("input", () => act(page, () => page.engine.jump(Number($("step").value))));
  document.addEventListener("keydown", (event) => stepByKey(page, event));
}
