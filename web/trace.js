// The trace: the search's path asked for step by step before it runs, each step checked by the
// engine against the record of the table's own search.
/* global $, notice, plural, bringIntoView, drawRows, act, run */

// `queued`: the lesson's next command.
function startTrace(page, command, queued) {
  const answer = page.engine.traceStart(command);
  if (!answer.tracing) return false;
  page.tracing.queued = queued;
  $("trace-said").textContent = "";
  $("trace-said").className = "said";
  // The last command's reply and marks are not this search's: gone while it is traced.
  for (const id of ["said-now", "explanation", "explanation-toggle", "notice", "listing"]) $(id).hidden = true;
  $("trace-box").hidden = false;
  $("trace-box").classList.add("tracing");
  showTrace(page, answer);
  $("trace-answer").focus();
  return true;
}

// The question, and the rows with the steps answered so far marked, the row it is answered
// from in view, below the trace's box, which stays at the top of the window.
function showTrace(page, answer) {
  $("trace-question").textContent = "Trace " + answer.command + ", before it runs. " + answer.question;
  $("trace-so-far").textContent = answer.so_far ? "So far: " + answer.so_far : "";
  $("trace-answer").value = "";
  page.trace = answer;
  if (answer.row >= 0) bringIntoView(page, answer.row);
  drawRows(page);
  const row = page.list.querySelector('.row[data-b="' + (answer.row >= 0 ? answer.row : 0) + '"]') || page.list;
  const question = () => $("trace-box").getBoundingClientRect();
  const seen = () => {
    const box = row.getBoundingClientRect();
    return question().top >= 0 && box.top >= question().bottom && box.bottom <= window.innerHeight;
  };
  if (seen()) return;
  // The question to the top of the window, where it stays as the page scrolls on; then the page
  // scrolled under it until the row is in the window too.
  window.scrollBy(0, question().top);
  const box = row.getBoundingClientRect();
  if (box.bottom > window.innerHeight - 8) {
    window.scrollBy(0, Math.min(box.bottom - window.innerHeight + 8, box.top - question().bottom - 8));
  } else if (box.top < question().bottom) {
    window.scrollBy(0, box.top - question().bottom - 8);
  }
}

// The engine's answer to a step: the next question, or the trace's end and its score.
function traced(page, answer) {
  $("trace-said").textContent = answer.said;
  $("trace-said").className = "said " + (answer.right ? "good" : "bad");
  if (answer.tracing) {
    showTrace(page, answer);
    $("trace-answer").focus();
    return;
  }
  endTrace(page, answer.command);
  const score = page.engine.traceScore();
  notice(answer.said + " Traced " + answer.command + ". In all " + score.right + " of " + score.steps +
    " steps right the first time, over " + plural(score.traced, "command") + ".", answer.right);
  $("score").textContent = "Trace: " + score.right + " of " + score.steps + " steps right the first time";
}

function endTrace(page, command) {
  $("trace-box").hidden = true;
  $("trace-box").classList.remove("tracing");
  page.trace = null;
  for (const id of ["said-now", "explanation", "notice"]) $(id).hidden = false;
  if (page.tracing.queued) act(page, page.engine.forward);
  else run(page, command);
  $("command").focus();
}

// While tracing, a row clicked answers with its number, and a key clicked with the key.
function answerByClick(page, event) {
  if ($("trace-box").hidden) return;
  const key = event.target.closest(".key");
  const row = event.target.closest(".row");
  if (!row) return;
  const asks = page.trace ? page.trace.asks : "";
  const asksKey = asks === "key";
  if (asksKey && !key) return;
  $("trace-answer").value = asksKey ? key.title : row.dataset.b;
  // A slot's answer may still say whether the search stops there: it is left to finish.
  if (asks === "slot") $("trace-answer").focus();
  else traced(page, page.engine.traceAnswer($("trace-answer").value));
}

function bindTrace(page) {
  $("trace-box").addEventListener("submit", (event) => {
    event.preventDefault();
    traced(page, page.engine.traceAnswer($("trace-answer").value));
  });
  $("trace-show").addEventListener("click", () => traced(page, page.engine.traceShow()));
  $("trace-stop").addEventListener("click", () => endTrace(page, page.engine.traceStop().command));
  $("trace-box").addEventListener("keydown", (event) => {
    if (event.key === "Escape") {
      event.preventDefault();
      $("trace-stop").click();
    }
  });
  $("rows").addEventListener("click", (event) => answerByClick(page, event));
}
