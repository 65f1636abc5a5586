#include "console/descriptor.h"

#include <cerrno>

#include <poll.h>
#include <unistd.h>

bool wait_ready(int fd, short events) {
    for (;;) {
        pollfd ready{fd, events, 0};
        const int got = ::poll(&ready, 1, -1);
        if (got > 0) return true;
        if (got < 0 && errno != EINTR) return false;
    }
}

void write_to_stderr(std::string_view text) {
    [[maybe_unused]] const ssize_t ignored = ::write(2, text.data(), text.size());
}
