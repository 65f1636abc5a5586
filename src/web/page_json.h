// What the page's engine answers, as JSON, from the view's model of one session: the state after
// each action (the last search's record and the words drawn beside it, the figures, the heap)
// and the rows in view. The page draws these and works nothing out of its own. Plain functions
// of the model, so that the native tests call them as the page does.
#pragma once

#include <string>

#include "view/session_model.h"

// The table as a title names it: "11 slots, linear probing, k mod m".
std::string table_title(const Session_model& model);

// The state of a started session: its table, where it stands in its history, the figures, the
// heap's totals and the last command's record, with every word the page shows of them.
std::string state_json(const Session_model& model);

// The rows of `count` buckets (or slots) from `first`, clipped to the table: a chain's keys head
// first with their marks, or a slot's content, its home and the probes that fell on it.
std::string rows_json(const Session_model& model, int first, int count);
