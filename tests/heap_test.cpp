// The heap of the data space: block sizes, first fit, splitting, merging and the heap walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <random>
#include <vector>

#include "support/case_printing.h"
#include "table/heap.h"
#include "table/heap_check.h"
#include "table/heap_index.h"

namespace {

// Checks the allocator of a data space through the addresses it hands out, its count of free bytes
// and heap_fault(), which is null for a sound heap. A block is a 2-byte header and then its
// payload, and a block_ptr's `at` is the payload, so headers are reached at `at - 2`. Tests on
// this fixture begin with a reset space and end with a heap walk, so one that leaves blocks live
// still has its heap checked. Behaviour is compared with worked sizes, with a slow model of first
// fit and with snapshots of a reset space. The damage tests come last but one and show that the
// walk itself can fail.
class Heap : public ::testing::Test {
  protected:
    void SetUp() override { reset_data_space(); }
    void TearDown() override { EXPECT_EQ(heap_fault(), nullptr); }
};

TEST_F(Heap, FreshHeapIsOneFreeBlockOfAllTheHeap) {
    EXPECT_EQ(heap_bytes, 61222u);
    EXPECT_EQ(free_bytes(), heap_bytes);
    EXPECT_EQ(heap_fault(), nullptr);
}

struct Request_case {
    std::uint32_t bytes;
    std::uint32_t block;  // what the request takes from the heap; 0 when it fails
};

// GoogleTest finds this by argument-dependent lookup, so a failing case shows its two numbers
// instead of raw bytes.
void PrintTo(const Request_case& c, std::ostream* os) {
    case_printing::print_fields(os, c.bytes, c.block);
}

// Deriving from the fixture as well gives each case its own reset heap, which the fixed address
// expected below depends on.
class Request_size : public Heap, public ::testing::WithParamInterface<Request_case> {};

TEST_P(Request_size, TakesHeaderPlusPayloadRoundedUpToEven) {
    const Request_case c = GetParam();
    const block_ptr block = allocate(c.bytes);
    if (c.block == 0) {
        EXPECT_FALSE(block);
        // A refused request must take nothing, not even part of a block.
        EXPECT_EQ(free_bytes(), heap_bytes);
    } else {
        // On a fresh heap the first block starts at heap_start, and its payload follows the 2-byte
        // header.
        EXPECT_EQ(block.at, heap_start + 2);
        EXPECT_EQ(heap_bytes - free_bytes(), c.block);
    }
}

// The size taken is (bytes + 3) with the low bit cleared: 79 gives 82, and 61220 gives 61222, an
// exact fit. 61221 gives 61224, which is more than the heap. The last three would come out tiny if
// the sum were cut short: 65536 + 3 in 16 bits, or 0xFFFFFFFF + 3 in 32 bits, would round to a
// block of 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, Request_size,
    ::testing::Values(Request_case{0, 2}, Request_case{1, 4}, Request_case{2, 4},
                      Request_case{3, 6}, Request_case{4, 6}, Request_case{79, 82},
                      // The last 2 bytes cannot stand as a free block: the whole heap goes.
                      Request_case{61218, heap_bytes}, Request_case{61219, heap_bytes},
                      Request_case{61220, heap_bytes}, Request_case{61221, 0},
                      Request_case{65535, 0}, Request_case{65536, 0}, Request_case{0xFFFFFFFF, 0}));

TEST_F(Heap, FirstFitTakesTheLowestHoleThatIsLargeEnough) {
    const block_ptr a = allocate(10);
    // b and d stay in use so that the holes of a and c cannot merge with each other or with the
    // free space above.
    const block_ptr b = allocate(4);
    const block_ptr c = allocate(20);
    const block_ptr d = allocate(4);
    release(a);
    release(c);
    // The request needs 18 bytes. The hole of a has 12 and that of c has 22, so c is split and 4
    // bytes stay free.
    EXPECT_EQ(allocate(16), c) << "a's hole is too small, c's is the first that fits";
    EXPECT_EQ(allocate(6), a) << "a smaller request goes back to the lowest hole";
    // The 6-byte request took 8 of the 12 bytes, and this one needs exactly the 4 left.
    EXPECT_EQ(allocate(2).at, a.at + 8) << "and the rest of that hole follows it";
    release(b);
    release(d);
}

