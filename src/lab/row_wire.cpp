// Rows as bytes: each scalar as the host holds it (the bytes never leave the machine, nor the
// program that wrote them), each list as its length and then its items.
#include "lab/row_wire.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace {

// Turns a Row into a flat run of bytes and back. Writer appends to a string it owns, while Reader
// consumes a view from the front and remembers any failure in `good`. Both offer `scalar`, so one
// `fields` template walks the fixed part for either direction; the two lists follow, and their
// layout must match by hand in row_bytes and row_from_bytes.
struct Writer {
    std::string bytes;
    template <typename T>
    void scalar(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    // "abc" takes seven bytes: four of length, then three of text with no NUL.
    void text(const std::string& value) {
        scalar(static_cast<std::uint32_t>(value.size()));
        bytes += value;
    }
};

struct Reader {
    std::string_view bytes;
    bool good = true;
    template <typename T>
    void scalar(T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        if (bytes.size() < sizeof value) {
            // The failure sticks while `value` and the remaining bytes stay as they were, so
            // callers may read on and test `good` later.
            good = false;
            return;
        }
        // Items are packed without padding, so one may start at an unaligned address; hence a
        // copy, not a cast.
        std::memcpy(&value, bytes.data(), sizeof value);
        bytes.remove_prefix(sizeof value);
    }
    // A length no larger than what is left, so that a damaged one asks for no memory.
    bool length(std::uint32_t& count, std::size_t each) {
        scalar(count);
        // The product is taken in 64 bits, since a large count times `each` could wrap in 32.
        good = good && static_cast<std::uint64_t>(count) * each <= bytes.size();
        return good;
    }
    void text(std::string& value) {
        std::uint32_t count = 0;
        if (!length(count, 1)) return;
        value.assign(bytes.substr(0, count));
        bytes.remove_prefix(count);
    }
};

// Every field of a row, in order, to `io`: written or read alike.
template <typename Io, typename R>
void fields(Io& io, R& row) {
    // R is deduced as const Row when writing and Row when reading, so a field added here enters
    // both directions at once.
    io.scalar(row.buckets);
    io.scalar(row.words);
    io.scalar(row.stored);
    io.scalar(row.out_of_memory);
    io.scalar(row.full);
    io.scalar(row.load);
    io.scalar(row.empty);
    io.scalar(row.empty_expected);
    io.scalar(row.longest);
    io.scalar(row.longest_cluster);
    io.scalar(row.homes);
    io.scalar(row.homes_ideal);
    io.scalar(row.hit_tests);
    io.scalar(row.hit_ideal);
    io.scalar(row.quality);
    io.scalar(row.spread_keys);
    io.scalar(row.hit_variance);
    io.scalar(row.longest_hit);
    io.scalar(row.table_bytes);
    io.scalar(row.stored_bytes);
    io.scalar(row.free_bytes);
    io.scalar(row.misses);
    io.scalar(row.miss_tests);
    io.scalar(row.miss_ideal);
    io.scalar(row.has_queries);
    io.scalar(row.queries);
    io.scalar(row.mtf_tests);
    io.scalar(row.static_tests);
    io.scalar(row.hash);
    io.scalar(row.scheme);
    io.scalar(row.step_coprime);
}

}  // namespace

std::string row_bytes(const Row& row) {
    Writer out;
    fields(out, row);
    out.scalar(static_cast<std::uint32_t>(row.chain_lengths.size()));
    for (const std::uint32_t count : row.chain_lengths) out.scalar(count);
    out.scalar(static_cast<std::uint32_t>(row.largest_chains.size()));
    for (const Row::Chain& chain : row.largest_chains) {
        out.scalar(chain.bucket);
        out.scalar(static_cast<std::uint32_t>(chain.keys.size()));
        for (const std::string& key : chain.keys) out.text(key);
    }
    // `bytes` is a member, not a local, so without the move it would be copied.
    return std::move(out.bytes);
}

bool row_from_bytes(std::string_view bytes, Row& row) {
    Reader in{bytes};
    row = Row{};
    fields(in, row);
    std::uint32_t count = 0;
    // Also catches a failure in any of the fixed fields, as `length` returns `good`.
    if (!in.length(count, sizeof(std::uint32_t))) return false;
    row.chain_lengths.resize(count);
    for (std::uint32_t& length : row.chain_lengths) in.scalar(length);
    // A chain with no keys is counted as six bytes, so 12 bytes left admit at most two chains.
    if (!in.length(count, sizeof(std::uint16_t) + sizeof(std::uint32_t))) return false;
    row.largest_chains.resize(count);
    for (Row::Chain& chain : row.largest_chains) {
        in.scalar(chain.bucket);
        std::uint32_t keys = 0;
        if (!in.length(keys, sizeof(std::uint32_t))) return false;
        chain.keys.resize(keys);
        for (std::string& key : chain.keys) in.text(key);
    }
    // Catches a key cut short in the loop above, and leftover bytes; on false, `row` may be partly
    // filled.
    return in.good && in.bytes.empty();
}
