#include "support/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <stdexcept>

extern char** environ;

namespace {

std::FILE* file_holding(std::string_view bytes) {
    std::FILE* file = std::tmpfile();
    if (file == nullptr) throw std::runtime_error("no temporary file");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fflush(file);
    std::rewind(file);
    return file;
}

std::string contents_of(std::FILE* file) {
    std::string text;
    std::rewind(file);
    char block[4096];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
    return text;
}

}  // namespace

int status_of(int wait_status) {
    if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
    return 128 + WTERMSIG(wait_status);
}

Run_result run_program(std::string_view input, const char* stdout_path) {
    std::FILE* in = file_holding(input);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fileno(in), 0);
    if (stdout_path != nullptr) {
        posix_spawn_file_actions_addopen(&actions, 1, stdout_path, O_WRONLY, 0);
    } else {
        posix_spawn_file_actions_adddup2(&actions, fileno(out), 1);
    }
    posix_spawn_file_actions_adddup2(&actions, fileno(err), 2);

    char program[] = HASHCHAIN_PROGRAM;
    char* argv[] = {program, nullptr};
    pid_t child;
    if (posix_spawn(&child, program, &actions, nullptr, argv, environ) != 0) {
        throw std::runtime_error("cannot start " HASHCHAIN_PROGRAM);
    }
    posix_spawn_file_actions_destroy(&actions);
    int wait_status = 0;
    waitpid(child, &wait_status, 0);

    Run_result result{status_of(wait_status), contents_of(out), contents_of(err)};
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
    return result;
}