TEST_F(Heap, RemainderOfFourBytesStaysFreeAndOfTwoIsHandedOut) {
    const block_ptr a = allocate(8);  // a block of 10
    // Without a block in use here, the released a would join the free space above it and no hole
    // of exactly 10 would exist.
    const block_ptr fence = allocate(2);
    release(a);
    const std::uint32_t before = free_bytes();

    const block_ptr whole = allocate(6);  // needs 8: a remainder of 2 goes with it
    EXPECT_EQ(whole, a);
    EXPECT_EQ(before - free_bytes(), 10u);
    // Gives back all 10 bytes, remainder included, so the second half starts from the same hole.
    release(whole);

    const block_ptr split = allocate(4);  // needs 6: the remainder of 4 stays free
    EXPECT_EQ(split, a);
    EXPECT_EQ(before - free_bytes(), 6u);
    EXPECT_EQ(allocate(2).at, a.at + 6) << "the remainder is a block of its own, right after";
    release(fence);
}

TEST_F(Heap, ReleasedBlocksMergeWithBothNeighboursInAnyOrder) {
    // All six orders of three adjacent blocks. Releasing the middle one last joins free space on
    // both sides at once, and the third block also borders the rest of the heap.
    const int orders[][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& order : orders) {
        // The previous order ends with the whole heap allocated.
        reset_data_space();
        block_ptr blocks[3];
        for (block_ptr& block : blocks) block = allocate(10);
        for (int index : order) {
            release(blocks[index]);
            ASSERT_EQ(heap_fault(), nullptr);
        }
        EXPECT_EQ(free_bytes(), heap_bytes);
        // The byte count alone would also be right for a heap in pieces. This request needs all
        // 61,222 bytes in a single block.
        EXPECT_EQ(allocate(61220).at, heap_start + 2) << "the heap is one block again";
    }
}

TEST_F(Heap, ReleasingNullChangesNothing) {
    release(block_ptr());
    EXPECT_EQ(free_bytes(), heap_bytes);
}

TEST_F(Heap, ZeroFilledBlockIsClearedAfterReuse) {
    const block_ptr dirty = allocate(40);
    std::memset(data_space + dirty.at, 0xAB, 40);
    release(dirty);
    const block_ptr clean = allocate_zeroed(20, 2);
    // Reuse has to be certain first, since zeros in memory that was never dirtied would prove
    // nothing.
    ASSERT_EQ(clean, dirty);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(data_space[clean.at + i], 0) << "byte " << i;
}

TEST_F(Heap, ZeroFilledRequestIsSizedInThirtyTwoBits) {
    EXPECT_FALSE(allocate_zeroed(32768, 2)) << "65,536 bytes is over the limit";
    // The product is 2 to the power 32, which becomes 0 in 32 bits, and a request for 0 bytes
    // would succeed.
    EXPECT_FALSE(allocate_zeroed(0x80000000u, 2)) << "a product past 32 bits must not wrap";
    EXPECT_EQ(free_bytes(), heap_bytes);
    // The payload is 61,220 bytes, and the header makes up the rest.
    EXPECT_TRUE(allocate_zeroed(30610, 2)) << "61,222 bytes: the whole heap";
}

TEST_F(Heap, BlocksInUseMapsPayloadsToTheirSizes) {
    const block_ptr a = allocate(5);
    const block_ptr b = allocate(7);
    release(a);
    const Blocks_in_use in_use;
    EXPECT_EQ(in_use.payload_size(a.at), 0);
    // 7 bytes and the header round up to a block of 10, so the payload is 8, not the 7 asked for.
    // A released block and an address inside a payload both give 0.
    EXPECT_EQ(in_use.payload_size(b.at), 8);
    EXPECT_EQ(in_use.payload_size(b.at + 2), 0);
}

