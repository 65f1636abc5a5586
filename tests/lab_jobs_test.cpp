// The lab over worker processes (--jobs N): the same reports, byte for byte, for every number of
// workers; and a worker that fails ends the run as the run in one process ends, with no process
// left behind.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/temp_folder.h"

namespace {

using Args = std::vector<std::string>;
const std::string data = HASHCHAIN_TEST_DATA;

std::string words_file(const Temp_folder& folder, std::uint32_t count) {
    const std::string path = folder / "words.txt";
    std::ofstream file(path, std::ios::binary);
    std::string line;
    for (std::uint32_t i = 0; i < count; ++i) {
        line.clear();
        for (std::uint32_t n = i * 2654435761u; line.size() < 7; n /= 26) {
            line += static_cast<char>('a' + n % 26);
        }
        file << line << '\n';
    }
    return path;
}

// What `command` writes, run by bash with standard input from /dev/null; its exit status.
std::string shell_output(const std::string& command, int& status) {
    FILE* pipe = popen(("exec </dev/null; " + command).c_str(), "r");
    std::string out;
    char buffer[4096];
    while (pipe != nullptr) {
        const std::size_t n = fread(buffer, 1, sizeof buffer, pipe);
        if (n == 0) break;
        out.append(buffer, n);
    }
    const int wait_status = pipe != nullptr ? pclose(pipe) : -1;
    status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    return out;
}

// What a file under /proc holds, or "" once its process has gone (a stream would throw when the
// process ends between opening and reading).
std::string proc_file(const std::string& path) {
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return text;
    char block[4096];
    ssize_t got;
    while ((got = ::read(fd, block, sizeof block)) > 0) {
        text.append(block, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return got < 0 ? std::string() : text;
}

// The processes whose command line names `marker`: the run's own, while it runs.
std::vector<pid_t> processes_naming(const std::string& marker) {
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return found;
    while (const dirent* entry = readdir(proc)) {
        const std::string name = entry->d_name;
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        if (proc_file("/proc/" + name + "/cmdline").find(marker) != std::string::npos) {
            found.push_back(std::stoi(name));
        }
    }
    closedir(proc);
    return found;
}

// The parent of process `pid`, or 0 once it has gone. The name in /proc/PID/stat is in parentheses
// and may hold spaces, so the fields are counted from its closing one.
pid_t parent_of(pid_t pid) {
    const std::string line = proc_file("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t name_end = line.rfind(')');
    if (name_end == std::string::npos) return 0;
    char state = 0;
    int parent = 0;
    if (std::sscanf(line.c_str() + name_end + 1, " %c %d", &state, &parent) != 2) return 0;
    return static_cast<pid_t>(parent);
}

TEST(Lab_jobs, EveryNumberOfWorkersGivesTheSameReports) {
    const std::string words = data + "/words.txt";
    const std::string queries = data + "/queries.txt";
    const std::vector<Args> runs = {
        {"--buckets", "1..300"},
        {"--buckets", "1..300", "--csv"},
        {"--buckets", "1,2,3,50..90,1000", "--wide", "--hash", "sum,fnv1a"},
        {"--scheme", "chain,linear,quadratic,double", "--buckets", "400..520", "--csv"},
        {"--buckets", "5..200", "--svg", "-"},
        {"--plot", "load", "--scheme", "chain,double", "--svg", "-"},
        {"--queries", queries, "--buckets", "10..80", "--csv"},
        {"--misses", queries, "--keys", "200", "--buckets", "1..120"},
        {"--shuffle", "7", "--no-mtf", "--queries", queries, "--buckets", "3..60"},
        {"--shuffle", "7", "--hash", "sum,fnv1a", "--queries", queries, "--buckets", "3..60",
         "--csv"},
        {"--buckets", "30607"},
    };
    for (const Args& options : runs) {
        Args serial = {"lab", "--jobs", "1"};
        serial.insert(serial.end(), options.begin(), options.end());
        serial.push_back(words);
        const Run_result one = run_with_args(serial);
        ASSERT_EQ(one.status, 0) << one.err;
        // Two workers, three, and by default one for each processor the lab may run on.
        for (const std::string& jobs : {std::string("2"), std::string("3"), std::string()}) {
            Args shared = serial;
            if (jobs.empty()) {
                shared.erase(shared.begin() + 1, shared.begin() + 3);
            } else {
                shared[2] = jobs;
            }
            const Run_result run = run_with_args(shared);
            EXPECT_EQ(run.status, 0) << jobs;
            EXPECT_EQ(run.err, one.err) << jobs;
            EXPECT_TRUE(run.out == one.out) << "--jobs " << (jobs.empty() ? "(default)" : jobs)
                                            << " " << options[0] << " " << options[1];
        }
    }
}

// A worker of a run of `args`, once one is seen: a process naming `words` whose parent also
// names it; 0 when none was seen. `act` is done to it while the run goes on; the run's result is
// put in `run` once it has ended.
pid_t act_on_a_worker(const Args& args, const std::string& words, Run_result& run,
                      const std::function<void(pid_t)>& act) {
    pid_t worker = 0;
    std::thread running([&] { run = run_with_args(args); });
    // Joined however the search below ends, so that no failure in it ends the whole test run.
    struct Joined {
        std::thread& thread;
        ~Joined() { thread.join(); }
    } joined{running};
    for (int tries = 0; tries < 2000 && worker == 0; ++tries) {
        const std::vector<pid_t> named = processes_naming(words);
        for (const pid_t pid : named) {
            if (std::find(named.begin(), named.end(), parent_of(pid)) != named.end()) {
                worker = pid;
            }
        }
        if (worker == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (worker != 0) act(worker);
    return worker;
}

// Queries fill real tables, twice a count: a sweep long enough to find a worker in.
Args long_sweep(const std::string& words) {
    return {"lab", "--jobs", "2", "--buckets", "1..30607", "--queries", words, "--csv", words};
}

TEST(Lab_jobs, AWorkerStoppedEndsTheRunAndLeavesNoProcess) {
    Temp_folder folder;
    const std::string words = words_file(folder, 60000);
    Run_result run;
    const pid_t worker =
        act_on_a_worker(long_sweep(words), words, run, [](pid_t pid) { kill(pid, SIGKILL); });
    ASSERT_NE(worker, 0) << "no worker was seen";
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.err, "hashchain: lab: a worker was stopped by Killed; nothing was written\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(processes_naming(words), std::vector<pid_t>{});
}

// A worker that runs out of the host's memory, the run itself having all it needs: the address
// space of the worker alone is limited once it runs, below what it holds, and the C library is
// told to give back what is freed and take each block of 4 KiB or more from the system again, so
// that the worker's next row asks the system for memory and is refused. The run ends as a run in
// one process ends when the host's memory runs out.
TEST(Lab_jobs, AWorkerOutOfTheHostsMemoryEndsTheRunAsInOneProcess) {
#if defined(HASHCHAIN_SANITIZED)
    GTEST_SKIP() << "a sanitized program's allocator ends the program when memory runs out";
#endif
    Temp_folder folder;
    const std::string words = words_file(folder, 60000);
    ASSERT_EQ(setenv("GLIBC_TUNABLES",
                     "glibc.malloc.mmap_threshold=4096:glibc.malloc.top_pad=0:"
                     "glibc.malloc.trim_threshold=4096",
                     1),
              0);
    Run_result run;
    int limited = -1;
    const pid_t worker = act_on_a_worker(long_sweep(words), words, run, [&](pid_t pid) {
        const rlimit limit = {1 << 20, RLIM_INFINITY};
        limited = prlimit(pid, RLIMIT_AS, &limit, nullptr);
    });
    unsetenv("GLIBC_TUNABLES");
    ASSERT_NE(worker, 0) << "no worker was seen";
    ASSERT_EQ(limited, 0) << "the worker's address space could not be limited";
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.err,
              "hashchain: lab: this computer's memory ran out while holding the word lists; "
              "nothing was written\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(processes_naming(words), std::vector<pid_t>{});
}

// A report that cannot be written, or a host too small for the word lists, ends the run with the
// run in one process's message and status, whatever the workers.
TEST(Lab_jobs, AFailureEndsTheRunAsInOneProcess) {
    Temp_folder folder;
    const std::string words = words_file(folder, 3000);
    Temp_folder large_folder;
    const std::string many = words_file(large_folder, 2'000'000);
    const struct {
        std::string limits;
        std::string words;
        std::string said;
        int status;
    } cases[] = {
        {"exec 3>&1 >/dev/full", words,
         "hashchain: writing the output failed: No space left on device\n", 1},
        {"exec 3>&1; ulimit -v 40000", many,
         "hashchain: lab: this computer's memory ran out while holding the word lists; nothing "
         "was written\n",
         2},
    };
#if defined(HASHCHAIN_SANITIZED)
    // A sanitized program cannot start under a limit of its address space.
    const bool limits_memory = false;
#else
    const bool limits_memory = true;
#endif
    for (const auto& c : cases) {
        if (!limits_memory && c.limits.find("ulimit") != std::string::npos) continue;
        for (const char* jobs : {"1", "2"}) {
            int status = 0;
            const std::string said = shell_output(
                c.limits + "; exec \"" + std::string(HASHCHAIN_PROGRAM) + "\" lab --jobs " + jobs +
                    " --buckets 1..3000 " + c.words + " 2>&3",
                status);
            EXPECT_EQ(said, c.said) << c.limits << ", --jobs " << jobs;
            EXPECT_EQ(status, c.status) << c.limits << ", --jobs " << jobs;
            EXPECT_EQ(processes_naming(c.words), std::vector<pid_t>{}) << c.limits;
        }
    }
}

}  // namespace
