// The temporary file is "<folder>/.<name>.XXXXXX" beside the target, so that the rename stays
// within one file system and is atomic; its path is also kept in a fixed buffer that a signal
// handler can read without allocating.
#include "console/whole_file.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One list serves both the mask that holds these signals off and the loop that installs the
// handler, so the two cannot drift apart.
constexpr int fatal_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

char pending_path[PATH_MAX + 1];
// Set only once pending_path holds a complete path, so a nonzero value means the handler may
// unlink what is there.
volatile std::sig_atomic_t pending = 0;

// Inside the handler the signal is still blocked, so the raised one is delivered on return, now
// with its default action, and the exit status shows the signal.
extern "C" void remove_and_die(int signal) {
    if (pending != 0) ::unlink(pending_path);
    std::signal(signal, SIG_DFL);
    ::raise(signal);
}

void forget_pending() { pending = 0; }

std::string resolved(const std::string& name) {
    // A link is followed, so that the link stays and the file it names is replaced.
    char real[PATH_MAX];
    // realpath fails for a name that does not exist yet; the name is then used as given.
    if (::realpath(name.c_str(), real) != nullptr) return real;
    return name;
}

}  // namespace

bool open_whole_file(Whole_file& file, const std::string& name, bool remove_on_signal) {
    file.target = resolved(name);
    const std::size_t slash = file.target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : file.target.substr(0, slash + 1);
    const std::string base =
        slash == std::string::npos ? file.target : file.target.substr(slash + 1);
    // For a new "out/a.txt" this gives "out/.a.txt.XXXXXX"; with no slash the folder is empty and
    // the file lands in the current directory.
    std::string pattern = folder + "." + base + ".XXXXXX";
    // A pattern of exactly PATH_MAX bytes still fits pending_path, whose extra byte takes the
    // terminator.
    if (remove_on_signal && pattern.size() > PATH_MAX) {
        errno = ENAMETOOLONG;
        return false;
    }
    sigset_t fatal;
    sigset_t before;
    sigemptyset(&fatal);
    for (const int signal : fatal_signals) sigaddset(&fatal, signal);
    if (remove_on_signal) ::sigprocmask(SIG_BLOCK, &fatal, &before);
    // mkstemp writes the name it chose over the X's, so from here on pattern is the real path.
    file.fd = ::mkstemp(pattern.data());
    if (file.fd >= 0 && remove_on_signal) {
        std::memcpy(pending_path, pattern.c_str(), pattern.size() + 1);
        pending = 1;
        struct sigaction action {};
        action.sa_handler = remove_and_die;
        action.sa_mask = fatal;
        for (const int signal : fatal_signals) ::sigaction(signal, &action, nullptr);
        std::signal(SIGXFSZ, SIG_IGN);
    }
    if (remove_on_signal) {
        // Restoring the mask must not disturb the errno that mkstemp may have left for the caller.
        const int error = errno;
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        errno = error;
    }
    if (file.fd < 0) return false;
    file.temporary = pattern;
    ::fcntl(file.fd, F_SETFD, FD_CLOEXEC);
    struct stat old {};
    mode_t mode;
    if (::stat(file.target.c_str(), &old) == 0) {
        // Keeps the permission, set-id and sticky bits and drops the file type.
        mode = old.st_mode & 07777;
    } else {
        // The umask can only be read by setting it, so it is put back at once; a mask of 022 gives
        // mode 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(file.fd, mode) != 0) {
        abandon_whole_file(file);
        return false;
    }
    return true;
}

// A write may take only part of the text, so the loop goes on from where it stopped. On failure
// the temporary file stays open, for the caller to abandon.
bool write_to_whole_file(Whole_file& file, std::string_view text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t written = ::write(file.fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        // Without this a write that takes nothing would loop forever; errno is set because write
        // itself reported no error.
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

bool commit_whole_file(Whole_file& file) {
    // EINVAL and EROFS mean that the file does not support syncing, which is no reason to give up.
    if (::fsync(file.fd) != 0 && errno != EINVAL && errno != EROFS) {
        abandon_whole_file(file);
        return false;
    }
    const int fd = file.fd;
    // Cleared before the close, so that abandon_whole_file cannot close the same descriptor number
    // twice.
    file.fd = -1;
    if (::close(fd) != 0 || ::rename(file.temporary.c_str(), file.target.c_str()) != 0) {
        abandon_whole_file(file);
        return false;
    }
    // Forgotten only after the rename: a signal in between merely unlinks a name that is gone.
    if (pending != 0 && file.temporary == pending_path) forget_pending();
    file.temporary.clear();
    return true;
}

void abandon_whole_file(Whole_file& file) {
    const int error = errno;
    if (file.fd >= 0) ::close(file.fd);
    file.fd = -1;
    if (!file.temporary.empty()) ::unlink(file.temporary.c_str());
    // Another file's recorded path is left alone.
    if (pending != 0 && file.temporary == pending_path) forget_pending();
    file.temporary.clear();
    errno = error;
}

bool same_file(const std::string& a, const std::string& b) {
    const auto status_of = [](const std::string& name, struct stat& status) {
        return (name == "-" ? ::fstat(0, &status) : ::stat(name.c_str(), &status)) == 0;
    };
    struct stat first {};
    struct stat second {};
    // Inode numbers are unique only within one device, so both must match.
    return status_of(a, first) && status_of(b, second) && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

bool file_exists(const std::string& name) {
    struct stat status {};
    return ::stat(name.c_str(), &status) == 0;
}