// First fit told the slow way: an address-ordered map of the free blocks, searched from the start.
struct Plain_first_fit {
    std::map<std::uint32_t, std::uint32_t> free{{heap_start, heap_bytes}};  // start -> size
    // Start to size, as in `free`. The size includes the header and any 2-byte remainder handed
    // out, so release returns exactly what was taken.
    std::map<std::uint32_t, std::uint32_t> used;

    // Returns the payload's address, or 0 when no hole fits, which is compared directly with the
    // real block's `at`. The rounding would wrap for requests near the 32-bit limit, but the runs
    // below ask for less than 5,500 bytes.
    std::uint32_t allocate(std::uint32_t bytes) {
        const std::uint32_t need = (bytes + 3) & ~1u;
        // The binding is a copy, so start and size outlive the erase below. Erasing inside the
        // loop is sound because the function returns before the iterator moves on.
        for (auto [start, size] : free) {
            if (size < need) continue;
            free.erase(start);
            // Sizes are even, so a remainder under 4 is 0 or 2 and stays with the block. A hole of
            // 10 serves a need of 8 whole, but a need of 6 leaves 4 free.
            if (size - need >= 4) {
                free[start + need] = size - need;
                size = need;
            }
            used[start] = size;
            return start + 2;
        }
        return 0;
    }

    // Takes a payload address that allocate returned and that is still in use; `used.at` throws
    // for another. With free blocks of 12 at 100 and 124, releasing the 12 bytes at 112 first
    // grows to 24 by absorbing 124, then joins 100 to make one block of 36.
    void release(std::uint32_t payload) {
        std::uint32_t start = payload - 2;
        std::uint32_t size = used.at(start);
        used.erase(start);
        if (const auto after = free.find(start + size); after != free.end()) {
            size += after->second;
            free.erase(after);
        }
        // The released start is not a key of `free`, so the entry before lower_bound is the
        // nearest free block below. It merges only if it ends exactly at start.
        if (const auto next = free.lower_bound(start); next != free.begin()) {
            const auto before = std::prev(next);
            if (before->first + before->second == start) {
                start = before->first;
                size += before->second;
            }
        }
        free[start] = size;
    }
};

TEST_F(Heap, AgreesWithAPlainFirstFitOverLongRandomRuns) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        reset_data_space();
        Plain_first_fit plain;
        // mt19937 gives the same sequence everywhere for a given seed, and plain remainders keep
        // it so; a failure is repeated from the seed and step printed.
        std::mt19937 random(seed);
        std::vector<block_ptr> live;
        int refused = 0;
        for (int step = 0; step < 20000; ++step) {
            // Allocating a little more often than releasing makes the heap fill over the run. With
            // nothing live there is nothing to release, so the step allocates.
            const bool grow = random() % 100 < 55 || live.empty();
            if (grow) {
                // Mostly small blocks, now and then a large one, so the heap fills and fragments.
                const auto bytes = static_cast<std::uint32_t>(
                    random() % 50 == 0 ? 500 + random() % 5000 : random() % 40);
                const block_ptr block = allocate(bytes);
                // Compares refusals too, as 0 on both sides. Equal addresses at each allocation
                // keep the two in step, which the release by address below relies on.
                ASSERT_EQ(block.at, plain.allocate(bytes)) << "seed " << seed << " step " << step;
                if (block) live.push_back(block);
                refused += !block;
            } else {
                const std::size_t pick = random() % live.size();
                release(live[pick]);
                plain.release(live[pick].at);
                live.erase(live.begin() + static_cast<std::ptrdiff_t>(pick));
            }
            if (step % 500 == 0) {
                ASSERT_EQ(heap_fault(), nullptr) << "seed " << seed << " step " << step;
            }
        }
        std::uint32_t plain_free = 0;
        for (const auto& [start, size] : plain.free) plain_free += size;
        EXPECT_EQ(free_bytes(), plain_free);
        // Guards the test itself: without refusals, the full heap would go unexercised.
        EXPECT_GT(refused, 0) << "the run should reach a full heap";
    }
}

