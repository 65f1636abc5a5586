// First-fit heap over the data space.
//
// The free blocks form a list in address order. Its links are kept beside the space rather than
// inside the free blocks, so that the contents of the space are exactly what the small-model
// program had there: headers and payloads. A block in use is never on the list; every free
// block is, and the list's order is the blocks' order in the heap.
#include "table/heap.h"

#include <cstring>

namespace {

constexpr std::uint16_t in_use_bit = 1;
constexpr std::uint32_t smallest_split = 4;  // a remainder this large stays a free block

near_ptr free_head;
near_ptr free_next[space_size / 2];  // indexed by a free block's offset / 2

std::uint16_t block_size(near_ptr block) { return read_word(block) & ~in_use_bit; }

bool block_in_use(near_ptr block) { return (read_word(block) & in_use_bit) != 0; }

near_ptr& next_free(near_ptr block) { return free_next[block / 2]; }

// Makes the free block after `prev` (the first one when prev is null) be `block`.
void set_link(near_ptr prev, near_ptr block) {
    if (prev == 0) {
        free_head = block;
    } else {
        next_free(prev) = block;
    }
}

}  // namespace

void reset_data_space() {
    std::memset(data_space, 0, sizeof data_space);
    std::memset(free_next, 0, sizeof free_next);
    write_word(heap_start, static_cast<std::uint16_t>(space_size - heap_start));
    free_head = heap_start;
}

near_ptr allocate(std::uint32_t bytes) {
    if (bytes > 0xFFFF) return 0;
    const std::uint32_t need = (2 + bytes + 1) & ~std::uint32_t{1};
    near_ptr prev = 0;
    for (near_ptr block = free_head; block != 0; prev = block, block = next_free(block)) {
        const std::uint32_t size = block_size(block);
        if (size < need) continue;
        if (size - need >= smallest_split) {
            const auto rest = static_cast<near_ptr>(block + need);
            write_word(rest, static_cast<std::uint16_t>(size - need));
            next_free(rest) = next_free(block);
            set_link(prev, rest);
            write_word(block, static_cast<std::uint16_t>(need | in_use_bit));
        } else {
            set_link(prev, next_free(block));
            write_word(block, static_cast<std::uint16_t>(size | in_use_bit));
        }
        return static_cast<near_ptr>(block + 2);
    }
    return 0;
}

near_ptr allocate_zeroed(std::uint32_t count, std::uint32_t size) {
    // A product that does not fit 32 bits could never be granted; it must not wrap to a small one.
    if (size != 0 && count > 0xFFFFFFFFu / size) return 0;
    const std::uint32_t bytes = count * size;
    const near_ptr block = allocate(bytes);
    if (block != 0) std::memset(data_space + block, 0, bytes);
    return block;
}

void release(near_ptr payload) {
    if (payload == 0) return;
    auto block = static_cast<near_ptr>(payload - 2);
    std::uint32_t size = block_size(block);

    near_ptr prev = 0;
    near_ptr next = free_head;
    while (next != 0 && next < block) {
        prev = next;
        next = next_free(next);
    }
    if (next != 0 && block + size == next) {
        size += block_size(next);
        next = next_free(next);
    }
    if (prev != 0 && prev + block_size(prev) == block) {
        block = prev;
        size += block_size(prev);
        next_free(prev) = next;
    } else {
        next_free(block) = next;
        set_link(prev, block);
    }
    write_word(block, static_cast<std::uint16_t>(size));
}

const char* heap_fault() {
    near_ptr expected_free = free_head;
    bool previous_free = false;
    std::uint32_t at = heap_start;
    while (at < space_size) {
        const auto block = static_cast<near_ptr>(at);
        const std::uint16_t size = block_size(block);
        if (size < 2) return "a block header holds a size below 2";
        if (at + size > space_size) return "a block runs past the top of the space";
        if (block_in_use(block)) {
            previous_free = false;
        } else {
            if (previous_free) return "two free blocks are adjacent";
            if (block != expected_free) return "a free block is missing from the free list";
            expected_free = next_free(block);
            previous_free = true;
        }
        at += size;
    }
    if (expected_free != 0) return "the free list holds a block that is not free";
    return nullptr;
}

std::vector<std::uint16_t> blocks_in_use() {
    std::vector<std::uint16_t> payload_size(space_size, 0);
    for (std::uint32_t at = heap_start; at < space_size;) {
        const auto block = static_cast<near_ptr>(at);
        const std::uint16_t size = block_size(block);
        if (size < 2) break;
        if (block_in_use(block) && at + 2 < space_size) payload_size[at + 2] = size - 2;
        at += size;
    }
    return payload_size;
}

std::uint32_t free_bytes() {
    std::uint32_t total = 0;
    for (near_ptr block = free_head; block != 0; block = next_free(block)) {
        total += block_size(block);
    }
    return total;
}
