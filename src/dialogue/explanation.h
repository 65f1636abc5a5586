// The explanation lines of `hashchain --explain`: each a whole line that begins with "  # ", so
// that removing them leaves the plain dialogue byte for byte.
#pragma once

#include <string>

#include "table/table.h"

// What the search for the probe's key is about to do, told before it runs: the key's byte sum,
// the bucket it gives, the keys it will be compared with, in order, and the outcome for
// `command` (ENTER or DELETE). One line, its line break included.
std::string explain_search(near_ptr<Node> probe, near_ptr<Table> table, std::int16_t command);

// The table's figures after a listing: keys, load, empty buckets, longest chain. One line.
std::string explain_listing(near_ptr<Table> table);
