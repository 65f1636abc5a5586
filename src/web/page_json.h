// What the page's engine answers, as JSON, from the view's model of one session: the state after
// each action (the last search's record and the words drawn beside it, the figures, the heap)
// and the rows in view. The page draws these and works nothing out of its own. Plain functions
// of the model, so that the native tests call them as the page does.
#pragma once

#include <string>
#include <vector>

#include "view/session_model.h"

// The table as a title names it: "11 slots, linear probing, k mod m".
std::string table_title(const Session_model& model);

// The state of a started session: its table, where it stands in its history, the figures, the
// heap's totals and the last command's record, with every word the page shows of them.
std::string state_json(const Session_model& model);

// The rows of `count` buckets (or slots) from `first`, clipped to the table: a chain's keys head
// first with their marks, or a slot's content, its home and the probes that fell on it.
std::string rows_json(const Session_model& model, int first, int count);

// What each row of the table holds as it stands, as a worksheet's answer writes it: a chain's
// keys head first, a slot's key, "(deleted)" for a tombstone, nothing for an empty row.
std::vector<std::string> row_texts(const Session_model& model);

// Marks, in `node_at` (one flag an address of the data space), the header of each block that is a
// chain's node; none under open addressing.
void mark_nodes(const Session_model& model, std::vector<bool>& node_at);
