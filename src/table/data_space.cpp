// Storage of the emulated data space, and clearing it; heap.cpp lays out and resets its contents.
#include "table/data_space.h"

#include <sys/mman.h>

alignas(4096) std::uint8_t data_space[space_size + space_padding];

void zero_storage(void* start, std::size_t bytes, bool hand_back) {
    // Only Linux gives back private anonymous pages as zero after MADV_DONTNEED; elsewhere (a
    // browser's WebAssembly memory among them, where madvise does nothing and succeeds) the
    // zeros are written.
#if defined(__linux__)
    constexpr std::size_t page = 4096;
    const std::size_t whole = hand_back ? bytes / page * page : 0;
#else
    (void)hand_back;
    const std::size_t whole = 0;
#endif
    // Static storage past the program file's last page is such memory. Should the system refuse,
    // zeros are written.
    if (whole == 0 || ::madvise(start, whole, MADV_DONTNEED) != 0) {
        std::memset(start, 0, bytes);
        return;
    }
    std::memset(static_cast<std::uint8_t*>(start) + whole, 0, bytes - whole);
}
