// The worksheet: an exercise prints as its settings, its keys in order and an empty table to fill
// in, then, on a page of its own, the answer key: each key's probes and tests, and the table
// after it. Every word and row of it comes from the engine, which runs the exercise on a table of
// its own.
/* global $, notice */

function cell(row, tag, text) {
  const element = document.createElement(tag);
  element.textContent = text;
  row.appendChild(element);
  return element;
}

// The table to fill in: a row a bucket or slot, each with room for its key and its tests.
function blankTable(sheet) {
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
  return blank;
}

// Each key's search and its tests, a growth before a key's add a step of its own.
function answerSteps(sheet) {
  const steps = document.createElement("table");
  const head = steps.createTHead().insertRow();
  cell(head, "th", "key");
  cell(head, "th", "its search and its tests");
  const body = steps.createTBody();
  for (const answer of sheet.answers) {
    if (answer.growth !== "") {
      const row = body.insertRow();
      row.className = "growth";
      cell(row, "td", "growth");
      cell(row, "td", answer.growth + " " + answer.growth_explanation);
    }
    const row = body.insertRow();
    cell(row, "td", answer.command);
    cell(row, "td", answer.reply + " " + answer.explanation);
  }
  return steps;
}

// The table after each key, row by row; before the table grows, the rows it does not have yet.
function answerRows(sheet, grows) {
  const after = document.createElement("table");
  const head = after.createTHead().insertRow();
  cell(head, "th", "after");
  for (let r = 0; r < sheet.rows; ++r) cell(head, "th", String(r));
  const body = after.createTBody();
  for (const answer of sheet.answers) {
    const row = body.insertRow();
    cell(row, "th", answer.command);
    for (const held of answer.rows) cell(row, "td", held);
    for (let r = answer.rows.length; r < sheet.rows; ++r) cell(row, "td", "\u2014").className = "none";
  }
  const caption = after.createCaption();
  caption.textContent = "The table after each key, " + sheet.row + " by " + sheet.row +
    (grows ? " (\u2014: no such " + sheet.row + " before the table grew)" : "");
  return after;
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
  article.appendChild(blankTable(sheet));
  const key = document.createElement("section");
  key.className = "answer-key";
  article.appendChild(key);
  const keyHeading = document.createElement("h2");
  keyHeading.textContent = "Answer key: " + sheet.settings;
  key.appendChild(keyHeading);
  key.appendChild(answerSteps(sheet));
  key.appendChild(answerRows(sheet, grows));
}

function bindWorksheet(page) {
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
}
