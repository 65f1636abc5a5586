// The quiz: before a command runs, the learner predicts its tests (and, if they like, its bucket
// or home slot); the answer is checked against what the command then did.
/* global $, shown, showResult, notice, plural, act, run */

// `queued`: the command is the lesson's next, run by stepping forward.
function ask(page, command, queued) {
  // A growth the command's add makes comes first, a step of its own: the question is about the
  // add, in the grown table.
  if (!queued) {
    const grown = page.engine.growBefore(command);
    if (grown.growth_step) {
      shown(page, grown);
      showResult(page);
    }
  }
  page.quiz.pending = command;
  page.quiz.queued = Boolean(queued);
  $("quiz-question").textContent = "How many tests will " + command + " take? And, if you like, in which " +
    page.state.place_question;
  $("predict-tests").value = "";
  $("predict-bucket").value = "";
  $("quiz-box").hidden = false;
  $("predict-tests").focus();
}

// The prediction given: the command runs, and what it did is set beside the prediction.
function answerQuiz(page) {
  const tests = Number($("predict-tests").value);
  const bucketText = $("predict-bucket").value;
  const command = page.quiz.pending;
  $("quiz-box").hidden = true;
  if (page.quiz.queued) act(page, page.engine.forward);
  else run(page, command);
  const last = page.state.last;
  if (!last || last.listing) return;
  page.quiz.asked += 1;
  const where = page.state.place;
  let right = tests === last.tests;
  let said = right ? "Right: " + plural(last.tests, "test") + "." :
    "It took " + plural(last.tests, "test") + ", not " + tests + ".";
  if (bucketText !== "") {
    const bucketRight = Number(bucketText) === last.bucket;
    said += bucketRight ? " Right " + where + ": " + last.bucket + "." :
      " The " + where + " was " + last.bucket + ", not " + bucketText + ".";
    right = right && bucketRight;
  }
  if (right) page.quiz.right += 1;
  notice(said, right);
  $("score").textContent = "Score: " + page.quiz.right + " of " + page.quiz.asked;
  $("command").focus();
}

function bindQuiz(page) {
  $("quiz-box").addEventListener("submit", (event) => {
    event.preventDefault();
    answerQuiz(page);
  });
  $("quiz-skip").addEventListener("click", () => {
    $("quiz-box").hidden = true;
    if (page.quiz.queued) act(page, page.engine.forward);
    else run(page, page.quiz.pending);
    $("command").focus();
  });
}
