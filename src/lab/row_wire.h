// A row of a sweep as bytes, so that a worker process can hand the rows it measured to the one
// that reports them: every field, in the order Row declares them.
#pragma once

#include <string>
#include <string_view>

#include "lab/experiment.h"

std::string row_bytes(const Row& row);

// The row that row_bytes wrote; false when `bytes` is not one, cut short or with more after it.
bool row_from_bytes(std::string_view bytes, Row& row);
