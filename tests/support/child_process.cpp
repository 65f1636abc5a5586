/*
 * Runs the built program through posix_spawn and gathers its output and status. Input and output
 * pass through temporary files rather than pipes, so the parent can wait first and read afterwards
 * without a full pipe blocking the child. The shell helpers stand apart from this and go through
 * popen.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <stdexcept>

extern char** environ;

namespace {

std::FILE* file_holding(std::string_view bytes) {
    std::FILE* file = std::tmpfile();
    if (file == nullptr) throw std::runtime_error("no temporary file");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    // The child reads the descriptor, not this FILE: the bytes must leave stdio's buffer, and the
    // offset it shares must be back at 0, or it would meet the end of the file at once.
    std::fflush(file);
    std::rewind(file);
    return file;
}

std::string contents_of(std::FILE* file) {
    std::string text;
    // The child's writes moved the offset shared with this file to its end.
    std::rewind(file);
    char block[4096];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
    return text;
}

}  // namespace

int status_of(int wait_status) {
    if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
    // A child ended by SIGKILL, signal 9, gives 137.
    return 128 + WTERMSIG(wait_status);
}

int start_program(int in, int out, int err, const std::vector<std::string>& args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in, 0);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, err, 2);
    // The child gets SIGPIPE's default action and no blocked signals, whatever the test set for
    // itself: a test that ignores SIGPIPE must not change how the program meets a closed pipe.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    // SIGPIPE joins the set only after the empty set has been stored as the mask, so one variable
    // serves both attributes.
    sigaddset(&signals, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char program[] = HASHCHAIN_PROGRAM;
    // argv needs writable char pointers, so the arguments are copied. The pointers lead into these
    // strings, which must stay unchanged until the spawn returns.
    std::vector<std::string> texts(args);
    std::vector<char*> argv{program};
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    pid_t child;
    const int failed = posix_spawn(&child, program, &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) throw std::runtime_error("cannot start " HASHCHAIN_PROGRAM);
    return child;
}

namespace {

Run_result run(const std::vector<std::string>& args, std::string_view input,
               const char* stdout_path) {
    std::FILE* in = file_holding(input);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    // Opened without O_CREAT, so the path has to exist already.
    const int out_fd = stdout_path != nullptr ? ::open(stdout_path, O_WRONLY) : fileno(out);
    const pid_t child = start_program(fileno(in), out_fd, fileno(err), args);
    if (stdout_path != nullptr) ::close(out_fd);
    int wait_status = 0;
    // The files are read only after this wait, when the child has finished writing.
    waitpid(child, &wait_status, 0);

    Run_result result{status_of(wait_status), contents_of(out), contents_of(err)};
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
    return result;
}

}  // namespace

Run_result run_program(std::string_view input, const char* stdout_path) {
    return run({}, input, stdout_path);
}

Run_result run_with_args(const std::vector<std::string>& args, std::string_view input) {
    return run(args, input, nullptr);
}

std::string shell_output(const std::string& command) {
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    // A pipe that cannot be opened gives the same empty text as a command that prints nothing.
    if (pipe == nullptr) return text;
    char block[4096];
    for (std::size_t got; (got = fread(block, 1, sizeof block, pipe)) > 0;) text.append(block, got);
    pclose(pipe);
    return text;
}

std::string shell_quoted(const std::string& text) {
    std::string quoted = "'";
    // A quote cannot be escaped inside single quotes, so the string is closed, an escaped quote
    // added and a new string opened: it's becomes 'it'\''s'.
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
