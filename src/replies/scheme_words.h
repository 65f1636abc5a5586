// The kinds of table by name: as the command line and the CSV give them, and as a heading says
// them.
#pragma once

#include <string_view>

#include "table/open_table.h"

inline std::string_view scheme_name(Scheme scheme) {
    switch (scheme) {
        case Scheme::linear:
            return "linear";
        case Scheme::quadratic:
            return "quadratic";
        case Scheme::double_hash:
            return "double";
        case Scheme::chain:
            break;
    }
    return "chain";
}

inline std::string_view scheme_title(Scheme scheme) {
    switch (scheme) {
        case Scheme::linear:
            return "Linear probing";
        case Scheme::quadratic:
            return "Quadratic probing";
        case Scheme::double_hash:
            return "Double hashing";
        case Scheme::chain:
            break;
    }
    return "Separate chaining";
}
