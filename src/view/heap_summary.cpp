#include "view/heap_summary.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "table/heap.h"

namespace {

// The stretch of the heap compared at once with what was seen, and the parts of one that differs
// compared again to find where its changes begin and end.
constexpr std::uint32_t chunk_bytes = 4096;
constexpr std::uint32_t part_bytes = 64;
constexpr std::uint32_t granules = heap_bytes / 2;

// Adds (or takes away, sign -1) a block's bytes in the slices it falls in.
void count_block(Heap_summary& heap, std::uint32_t header, std::uint32_t size, bool in_use,
                 int sign) {
    const bool table = header == heap.table_blocks[0] || header == heap.table_blocks[1] ||
                       header == heap.table_blocks[2];
    std::uint16_t* kind = !in_use ? heap.free.data() : table ? heap.table.data() : heap.used.data();
    std::uint32_t at = header - heap_start;
    const std::uint32_t end = at + size;
    while (at < end) {
        const std::uint32_t slice = at / heap_slice;
        const std::uint32_t stop = std::min(end, (slice + 1) * heap_slice);
        kind[slice] = static_cast<std::uint16_t>(kind[slice] + sign * static_cast<int>(stop - at));
        at = stop;
    }
}

std::uint32_t granule_of(std::uint32_t header) { return (header - heap_start) / 2; }

void mark_start(Heap_summary& heap, std::uint32_t header, bool starts) {
    const std::uint32_t granule = granule_of(header);
    const std::uint64_t bit = std::uint64_t{1} << (granule % 64);
    if (starts) {
        heap.starts[granule / 64] |= bit;
    } else {
        heap.starts[granule / 64] &= ~bit;
    }
}

// The header of the block seen that holds byte `at`: the nearest start at or below it.
std::uint32_t seen_block_holding(const Heap_summary& heap, std::uint32_t at) {
    const std::uint32_t granule = granule_of(at);
    std::uint32_t word = granule / 64;
    std::uint64_t bits = heap.starts[word] & (~std::uint64_t{0} >> (63 - granule % 64));
    while (bits == 0) bits = heap.starts[--word];  // the heap's first granule always starts one
    return heap_start + 2 * (word * 64 + 63 - static_cast<std::uint32_t>(std::countl_zero(bits)));
}

std::uint16_t seen_word(const Heap_summary& heap, std::uint32_t header) {
    std::uint16_t value;
    std::memcpy(&value, heap.seen.data() + (header - heap_start), sizeof value);
    return low_byte_first(value);
}

}  // namespace

Heap_totals heap_totals(const Heap_summary& heap) {
    Heap_totals totals;
    for (std::size_t i = 0; i < heap.free.size(); ++i) {
        totals.table += heap.table[i];
        totals.used += heap.used[i];
        totals.free += heap.free[i];
    }
    return totals;
}

void take_whole_heap(Heap_summary& heap, const Table_blocks& table_blocks) {
    heap.table_blocks = table_blocks;
    heap.table.assign(heap_slices, 0);
    heap.used.assign(heap_slices, 0);
    heap.free.assign(heap_slices, 0);
    heap.starts.assign((granules + 63) / 64, 0);
    for_each_heap_block([&](std::uint32_t header, std::uint16_t size, bool in_use) {
        count_block(heap, header, size, in_use, +1);
        mark_start(heap, header, true);
    });
    heap.seen.assign(data_space + heap_start, data_space + space_size);
    heap.top = top_free_block();
    heap.largest_free = largest_free_block();
}

void take_heap_changes(Heap_summary& heap, const Table_blocks& table_blocks) {
    if (heap.seen.empty() || table_blocks != heap.table_blocks) {
        take_whole_heap(heap, table_blocks);
        return;
    }
    // Past the higher of the top free block's headers, as seen and now, no block begins in
    // either: those bytes are not compared.
    const std::uint32_t top = std::max(top_free_block(), heap.top);
    const std::uint32_t compared = std::min(heap_bytes, top + block_header_bytes - heap_start);
    heap.top = top_free_block();
    const std::uint8_t* now = data_space + heap_start;
    std::uint8_t* seen = heap.seen.data();
    // The payloads of the table's arrays (its buckets or slots, and the old array while it grows
    // step by step) change with nearly every command but hold no block's header, and the blocks
    // are the ones seen: a chunk within one is not compared.
    std::uint32_t payload_first[2] = {};
    std::uint32_t payload_end[2] = {};
    for (std::size_t i = 0; i < 2; ++i) {
        const std::uint16_t header = table_blocks[i + 1];
        if (header == 0) continue;
        payload_first[i] = header + block_header_bytes - heap_start;
        payload_end[i] = header + (read_word(header) & ~1u) - heap_start;
    }
    const auto within_payload = [&](std::uint32_t first, std::uint32_t end) {
        return (first >= payload_first[0] && end <= payload_end[0]) ||
               (first >= payload_first[1] && end <= payload_end[1]);
    };
    // Up to here (from the heap's start) the blocks seen and the blocks now are counted alike.
    std::uint32_t counted = 0;
    for (std::uint32_t chunk = 0; chunk < compared; chunk += chunk_bytes) {
        const std::uint32_t end = std::min(compared, chunk + chunk_bytes);
        if (within_payload(chunk, end)) continue;
        if (std::memcmp(now + chunk, seen + chunk, end - chunk) == 0) continue;
        const auto differs = [&](std::uint32_t at) {
            const std::uint32_t part_end = std::min(end, at + part_bytes);
            return std::memcmp(now + at, seen + at, part_end - at) != 0;
        };
        std::uint32_t first = chunk;
        while (!differs(first)) first += part_bytes;
        std::uint32_t last = end - (end - chunk - 1) % part_bytes - 1;  // the last part's start
        while (!differs(last)) last -= part_bytes;
        const std::uint32_t changed_end = std::min(end, last + part_bytes);
        if (changed_end <= counted) {
            // Within blocks counted already: only the bytes seen are behind.
            std::memcpy(seen + chunk, now + chunk, end - chunk);
            continue;
        }
        const std::uint32_t from = seen_block_holding(heap, heap_start + std::max(first, counted));
        std::uint32_t was_at = from;
        std::uint32_t now_at = from;
        const std::uint32_t stop = heap_start + changed_end;
        while (was_at < stop || now_at < stop || was_at != now_at) {
            if (was_at == now_at && seen_word(heap, was_at) == read_word(now_at)) {
                // The same block, its payload alone changed, or none of it.
                const auto size = static_cast<std::uint16_t>(read_word(now_at) & ~1u);
                if (size < 2) return take_whole_heap(heap, table_blocks);
                was_at += size;
                now_at += size;
            } else if (was_at <= now_at) {
                const std::uint16_t word = seen_word(heap, was_at);
                const auto size = static_cast<std::uint16_t>(word & ~1u);
                if (size < 2) return take_whole_heap(heap, table_blocks);
                count_block(heap, was_at, size, (word & 1u) != 0, -1);
                mark_start(heap, was_at, false);
                was_at += size;
            } else {
                const std::uint16_t word = read_word(now_at);
                const auto size = static_cast<std::uint16_t>(word & ~1u);
                if (size < 2) return take_whole_heap(heap, table_blocks);
                count_block(heap, now_at, size, (word & 1u) != 0, +1);
                mark_start(heap, now_at, true);
                now_at += size;
            }
        }
        counted = now_at - heap_start;
        std::memcpy(seen + chunk, now + chunk, end - chunk);
    }
    heap.largest_free = largest_free_block();
}