// Clearing only what the heap wrote must leave the space and its index exactly as a whole reset
// does, however high the heap grew before and however it shrank since.
TEST(Heap_reset, ClearingWhatWasWrittenEqualsAWholeReset) {
    // The lambdas capture nothing, so they convert to plain function pointers.
    struct Run {
        const char* what;
        void (*apply)();
    };
    const Run runs[] = {
        {"nothing allocated", [] {}},
        {"a few blocks, all in use",
         [] {
             for (int i = 0; i < 5; ++i) allocate(30);
         }},
        {"the heap full to its top, then half released",
         [] {
             std::vector<block_ptr> blocks;
             while (const block_ptr block = allocate(40)) blocks.push_back(block);
             // Skipping every other block keeps the holes apart, so many separate free blocks are
             // left in the index.
             for (std::size_t i = 0; i < blocks.size(); i += 2) release(blocks[i]);
         }},
        {"grown high, then the highest blocks released into the top",
         [] {
             std::vector<block_ptr> blocks;
             for (int i = 0; i < 600; ++i) blocks.push_back(allocate(50));
             // Going down from the highest, each released block borders the free space above and
             // merges into it, so the top falls back from 600 blocks to 100.
             for (int i = 599; i >= 100; --i) release(blocks[static_cast<std::size_t>(i)]);
             for (int i = 0; i < 100; i += 3) release(blocks[static_cast<std::size_t>(i)]);
             // These take 10 bytes each and go into the lowest 52-byte holes, five to a hole, the
             // fifth taking the last 12.
             for (int i = 0; i < 20; ++i) allocate(8);
         }},
        {"random allocations and releases",
         [] {
             std::mt19937 random(7);
             std::vector<block_ptr> live;
             for (int step = 0; step < 5000; ++step) {
                 if (random() % 100 < 55 || live.empty()) {
                     if (const block_ptr block =
                             allocate(static_cast<std::uint32_t>(random() % 60)))
                         live.push_back(block);
                 } else {
                     const std::size_t pick = random() % live.size();
                     release(live[pick]);
                     live.erase(live.begin() + static_cast<std::ptrdiff_t>(pick));
                 }
             }
         }},
    };
    reset_data_space();
    // The reference is the state after a whole reset, copied before any run touches the space or
    // the index.
    const std::vector<std::uint8_t> space(std::begin(data_space), std::end(data_space));
    const std::vector<std::uint16_t> index(std::begin(heap_index::largest),
                                           std::end(heap_index::largest));
    for (const Run& run : runs) {
        // The second pass starts from what reset_written_data_space left, so the run is also tried
        // on a space cleared that way.
        for (const bool whole_first : {true, false}) {
            if (whole_first) reset_data_space();
            run.apply();
            // What a caller keeps in the fixed data below the heap, its line and its probe.
            std::memset(data_space + fixed_data_start, 0x5A, heap_start - fixed_data_start);
            reset_written_data_space();
            EXPECT_TRUE(std::equal(space.begin(), space.end(), std::begin(data_space))) << run.what;
            EXPECT_TRUE(std::equal(index.begin(), index.end(), std::begin(heap_index::largest)))
                << run.what;
            // The top is kept outside the compared arrays. On an empty heap the top block is the
            // whole heap, so it starts at heap_start.
            EXPECT_EQ(heap_index::top, heap_start) << run.what;
            EXPECT_EQ(heap_fault(), nullptr) << run.what;
        }
    }
}

