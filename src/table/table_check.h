// A full check of a table and the heap under it, for tests and the fuzz target.
#pragma once

#include "table/open_table.h"
#include "table/table.h"

// nullptr when the heap is consistent (heap_fault), the table, its bucket array, every node and
// every key copy it reaches are blocks in use, every key is NUL-terminated inside its block, and
// every node sits in the chain its key hashes to by `hash`; otherwise what is wrong.
const char* table_fault(near_ptr<Table> table, Hash hash = Hash::sum);

// The same for open addressing by `scheme`: the heap, the record and its slot array, every slot
// empty, a tombstone, or a NUL-terminated key copy in a block of its own; and every key found by
// its own probe sequence, before any empty slot and at most once.
const char* open_table_fault(near_ptr<Table> table, Hash hash, Scheme scheme);
