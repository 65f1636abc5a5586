// Storage of the emulated data space; heap.cpp lays out and resets its contents.
#include "table/data_space.h"

std::uint8_t data_space[space_size + space_padding];
