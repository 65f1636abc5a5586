// The heap told the plain way, for tests that predict where blocks go and when memory runs out.
#pragma once

#include <cstdint>
#include <iterator>
#include <map>

// The heap as a list of blocks in address order: first fit, a split when 4 or more bytes are
// left over, and a released block merged with its free neighbours.
struct Heap_model {
    struct Block {
        std::uint32_t size;
        bool in_use;
    };
    std::map<std::uint32_t, Block> blocks{{4314, {61222, false}}};  // by header offset

    // The payload offset of a new block, or 0 when none fits.
    std::uint32_t allocate(std::uint32_t bytes) {
        if (bytes > 0xFFFF) return 0;
        const std::uint32_t need = (2 + bytes + 1) & ~1u;
        for (auto& [at, block] : blocks) {
            if (block.in_use || block.size < need) continue;
            if (block.size - need >= 4) {
                blocks[at + need] = {block.size - need, false};
                block.size = need;
            }
            block.in_use = true;
            return at + 2;
        }
        return 0;
    }

    void release(std::uint32_t payload) {
        auto at = blocks.find(payload - 2);
        at->second.in_use = false;
        const auto after = std::next(at);
        if (after != blocks.end() && !after->second.in_use) {
            at->second.size += after->second.size;
            blocks.erase(after);
        }
        if (at != blocks.begin()) {
            const auto before = std::prev(at);
            if (!before->second.in_use) {
                before->second.size += at->second.size;
                blocks.erase(at);
            }
        }
    }
};

// Bytes in the model's free blocks, headers included.
inline std::uint32_t free_bytes_of(const Heap_model& heap) {
    std::uint32_t total = 0;
    for (const auto& [at, block] : heap.blocks) total += block.in_use ? 0 : block.size;
    return total;
}

// The whole size of the block in use whose payload is at `payload`.
inline std::uint32_t block_size_of(const Heap_model& heap, std::uint32_t payload) {
    return heap.blocks.at(payload - 2).size;
}
