// Storage of the emulated data space, and clearing it; heap.cpp lays out and resets its contents.
#include "table/data_space.h"

#include <sys/mman.h>

alignas(4096) std::uint8_t data_space[space_size + space_padding];

void zero_storage(void* start, std::size_t bytes, bool hand_back) {
    constexpr std::size_t page = 4096;
    const std::size_t whole = hand_back ? bytes / page * page : 0;
    // Only private anonymous pages read back as zero after MADV_DONTNEED; static storage past
    // the program file's last page is such memory. Should the system refuse, zeros are written.
    if (whole == 0 || ::madvise(start, whole, MADV_DONTNEED) != 0) {
        std::memset(start, 0, bytes);
        return;
    }
    std::memset(static_cast<std::uint8_t*>(start) + whole, 0, bytes - whole);
}
