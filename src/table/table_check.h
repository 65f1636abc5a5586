// A full check of a table and the heap under it, for tests and the fuzz target.
#pragma once

#include "table/table.h"

// nullptr when the heap is consistent (heap_fault), the table, its bucket array, every node and
// every key copy it reaches are blocks in use, every key is NUL-terminated inside its block, and
// every node sits in the chain its key hashes to by `hash`; otherwise what is wrong.
const char* table_fault(near_ptr<Table> table, Hash hash = Hash::sum);
