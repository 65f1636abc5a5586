// Where the file system can make a file with no name (O_TMPFILE), the text is written to one in
// the target's folder and given a name only once it is whole and flushed: a new file is linked in
// at its name; an old one is replaced by linking the new file in beside it and renaming it over,
// signals held off between the two. No signal during the write can leave a second file behind.
//
// Elsewhere the temporary file is "<folder>/.<name>.XXXXXX" beside the target, so that the
// rename stays within one file system and is atomic. It exists only while the text is written:
// the caller has the whole text in hand before anything is created. Its path is also kept in a
// fixed buffer that a signal handler can read without allocating.
#include "console/named_output.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int fatal_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

char pending_path[PATH_MAX + 1];
volatile std::sig_atomic_t pending = 0;

extern "C" void remove_and_die(int signal) {
    if (pending != 0) ::unlink(pending_path);
    std::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Whether descriptor `fd` is open on the file `status` describes.
bool open_on(int fd, const struct stat& status) {
    struct stat open {};
    return ::fstat(fd, &open) == 0 && open.st_dev == status.st_dev && open.st_ino == status.st_ino;
}

// The folder a path's last part is in: "." for a bare name.
std::string folder_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Where a chain of symbolic links starting at `path` ends, when what it ends at does not exist.
bool follow_links(std::string path, std::string& end) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 && errno != ENOENT) return false;
        if (!S_ISLNK(status.st_mode)) {
            end = path;
            return true;
        }
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
        if (length < 0) return false;
        if (static_cast<std::size_t>(length) == sizeof target) {
            errno = ENAMETOOLONG;
            return false;
        }
        const std::string next(target, static_cast<std::size_t>(length));
        path = next[0] == '/' ? next : folder_of(path) + "/" + next;
    }
    errno = ELOOP;
    return false;
}

