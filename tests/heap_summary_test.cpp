// The heap's summary kept as blocks change: after any run of allocations, releases, writes into
// payloads and resets of the space, the summary taken from the changes alone is the one that
// counting every byte of every block gives.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "table/heap.h"
#include "view/heap_summary.h"

namespace {

// Every byte of every block counted in its slice, one byte at a time.
struct Counted {
    std::vector<std::uint16_t> table;
    std::vector<std::uint16_t> used;
    std::vector<std::uint16_t> free;
    std::uint16_t largest_free = 0;
};

Counted counted(const Table_blocks& table_blocks) {
    Counted c{std::vector<std::uint16_t>(heap_slices), std::vector<std::uint16_t>(heap_slices),
              std::vector<std::uint16_t>(heap_slices)};
    for (const Heap_block& block : heap_blocks()) {
        const bool table = block.header == table_blocks[0] || block.header == table_blocks[1] ||
                           block.header == table_blocks[2];
        std::vector<std::uint16_t>& kind = !block.in_use ? c.free : table ? c.table : c.used;
        for (std::uint32_t at = block.header; at < block.header + block.size; ++at) {
            ++kind[(at - heap_start) / heap_slice];
        }
        if (!block.in_use && block.size > c.largest_free) c.largest_free = block.size;
    }
    return c;
}

void expect_counted(const Heap_summary& heap, const Table_blocks& table_blocks, int step) {
    const Counted c = counted(table_blocks);
    ASSERT_EQ(heap.table, c.table) << "after step " << step;
    ASSERT_EQ(heap.used, c.used) << "after step " << step;
    ASSERT_EQ(heap.free, c.free) << "after step " << step;
    ASSERT_EQ(heap.largest_free, c.largest_free) << "after step " << step;
}

std::uint16_t header_of(block_ptr block) {
    return block ? static_cast<std::uint16_t>(block.at - block_header_bytes) : 0;
}

// Random runs: small blocks and large ones, releases that merge with either neighbour or both,
// the heap run out, payloads written, the table's blocks replaced, the space reset.
TEST(Heap_summary, TakenFromTheChangesIsTheSummaryOfEveryBlock) {
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        std::mt19937 engine(seed);
        const auto random = [&] { return static_cast<std::uint32_t>(engine()); };
        reset_data_space();
        std::vector<block_ptr> held;
        Table_blocks table_blocks{};
        Heap_summary kept;
        Heap_summary whole;
        for (int step = 0; step < 3000; ++step) {
            const unsigned what = random() % 100;
            if (what < 50) {
                const std::uint32_t bytes =
                    random() % 8 == 0 ? 200 + random() % 6000 : 1 + random() % 40;
                if (const block_ptr block = allocate(bytes)) held.push_back(block);
            } else if (what < 88 && !held.empty()) {
                const std::size_t i = random() % held.size();
                if (header_of(held[i]) == table_blocks[1]) table_blocks[1] = 0;
                release(held[i]);
                held[i] = held.back();
                held.pop_back();
            } else if (what < 95 && !held.empty()) {
                // A payload written: a pointer set, nothing allocated.
                data_space[held[random() % held.size()].at] ^= 0x5a;
            } else if (what < 99 && !held.empty()) {
                table_blocks[1] = header_of(held[random() % held.size()]);
            } else {
                reset_data_space();
                held.clear();
                table_blocks = {};
            }
            take_heap_changes(kept, table_blocks);
            expect_counted(kept, table_blocks, step);
            if (step % 500 == 0) {
                take_whole_heap(whole, table_blocks);
                expect_counted(whole, table_blocks, step);
            }
        }
    }
}

// Every block in use, then every other one given back, then the rest: the holes and the merges
// that join them into one free block again.
TEST(Heap_summary, FollowsTheHeapRunOutAndEmptiedAgain) {
    reset_data_space();
    Heap_summary kept;
    const Table_blocks none{};
    take_heap_changes(kept, none);
    std::vector<block_ptr> held;
    while (const block_ptr block = allocate(10)) held.push_back(block);
    take_heap_changes(kept, none);
    expect_counted(kept, none, 0);
    EXPECT_EQ(kept.largest_free, counted(none).largest_free);
    for (std::size_t i = 0; i < held.size(); i += 2) release(held[i]);
    take_heap_changes(kept, none);
    expect_counted(kept, none, 1);
    for (std::size_t i = 1; i < held.size(); i += 2) release(held[i]);
    take_heap_changes(kept, none);
    expect_counted(kept, none, 2);
    EXPECT_EQ(kept.free[0], heap_slice);
    EXPECT_EQ(kept.largest_free, heap_bytes);
}

}  // namespace
