// The start screen's form: the kinds the engine lists, the rules it reads from the form's fields,
// and the table started from them; and the way back to the form.
/* global $, shown, notice, stopReplay */

// The rules the start form asks for, as the engine reads the form's fields: those of the chosen
// kind alone, as a saved history's size line names them (", no-mtf, insert tail"); null when a
// field cannot be read.
function chosenRules(page) {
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

// A table of the form's size, hash, kind and rules: the engine's answer.
function startTable(page) {
  const rules = chosenRules(page);
  if (rules === null) {
    return { ok: false, said: "The constants c1,c2 are two whole numbers, as 1,3; the load a table grows past is a number above 0 and up to 1000; and the buckets a growth moves a step, 1 to 1000, need that load" };
  }
  return page.engine.start($("size").value, $("hash").value, $("scheme").value, rules);
}

// The session's part of the page, shown again: its rows were not laid out while hidden.
function showSession(page) {
  $("start").hidden = true;
  $("session").hidden = false;
  page.viewHeight = page.list.clientHeight;
  page.scrolled = page.list.scrollTop;
}

function bindStartForm(page) {
  // The kinds the engine lists, each an option of the form, named as the engine names them.
  for (const kind of page.engine.kinds()) {
    const option = document.createElement("option");
    option.value = kind.name;
    option.textContent = kind.title;
    $("scheme").appendChild(option);
  }
  $("start-form").addEventListener("submit", (event) => {
    event.preventDefault();
    const answer = startTable(page);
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
  $("new-table").addEventListener("click", () => {
    stopReplay(page);
    $("session").hidden = true;
    $("start").hidden = false;
    $("size").focus();
  });
}