// The walk must notice damage, or the checks built on it prove nothing.
TEST(Heap_walk, ReportsDamagedHeaps) {
    // `a` is the payload address of a released block and `b` that of one in use, both blocks of
    // 12. The low bit of a header marks a block in use, and the other bits hold its size.
    struct Damage {
        const char* what;
        void (*apply)(std::uint32_t a, std::uint32_t b);
    };
    const Damage damages[] = {
        {"a header of size 0", [](std::uint32_t a, std::uint32_t) { write_word(a - 2, 0); }},
        {"a block running past the top",
         [](std::uint32_t, std::uint32_t b) { write_word(b - 2, 0xFFF0 | 1); }},
        {"a free block marked in use",
         [](std::uint32_t a, std::uint32_t) { write_word(a - 2, read_word(a - 2) | 1); }},
        {"a block in use marked free",
         [](std::uint32_t, std::uint32_t b) { write_word(b - 2, read_word(b - 2) & ~1); }},
        {"a block in use indexed as free",
         [](std::uint32_t, std::uint32_t b) {
             // A free block is indexed by its size in the leaf of its last granule; 12 is the
             // payload of 10 plus the header.
             heap_index::leaf(heap_index::last_granule(b - 2, 12)) = 12;
         }},
        {"a free block dropped from the index",
         [](std::uint32_t a, std::uint32_t) {
             heap_index::leaf(heap_index::last_granule(a - 2, 12)) = 0;
         }},
        {"an inner maximum below its children's",
         [](std::uint32_t, std::uint32_t) { heap_index::largest[0] = 2; }},
        {"an inner maximum above its children's",
         [](std::uint32_t, std::uint32_t) { heap_index::largest[1] += 2; }},
        {"the top block forgotten",
         [](std::uint32_t, std::uint32_t) { heap_index::top = space_size; }},
        {"the top block indexed as well",
         [](std::uint32_t, std::uint32_t) {
             // The free block at the top is tracked by heap_index::top alone, so any size in its
             // leaf is damage.
             heap_index::leaf(
                 heap_index::last_granule(heap_index::top, space_size - heap_index::top)) = 2;
         }},
    };
    for (const Damage& damage : damages) {
        reset_data_space();
        const block_ptr a = allocate(10);
        const block_ptr fence = allocate(10);
        const block_ptr b = allocate(10);
        // Keeps b away from the free top, as the fence keeps it away from a, so the damage falls
        // on blocks with neighbours in use.
        allocate(10);
        release(a);
        // The heap must be sound before the damage, or the report below could have another cause.
        ASSERT_EQ(heap_fault(), nullptr);
        damage.apply(a.at, b.at);
        EXPECT_NE(heap_fault(), nullptr) << damage.what;
        (void)fence;
    }
    // A clean heap for what runs next in this process: a clearing of only what the heap wrote
    // would leave the damage in the index.
    reset_data_space();
}

// First fit's step down the index: the first of a node's eight children of at least the size
// asked, in each form, against the plain definition, over sizes of every magnitude (the wide
// form compares them as signed values, so sizes above 32,767 are where it could go wrong).
TEST(Heap_index, EachFormFindsTheFirstChildLargeEnough) {
    std::mt19937 random(5);
    for (int round = 0; round < 50000; ++round) {
        // _mm_load_si128 requires an address aligned to 16 bytes.
        alignas(16) std::uint16_t group[8];
        for (std::uint16_t& child : group) {
            // Drawing the magnitude first makes zeros and small sizes common; a plain 16-bit draw
            // would rarely give them.
            const unsigned magnitude = random() % 4;
            child = static_cast<std::uint16_t>(magnitude == 0   ? 0
                                               : magnitude == 1 ? random() % 64
                                               : magnitude == 2 ? random() % 4096
                                                                : random() % 65536);
        }
        std::uint16_t most = 0;
        for (const std::uint16_t child : group) most = std::max(most, child);
        // With no free child there is no answer to find, and the remainder below would divide by
        // zero.
        if (most == 0) continue;
        // Between 1 and the largest child, so some child always fits and the search below ends
        // inside the group.
        const auto need = static_cast<std::uint32_t>(1 + random() % most);
        std::uint32_t first = 0;
        while (group[first] < need) ++first;
        ASSERT_EQ(heap_index::first_fitting_child_by_loop(group, need), first) << round;
#if defined(__SSE2__)
        ASSERT_EQ(heap_index::first_fitting_child_by_16(
                      _mm_load_si128(reinterpret_cast<const __m128i*>(group)), need),
                  first)
            << round;
#endif
    }
}

}  // namespace
