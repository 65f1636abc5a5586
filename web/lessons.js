// Lessons and histories: a file or a lesson that ships opened from the start screen or beside the
// table, its bytes handed to the engine as they are and read there by the dialogue's line rules;
// and the history saved as a file the view and the dialogue replay.
/* global $, shippedLessons, shown, notice, plural, stopReplay, startTable, showSession */

function openLesson(page, input) {
  const file = input.files[0];
  if (!file) return;
  file.arrayBuffer().then((buffer) => {
    input.value = "";
    openLessonBytes(page, file.name, new Uint8Array(buffer));
  });
}

// Where a lesson's words go: the start screen's line while it is shown, else the notice.
function lessonSaid(text, good) {
  if ($("session").hidden) {
    $("start-said").textContent = text;
    $("start-said").className = "said " + (good ? "good" : "bad");
  } else {
    notice(text, good);
  }
}

function openLessonBytes(page, name, bytes) {
  const lesson = () => page.engine.lesson(bytes);
  let answer = lesson();
  // A lesson of commands alone, opened from the start screen: on the table the start form
  // names, as starting it by hand and then opening the lesson would.
  if (!answer.ok && $("session").hidden && answer.needs_table) {
    const started = startTable(page);
    if (started.ok) answer = lesson();
    else answer = { ok: false, said: "the file names no size, and the size field " + started.said.toLowerCase() };
  }
  if (!answer.ok) {
    lessonSaid("Could not open " + name + ": " + answer.said + ".", false);
    return;
  }
  stopReplay(page);
  showSession(page);
  shown(page, page.engine.state());
  $("worksheet-print").hidden = !answer.exercise;
  notice("Opened " + name + ": " + plural(answer.commands, "command") +
    " queued" + (answer.sized ? ", on the table it names" : ", on a table of the size asked for") +
    (answer.ended_at ? "; the empty line at line " + answer.ended_at + " ends it, as it ends the dialogue, " +
      "and what follows is not read" : "") +
    ". Forward (or Enter on an empty line) runs the next.", answer.ended_at === 0);
  // The lesson's first control, not the page's body.
  if ($("forward").disabled) $("command").focus();
  else $("forward").focus();
}

// The history as a file, under the name the engine gives it, and what replays it.
function saveHistory(page) {
  const bytes = page.engine.history();
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([bytes], { type: "text/plain" }));
  link.download = page.state.history_name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  const dialogue = page.engine.dialogueReplay();
  notice("Saved " + plural(page.state.steps, "command") + " as " + page.state.history_name + ": the view replays it " +
    "(hashchain view FILE)" + (dialogue ? ", and so does the dialogue (" + dialogue + ")." : "."), true);
}

function bindLessons(page) {
  // The lessons that ship, built into the page: listed on the start screen by name and
  // title, as `hashchain view --lessons` lists them.
  for (const lesson of shippedLessons) {
    const option = document.createElement("option");
    option.value = lesson.name;
    option.textContent = lesson.name + ": " + page.engine.lessonTitle(lesson.text);
    $("shipped").appendChild(option);
  }
  $("shipped-form").addEventListener("submit", (event) => {
    event.preventDefault();
    const lesson = shippedLessons.find((one) => one.name === $("shipped").value);
    if (lesson) openLessonBytes(page, lesson.name, new TextEncoder().encode(lesson.text));
  });
  $("lesson").addEventListener("change", () => openLesson(page, $("lesson")));
  $("start-lesson").addEventListener("change", () => openLesson(page, $("start-lesson")));
  $("save").addEventListener("click", () => saveHistory(page));
}