// A file can be made in the folder of `path`, and renamed there.
bool folder_takes_files(const std::string& path) {
    return ::faccessat(AT_FDCWD, folder_of(path).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool write_all(int fd, std::string_view text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd ready{fd, POLLOUT, 0};
            if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
        }
        if (written < 0) return false;
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Opens a device, a FIFO or a terminal as it is, without creating or truncating anything.
bool write_in_place(const Output_place& place, std::string_view text, bool wait_for_reader) {
    const bool at_once = place.fifo && !wait_for_reader;
    int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | (at_once ? O_NONBLOCK : 0);
    int fd;
    do {
        fd = ::open(place.path.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    if (at_once) {
        flags = ::fcntl(fd, F_GETFL);
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    const bool written = write_all(fd, text);
    const int error = errno;
    if (::close(fd) != 0 && written && errno != EINTR) return false;
    errno = error;
    return written;
}

void forget(const std::string& temporary) {
    if (pending != 0 && temporary == pending_path) pending = 0;
}

// Closes and removes the temporary file, keeping errno.
void abandon(int fd, const std::string& temporary) {
    const int error = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    forget(temporary);
    errno = error;
}

// Makes the temporary file beside `place.path`, guarded by the signal handlers when asked.
int make_temporary(const Output_place& place, std::string& pattern, bool remove_on_signal) {
    const std::size_t slash = place.path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : place.path.substr(0, slash + 1);
    pattern = folder + "." + place.path.substr(slash + 1) + ".XXXXXX";
    if (remove_on_signal && pattern.size() > PATH_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
    sigset_t fatal;
    sigset_t before;
    sigemptyset(&fatal);
    for (const int signal : fatal_signals) sigaddset(&fatal, signal);
    if (remove_on_signal) ::sigprocmask(SIG_BLOCK, &fatal, &before);
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0 && remove_on_signal) {
        std::memcpy(pending_path, pattern.c_str(), pattern.size() + 1);
        pending = 1;
        struct sigaction action {};
        action.sa_handler = remove_and_die;
        action.sa_mask = fatal;
        for (const int signal : fatal_signals) ::sigaction(signal, &action, nullptr);
    }
    if (remove_on_signal) {
        const int error = errno;
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        errno = error;
    }
    return fd;
}

// The mode the old file had, or the one a new file gets.
mode_t mode_for(const Output_place& place) {
    struct stat old {};
    if (place.kind == Output_place::replaced && ::stat(place.path.c_str(), &old) == 0) {
        return old.st_mode & 07777;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Gives the whole, flushed file with no name open on `fd` the name `place.path`. A new file is
// linked in at its name; an old one is replaced by a link beside it renamed over it, with the
// fatal signals held off between the two, so that none can leave the link behind.
bool name_unnamed(int fd, const Output_place& place) {
    const std::string open_file = "/proc/self/fd/" + std::to_string(fd);
    if (place.kind == Output_place::created &&
        ::linkat(AT_FDCWD, open_file.c_str(), AT_FDCWD, place.path.c_str(), AT_SYMLINK_FOLLOW) ==
            0) {
        return true;
    }
    if (place.kind == Output_place::created && errno != EEXIST) return false;
    const std::size_t slash = place.path.find_last_of('/');
    const std::string start = place.path.substr(0, slash + 1) + "." + place.path.substr(slash + 1);
    sigset_t fatal;
    sigset_t before;
    sigemptyset(&fatal);
    for (const int signal : fatal_signals) sigaddset(&fatal, signal);
    ::sigprocmask(SIG_BLOCK, &fatal, &before);
    bool named = false;
    int error = EEXIST;
    for (unsigned attempt = 0; attempt < 100 && !named && error == EEXIST; ++attempt) {
        const std::string beside = start + "." + std::to_string(::getpid()) + "." +
                                   std::to_string(static_cast<unsigned long>(::time(nullptr))) +
                                   "." + std::to_string(attempt);
        if (::linkat(AT_FDCWD, open_file.c_str(), AT_FDCWD, beside.c_str(), AT_SYMLINK_FOLLOW) !=
            0) {
            error = errno;
            continue;
        }
        named = ::rename(beside.c_str(), place.path.c_str()) == 0;
        error = errno;
        if (!named) ::unlink(beside.c_str());
        break;
    }
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    return named;
}

// A file with no name in the target's folder, written whole and flushed, then named. Returns -1
// when no such file can be made here (the file system, or no /proc to name it through), for the
// caller to write a named temporary file instead; else whether the write succeeded.
int write_unnamed(const Output_place& place, std::string_view text) {
    const int fd = ::open(folder_of(place.path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    if (::fchmod(fd, mode_for(place)) != 0 || !write_all(fd, text) ||
        (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return 0;
    }
    const bool named = name_unnamed(fd, place);
    const int error = errno;
    ::close(fd);
    errno = error;
    // Without /proc the file cannot be named through its descriptor.
    if (!named && error == ENOENT) return -1;
    return named ? 1 : 0;
}

// A regular file, or none yet: a file written whole, then given the target's name.
bool write_by_rename(const Output_place& place, std::string_view text, bool remove_on_signal) {
    if (const int unnamed = write_unnamed(place, text); unnamed >= 0) return unnamed == 1;
    std::string temporary;
    const int fd = make_temporary(place, temporary, remove_on_signal);
    if (fd < 0) return false;
    if (::fchmod(fd, mode_for(place)) != 0 || !write_all(fd, text) ||
        (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)) {
        abandon(fd, temporary);
        return false;
    }
    if (::close(fd) != 0 || ::rename(temporary.c_str(), place.path.c_str()) != 0) {
        abandon(-1, temporary);
        return false;
    }
    forget(temporary);
    return true;
}

}  // namespace

bool find_output_place(const std::string& name, Output_place& place) {
    place = {};
    if (name.empty()) {
        errno = ENOENT;
        return false;
    }
    struct stat status {};
    if (::stat(name.c_str(), &status) == 0) {
        if (open_on(1, status)) {
            place.kind = Output_place::standard_output;
        } else if (open_on(2, status)) {
            place.kind = Output_place::standard_error;
        } else if (S_ISDIR(status.st_mode)) {
            errno = EISDIR;
            return false;
        } else if (S_ISSOCK(status.st_mode)) {
            // A socket cannot be opened as a file; said now, as a shell's redirection says it.
            errno = ENXIO;
            return false;
        } else if (!S_ISREG(status.st_mode)) {
            place.kind = Output_place::in_place;
            place.path = name;
            place.fifo = S_ISFIFO(status.st_mode);
        } else {
            char real[PATH_MAX];
            if (::realpath(name.c_str(), real) == nullptr) return false;
            place.kind = Output_place::replaced;
            place.path = real;
            return folder_takes_files(place.path);
        }
        return true;
    }
    if (errno != ENOENT) return false;
    place.kind = Output_place::created;
    return follow_links(name, place.path) && folder_takes_files(place.path);
}

bool write_output(const Output_place& place, std::string_view text, Write_rules rules) {
    switch (place.kind) {
        case Output_place::standard_output:
            return write_all(1, text);
        case Output_place::standard_error:
            return write_all(2, text);
        case Output_place::in_place:
            return write_in_place(place, text, rules.wait_for_reader);
        case Output_place::replaced:
        case Output_place::created:
            break;
    }
    return write_by_rename(place, text, rules.remove_on_signal);
}

bool same_file(const std::string& a, const std::string& b) {
    const auto status_of = [](const std::string& name, struct stat& status) {
        return (name == "-" ? ::fstat(0, &status) : ::stat(name.c_str(), &status)) == 0;
    };
    struct stat first {};
    struct stat second {};
    return status_of(a, first) && status_of(b, second) && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

bool file_exists(const std::string& name) {
    struct stat status {};
    return ::stat(name.c_str(), &status) == 0;
}
