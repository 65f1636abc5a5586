// Waiting for a descriptor that is not ready.
#pragma once

// Waits until `fd` is ready for `events` (POLLIN or POLLOUT); false when waiting itself failed.
bool wait_ready(int fd, short events);
