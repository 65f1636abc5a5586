// The page's controller: it wires the page's events and keys to the engine (engine.js) and draws
// each answer through the view (view.js), passing the page's state (makePage) to both. The
// three files are joined into the page's one script at build time, ahead of the engine's own
// script, so that this can hand the engine its start-up hook.
/* global Module, shippedLessons, makeEngine, makePage, notice, shown, foldExplanation, showResult, layoutRows,
   bringIntoView, drawRows, drawSpace, describeBlock, plural, $ */
Module.onRuntimeInitialized = function () {
  "use strict";
  const reduced = window.matchMedia("(prefers-reduced-motion: reduce)");
  const page = makePage(makeEngine(Module));
  // On a phone's width the controls start folded, so that the reply and the table come first.
  if (window.matchMedia("(max-width: 600px)").matches) $("controls").open = false;

  // --- Starting a table -------------------------------------------------------------------
  // The kinds the engine lists, each an option of the form, named as the engine names them.
  for (const kind of page.engine.kinds()) {
    const option = document.createElement("option");
    option.value = kind.name;
    option.textContent = kind.title;
    $("scheme").appendChild(option);
  }
  // The rules the start form asks for, as the engine reads the form's fields: those of the chosen
  // kind alone, as a saved history's size line names them (", no-mtf, insert tail"); null when a
  // field cannot be read.
  function chosenRules() {
    const answer = page.engine.formRules({
      scheme: $("scheme").value,
      noMtf: $("no-mtf").checked ? "1" : "",
      insert: $("insert").value,
      constants: $("quadratic").value,
      step: $("probe-step").value,
      removal: $("delete").value,
      grow: $("grow").value,
      incremental: $("incremental").value,
    });
    return answer.ok ? answer.rules : null;
  }
  function startTable() {
    const rules = chosenRules();
    if (rules === null) {
      return { ok: false, said: "The constants c1,c2 are two whole numbers, as 1,3; the load a table grows past is a number above 0 and up to 1000; and the buckets a growth moves a step, 1 to 1000, need that load" };
    }
    return page.engine.start($("size").value, $("hash").value, $("scheme").value, rules);
  }
  $("start-form").addEventListener("submit", (event) => {
    event.preventDefault();
    const answer = startTable();
    $("worksheet-print").hidden = true;
    if (!answer.ok) {
      $("start-said").textContent = answer.said + ".";
      $("start-said").className = "said bad";
      return;
    }
    $("start-said").textContent = "";
    $("start-said").className = "said";
    showSession(page);
    shown(page, page.engine.state());
    // An answer that wrapped says how it was read.
    if (answer.read_as) notice(answer.read_as, true);
    $("command").focus();
  });
  // The session's part of the page, shown again: its rows were not laid out while hidden.
  function showSession(page) {
    $("start").hidden = true;
    $("session").hidden = false;
    page.viewHeight = page.list.clientHeight;
    page.scrolled = page.list.scrollTop;
  }
  $("new-table").addEventListener("click", () => {
    stopReplay(page);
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
  });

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

  $("back").addEventListener("click", () => act(page, page.engine.back));
  $("forward").addEventListener("click", () => act(page, page.engine.forward));
  $("first").addEventListener("click", () => act(page, () => page.engine.jump(0)));
  $("latest").addEventListener("click", () => act(page, () => page.engine.jump(page.state.steps)));
  $("step").addEventListener("input", () => act(page, () => page.engine.jump(Number($("step").value))));
  document.addEventListener("keydown", (event) => {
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
  });

  // --- The quiz ---------------------------------------------------------------------------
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
  $("quiz-box").addEventListener("submit", (event) => {
    event.preventDefault();
    const tests = Number($("predict-tests").value);
    const bucketText = $("predict-bucket").value;
    const command = page.quiz.pending;
    $("quiz-box").hidden = true;
    if (page.quiz.queued) act(page, page.engine.forward);
    else run(page, command);
    const last = page.state.last;
    if (!last || last.listing) return;
    page.quiz.asked += 1;
    let right = tests === last.tests;
    let said = right ? "Right: " + plural(last.tests, "test") + "." :
      "It took " + plural(last.tests, "test") + ", not " + tests + ".";
    if (bucketText !== "") {
      const bucketRight = Number(bucketText) === last.bucket;
      said += bucketRight ? " Right " + where() + ": " + last.bucket + "." :
        " The " + where() + " was " + last.bucket + ", not " + bucketText + ".";
      right = right && bucketRight;
    }
    if (right) page.quiz.right += 1;
    notice(said, right);
    $("score").textContent = "Score: " + page.quiz.right + " of " + page.quiz.asked;
    $("command").focus();
  });
  $("quiz-skip").addEventListener("click", () => {
    $("quiz-box").hidden = true;
    if (page.quiz.queued) act(page, page.engine.forward);
    else run(page, page.quiz.pending);
    $("command").focus();
  });
  const where = () => page.state.place;

  // --- The trace --------------------------------------------------------------------------
  // The search's path asked for step by step before it runs, each step checked by the engine
  // against the record of the table's own search. `queued`: the lesson's next command.
  const tracing = { queued: false };
  function startTrace(page, command, queued) {
    const answer = page.engine.traceStart(command);
    if (!answer.tracing) return false;
    tracing.queued = queued;
    $("trace-said").textContent = "";
    $("trace-said").className = "said";
    // The last command's reply and marks are not this search's: gone while it is traced.
    for (const id of ["said-now", "explanation", "explanation-toggle", "notice", "listing"]) $(id).hidden = true;
    $("trace-box").hidden = false;
    $("trace-box").classList.add("tracing");
    showTrace(answer);
    $("trace-answer").focus();
    return true;
  }
  // The question, and the rows with the steps answered so far marked, the row it is answered
  // from in view, below the trace's box, which stays at the top of the window.
  function showTrace(answer) {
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
  function traced(answer) {
    $("trace-said").textContent = answer.said;
    $("trace-said").className = "said " + (answer.right ? "good" : "bad");
    if (answer.tracing) {
      showTrace(answer);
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
    if (tracing.queued) act(page, page.engine.forward);
    else run(page, command);
    $("command").focus();
  }
  $("trace-box").addEventListener("submit", (event) => {
    event.preventDefault();
    traced(page.engine.traceAnswer($("trace-answer").value));
  });
  $("trace-show").addEventListener("click", () => traced(page.engine.traceShow()));
  $("trace-stop").addEventListener("click", () => endTrace(page, page.engine.traceStop().command));
  $("trace-box").addEventListener("keydown", (event) => {
    if (event.key === "Escape") {
      event.preventDefault();
      $("trace-stop").click();
    }
  });
  // While tracing, a row clicked answers with its number, and a key clicked with the key.
  $("rows").addEventListener("click", (event) => {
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
    else traced(page.engine.traceAnswer($("trace-answer").value));
  });

  // --- Lessons and saving -----------------------------------------------------------------
  // A lesson opened from the start screen or beside the table: the file's bytes go to the
  // engine as they are, read there by the dialogue's line rules.
  function openLesson(page, input) {
    const file = input.files[0];
    if (!file) return;
    file.arrayBuffer().then((buffer) => {
      input.value = "";
      openLessonBytes(page, file.name, new Uint8Array(buffer));
    });
  }
  function openLessonBytes(page, name, bytes) {
    const lesson = () => page.engine.lesson(bytes);
    let answer = lesson();
    // A lesson of commands alone, opened from the start screen: on the table the start form
    // names, as starting it by hand and then opening the lesson would.
    if (!answer.ok && $("session").hidden && answer.needs_table) {
      const started = startTable();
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
      said("Could not open " + name + ": " + answer.said + ".", false);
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
  // --- The worksheet ----------------------------------------------------------------------
  // An exercise prints as a worksheet: its settings, its keys in order and an empty table to fill
  // in, then, on a page of its own, the answer key: each key's probes and tests, and the table
  // after it. Every word and row of it comes from the engine, which runs the exercise on a table
  // of its own.
  function cell(row, tag, text) {
    const element = document.createElement(tag);
    element.textContent = text;
    row.appendChild(element);
    return element;
  }
  function fillWorksheet(sheet) {
    const article = $("worksheet");
    article.textContent = "";
    const heading = (tag, text) => { const h = document.createElement(tag); h.textContent = text; article.appendChild(h); };
    const para = (text) => { const p = document.createElement("p"); p.textContent = text; article.appendChild(p); return p; };
    heading("h1", "Exercise: " + sheet.settings);
    para(sheet.task.replace(/^exercise:\s*/, ""));
    para("Keys, in order: " + sheet.keys.join(", "));
    const grows = sheet.rows !== sheet.first_rows;
    if (grows) {
      para("The table starts with " + sheet.first_rows + " " + sheet.row + "s and grows as it fills: " +
        "say when it grows, to what size, and where each key moves. The table below is its size at the end.");
    }
    para("Name: ").className = "lines";
    const blank = document.createElement("table");
    blank.className = "blank";
    const head = blank.createTHead().insertRow();
    cell(head, "th", sheet.row);
    cell(head, "th", "key");
    cell(head, "th", "tests");
    const body = blank.createTBody();
    for (let r = 0; r < sheet.rows; ++r) {
      const row = body.insertRow();
      cell(row, "th", String(r));
      cell(row, "td", "");
      cell(row, "td", "");
    }
    article.appendChild(blank);
    const key = document.createElement("section");
    key.className = "answer-key";
    article.appendChild(key);
    const keyHeading = document.createElement("h2");
    keyHeading.textContent = "Answer key: " + sheet.settings;
    key.appendChild(keyHeading);
    const steps = document.createElement("table");
    const stepsHead = steps.createTHead().insertRow();
    cell(stepsHead, "th", "key");
    cell(stepsHead, "th", "its search and its tests");
    const stepsBody = steps.createTBody();
    for (const answer of sheet.answers) {
      // A growth before a key's add is a step of its own: the new size, and where each key went.
      if (answer.growth !== "") {
        const row = stepsBody.insertRow();
        row.className = "growth";
        cell(row, "td", "growth");
        cell(row, "td", answer.growth + " " + answer.growth_explanation);
      }
      const row = stepsBody.insertRow();
      cell(row, "td", answer.command);
      cell(row, "td", answer.reply + " " + answer.explanation);
    }
    key.appendChild(steps);
    const after = document.createElement("table");
    const afterHead = after.createTHead().insertRow();
    cell(afterHead, "th", "after");
    for (let r = 0; r < sheet.rows; ++r) cell(afterHead, "th", String(r));
    const afterBody = after.createTBody();
    for (const answer of sheet.answers) {
      const row = afterBody.insertRow();
      cell(row, "th", answer.command);
      for (const held of answer.rows) cell(row, "td", held);
      // Before the table grows, the rows it does not have yet.
      for (let r = answer.rows.length; r < sheet.rows; ++r) cell(row, "td", "\u2014").className = "none";
    }
    const caption = after.createCaption();
    caption.textContent = "The table after each key, " + sheet.row + " by " + sheet.row +
      (grows ? " (\u2014: no such " + sheet.row + " before the table grew)" : "");
    key.appendChild(after);
  }
  $("worksheet-print").addEventListener("click", () => {
    const sheet = page.engine.worksheet();
    if (!sheet.ok) {
      notice("No worksheet: " + sheet.said + ".", false);
      return;
    }
    fillWorksheet(sheet);
    // The worksheet alone prints while the body says so; any other print is the page as it is.
    document.body.classList.add("worksheet");
    window.print();
  });
  window.addEventListener("afterprint", () => document.body.classList.remove("worksheet"));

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
  $("save").addEventListener("click", () => {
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
  });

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
  // --- Replaying the last search, a comparison at a time ----------------------------------
  function comparisons(page) {
    const last = page.state.last;
    if (!last || last.listing) return 0;
    return last.replay.length - 2;  // the steps between its start and its end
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
  $("replay").addEventListener("click", () => {
    stopReplay(page);
    page.replay.upto = null;
    stepReplay(page);
    if (reduced.matches) return;  // no motion: the learner steps with "One comparison"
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

  // --- The data space ---------------------------------------------------------------------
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
  page.canvas.addEventListener("mousemove", (event) => {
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
  });
  window.addEventListener("resize", () => { if (page.state.started) { drawSpace(page); drawRows(page); } });
  reduced.addEventListener("change", () => stopReplay(page));

  $("size-help").textContent = page.engine.sizeHelp();
  $("loading").hidden = true;
  $("size").focus();
  window.hashchainReady = true;
};
