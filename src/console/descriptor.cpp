// Waiting on a descriptor, and the program's one writer of messages on standard error.
#include "console/descriptor.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <poll.h>
#include <unistd.h>

#include "console/complaint.h"

bool wait_ready(int fd, short events) {
    for (;;) {
        pollfd ready{fd, events, 0};
        const int got = ::poll(&ready, 1, -1);
        if (got > 0) return true;
        if (got < 0 && errno != EINTR) return false;
    }
}

// In one write; a failure there has nowhere to be told.
void write_to_stderr(std::string_view text) {
    [[maybe_unused]] const ssize_t ignored = ::write(2, text.data(), text.size());
}

void complain(std::string_view problem) {
    write_to_stderr(std::string(program_name) + ": " + std::string(problem) + "\n");
}

void complain(std::string_view problem, int error) {
    complain(std::string(problem) + ": " + std::strerror(error));
}
