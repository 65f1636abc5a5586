// What the console does with descriptors beyond its buffer: waiting for one that is not ready,
// and writing a message to standard error.
#pragma once

#include <string_view>

// Waits until `fd` is ready for `events` (POLLIN or POLLOUT); false when waiting itself failed.
bool wait_ready(int fd, short events);

// Writes `text` to standard error at once, unbuffered; a failure there has nowhere to be told.
void write_to_stderr(std::string_view text);
