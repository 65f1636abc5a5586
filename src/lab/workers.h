// A sweep's rows measured by worker processes, one process for each share of the bucket counts,
// so that a sweep runs on every processor the program may use. Each worker is a copy of this
// process made after the word lists were read (fork): they share the lists, read only, and each
// has its own data space and heap. A worker hands its rows back as bytes through a pipe; the
// rows are put in the sweep's order, so that the reports are byte for byte those of one process.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lab/experiment.h"

// One row of a sweep to measure.
struct Sweep_item {
    Scheme scheme;
    Hash hash;
    std::uint16_t buckets;
};

// The processors this process may run on (its affinity), at least 1.
unsigned processors_available();

enum class Workers_end : std::uint8_t {
    done,
    host_memory,  // a worker ran out of the host's memory, as the run in one process would
    failed,       // a worker stopped otherwise: `problem` says how
};

// A row's line of the report, made where the row is measured, so that the workers make the
// lines too; empty when the report is made of all the rows at once.
using Line_maker = std::function<std::string(const Row&)>;

// Measures every item, in order, into `rows` (and each row's line into `lines`, when `line_of`
// is given): in this process when `jobs` is 1, else over `jobs` workers (at most one an item),
// each worker taking the next item left as it finishes one, the last items first (the largest
// tables of a sweep). `progress` is told how many rows are in. When a worker fails, the
// others are stopped and every worker is waited for before this returns, so that none is left
// running.
Workers_end measure_items(const Experiment& experiment, const std::vector<Sweep_item>& items,
                          unsigned jobs, const Line_maker& line_of, std::vector<Row>& rows,
                          std::vector<std::string>& lines,
                          const std::function<void(std::size_t)>& progress, std::string& problem);
