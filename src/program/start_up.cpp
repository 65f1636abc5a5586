// Start-up runs code spread over the whole file: the C library's set-up, its choice among the
// string routines the program links (each chooser lies beside its routines), the C++ library's
// static set-up. The system maps a file's pages in runs of up to 64 KiB around each page touched,
// so by the time main runs about a megabyte of code and constants is resident, most of it never
// used again, and a long run's memory peaks with it. Handing back the read-only segments then
// leaves resident only what the run goes on to touch. Their pages are the file's own, never
// written, so a page touched again comes back as it was; the writable segments, which start-up
// has written (relocations, data), are left alone.
#include "program/start_up.h"

#include <cstdint>

#include <link.h>
#include <sys/mman.h>

namespace {

int hand_back_read_only(dl_phdr_info* info, std::size_t, void*) {
    constexpr std::uintptr_t page = 4096;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W) != 0) continue;
        const std::uintptr_t from = (info->dlpi_addr + segment.p_vaddr) & ~(page - 1);
        const std::uintptr_t to = info->dlpi_addr + segment.p_vaddr + segment.p_memsz;
        // Only advice: when it is refused, the pages simply stay.
        madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    }
    return 1;  // the program itself is the first object listed; the rest are not its own
}

}  // namespace

void hand_back_start_up_pages() { dl_iterate_phdr(hand_back_read_only, nullptr); }
