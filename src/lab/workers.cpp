// Worker processes for a sweep: fork, measure a share, hand the rows back through a pipe.
#include "lab/workers.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <new>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "lab/row_wire.h"

namespace {

// How a worker ends: its exit status.
constexpr int worker_done = 0;
constexpr int worker_out_of_memory = 3;
constexpr int worker_pipe_failed = 4;

bool write_all(int fd, const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// What a frame begins with: the row's index, the length of its bytes, the length of its line.
constexpr std::size_t frame_head = 12;

// A worker's frames are written a batch at a time, once a batch holds this much.
constexpr std::size_t batch_bytes = 16384;

void put_u32(std::string& bytes, std::uint32_t value) {
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The next item to measure, shared by the workers in memory they all map: each takes the next
// one as it finishes the last, so that a worker dealt large tables takes fewer of them. Taken
// from the last item back, the largest tables of a sweep first, so that what is left at the end
// is small. Where no such memory can be had, worker `share` of `jobs` takes every jobs-th item.
class Item_counter {
  public:
    Item_counter() {
        void* memory = ::mmap(nullptr, sizeof(std::atomic<std::uint32_t>), PROT_READ | PROT_WRITE,
                              MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (memory != MAP_FAILED) next_ = new (memory) std::atomic<std::uint32_t>(0);
    }
    ~Item_counter() {
        if (next_ != nullptr) ::munmap(next_, sizeof *next_);
    }
    Item_counter(const Item_counter&) = delete;
    Item_counter& operator=(const Item_counter&) = delete;

    // The index of the next item for worker `share` of `jobs`, which has taken `taken` before;
    // `count` or more when none is left.
    std::size_t next(std::size_t count, unsigned share, unsigned jobs, std::size_t taken) {
        if (next_ == nullptr) return share + taken * jobs;
        const std::uint32_t at = next_->fetch_add(1, std::memory_order_relaxed);
        return at < count ? count - 1 - at : count;
    }

  private:
    static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
    std::atomic<std::uint32_t>* next_ = nullptr;
};

// A worker's whole life: the items it takes, each row framed as its index, the lengths of its
// bytes and of its line, its bytes and its line.
int run_worker(const Experiment& experiment, const std::vector<Sweep_item>& items,
               Item_counter& counter, unsigned share, unsigned jobs, const Line_maker& line_of,
               int fd) {
    try {
        std::string batch;
        for (std::size_t taken = 0;; ++taken) {
            const std::size_t i = counter.next(items.size(), share, jobs, taken);
            if (i >= items.size()) break;
            const Sweep_item& item = items[i];
            const Row row = measure(experiment, item.buckets, item.hash, item.scheme);
            const std::string bytes = row_bytes(row);
            const std::string line = line_of ? line_of(row) : std::string();
            put_u32(batch, static_cast<std::uint32_t>(i));
            put_u32(batch, static_cast<std::uint32_t>(bytes.size()));
            put_u32(batch, static_cast<std::uint32_t>(line.size()));
            batch += bytes;
            batch += line;
            if (batch.size() >= batch_bytes) {
                if (!write_all(fd, batch)) return worker_pipe_failed;
                batch.clear();
            }
        }
        if (!write_all(fd, batch)) return worker_pipe_failed;
    } catch (const std::bad_alloc&) {
        return worker_out_of_memory;
    } catch (const std::length_error&) {
        return worker_out_of_memory;
    }
    return worker_done;
}

struct Worker {
    pid_t pid = -1;
    int fd = -1;
    std::string pending;  // bytes read and not yet a whole frame
    bool waited = false;
    int status = 0;
};

void stop_all(std::vector<Worker>& workers) {
    for (Worker& worker : workers) {
        if (worker.fd >= 0) ::close(worker.fd);
        worker.fd = -1;
        if (worker.pid > 0 && !worker.waited) ::kill(worker.pid, SIGKILL);
    }
    for (Worker& worker : workers) {
        if (worker.pid > 0 && !worker.waited) {
            while (::waitpid(worker.pid, &worker.status, 0) < 0 && errno == EINTR) {
            }
            worker.waited = true;
        }
    }
}

// The whole frames of `worker.pending` put in place; false when one is not a row.
bool take_frames(Worker& worker, std::vector<Row>& rows, std::vector<std::string>& lines,
                 std::vector<bool>& have, std::size_t& received) {
    // The frames are taken from the front and the bytes taken erased once: erasing each frame as
    // it was taken moved the rest of a read's 64 KiB once a frame.
    const std::string_view pending = worker.pending;
    std::size_t at = 0;
    bool whole = true;
    while (pending.size() - at >= frame_head) {
        std::uint32_t index = 0;
        std::uint32_t length = 0;
        std::uint32_t line_length = 0;
        std::memcpy(&index, pending.data() + at, 4);
        std::memcpy(&length, pending.data() + at + 4, 4);
        std::memcpy(&line_length, pending.data() + at + 8, 4);
        const std::uint64_t frame = frame_head + std::uint64_t{length} + line_length;
        if (pending.size() - at < frame) break;
        if (index >= rows.size() || have[index] ||
            !row_from_bytes(pending.substr(at + frame_head, length), rows[index]) ||
            (lines.empty() && line_length != 0)) {
            whole = false;
            break;
        }
        if (!lines.empty()) lines[index] = pending.substr(at + frame_head + length, line_length);
        have[index] = true;
        ++received;
        at += frame;
    }
    worker.pending.erase(0, at);
    return whole;
}

std::string how_it_ended(int status) {
    if (WIFSIGNALED(status)) {
        return std::string("a worker was stopped by ") + ::strsignal(WTERMSIG(status));
    }
    return "a worker ended with status " + std::to_string(WEXITSTATUS(status));
}

}  // namespace

unsigned processors_available() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    const int count = CPU_COUNT(&set);
    return count > 0 ? static_cast<unsigned>(count) : 1;
}

Workers_end measure_items(const Experiment& experiment, const std::vector<Sweep_item>& items,
                          unsigned jobs, const Line_maker& line_of, std::vector<Row>& rows,
                          std::vector<std::string>& lines,
                          const std::function<void(std::size_t)>& progress, std::string& problem) {
    rows.clear();
    lines.clear();
    if (jobs <= 1 || items.size() < 2) {
        rows.reserve(items.size());
        for (const Sweep_item& item : items) {
            rows.push_back(measure(experiment, item.buckets, item.hash, item.scheme));
            if (line_of) lines.push_back(line_of(rows.back()));
            progress(rows.size());
        }
        return Workers_end::done;
    }
    if (jobs > items.size()) jobs = static_cast<unsigned>(items.size());
    Item_counter counter;
    std::vector<Worker> workers(jobs);
    try {
        for (unsigned share = 0; share < jobs; ++share) {
            int ends[2];
            if (::pipe2(ends, O_CLOEXEC) != 0) {
                problem = std::string("a worker's pipe could not be made: ") + std::strerror(errno);
                stop_all(workers);
                return Workers_end::failed;
            }
            const pid_t pid = ::fork();
            if (pid < 0) {
                problem = std::string("a worker could not be started: ") + std::strerror(errno);
                ::close(ends[0]);
                ::close(ends[1]);
                stop_all(workers);
                return Workers_end::failed;
            }
            if (pid == 0) {
                // The worker: its own end of its own pipe, nothing of the others'.
                ::close(ends[0]);
                for (unsigned other = 0; other < share; ++other) ::close(workers[other].fd);
                ::_exit(run_worker(experiment, items, counter, share, jobs, line_of, ends[1]));
            }
            ::close(ends[1]);
            // Room in the pipe for a worker's rows while this process waits for a processor:
            // a worker whose pipe is full waits too. A pipe that cannot grow keeps its size.
            ::fcntl(ends[0], F_SETPIPE_SZ, 1 << 20);
            workers[share].pid = pid;
            workers[share].fd = ends[0];
        }
        // The places for the rows are made once the workers are: memory held before a fork is
        // copied, a page at a time, when written after it.
        rows.assign(items.size(), Row{});
        if (line_of) lines.assign(items.size(), std::string());
        std::vector<bool> have(items.size(), false);
        std::size_t received = 0;
        std::size_t open = jobs;
        std::vector<pollfd> polled;
        char buffer[65536];
        while (open > 0) {
            polled.clear();
            for (const Worker& worker : workers) {
                if (worker.fd >= 0) polled.push_back({worker.fd, POLLIN, 0});
            }
            if (::poll(polled.data(), polled.size(), -1) < 0) {
                if (errno == EINTR) continue;
                problem = std::string("waiting for the workers failed: ") + std::strerror(errno);
                stop_all(workers);
                return Workers_end::failed;
            }
            for (Worker& worker : workers) {
                if (worker.fd < 0) continue;
                const auto at = std::find_if(polled.begin(), polled.end(),
                                             [&](const pollfd& p) { return p.fd == worker.fd; });
                if (at == polled.end() || at->revents == 0) continue;
                const ssize_t n = ::read(worker.fd, buffer, sizeof buffer);
                if (n < 0 && errno == EINTR) continue;
                if (n > 0) {
                    worker.pending.append(buffer, static_cast<std::size_t>(n));
                    const std::size_t before = received;
                    if (!take_frames(worker, rows, lines, have, received)) {
                        problem = "a worker's rows came back damaged";
                        stop_all(workers);
                        return Workers_end::failed;
                    }
                    if (received != before) progress(received);
                    continue;
                }
                // The worker closed its pipe: it has ended, or is ending.
                ::close(worker.fd);
                worker.fd = -1;
                --open;
                while (::waitpid(worker.pid, &worker.status, 0) < 0 && errno == EINTR) {
                }
                worker.waited = true;
                const bool exited = WIFEXITED(worker.status);
                if (exited && WEXITSTATUS(worker.status) == worker_out_of_memory) {
                    stop_all(workers);
                    return Workers_end::host_memory;
                }
                if (!exited || WEXITSTATUS(worker.status) != worker_done ||
                    !worker.pending.empty()) {
                    problem = how_it_ended(worker.status);
                    stop_all(workers);
                    return Workers_end::failed;
                }
            }
        }
        if (received != items.size()) {
            problem = "a worker ended before its rows were all measured";
            return Workers_end::failed;
        }
    } catch (...) {
        stop_all(workers);
        throw;
    }
    return Workers_end::done;
}
