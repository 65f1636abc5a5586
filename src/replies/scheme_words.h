// The kinds of table by name: as the command line and the CSV give them, and as a heading says
// them.
#pragma once

#include <string>
#include <string_view>

#include "table/open_table.h"
#include "table/table_rules.h"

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

// A hash as a title names it: "byte sum", "FNV-1a", "k mod m".
inline std::string_view hash_title(Hash hash) {
    return hash == Hash::sum ? "byte sum" : hash == Hash::fnv1a ? "FNV-1a" : "k mod m";
}

// The rules a table of `scheme` keeps where they are not its own, as the command line names them,
// each after ", ": ", no-mtf", ", insert tail", ", quadratic 1,3", ", step prime"; empty under
// the table's own. Said after the kind wherever a table is named, and read back from a saved
// history's size line.
inline std::string rules_named(Scheme scheme, const Table_rules& rules) {
    std::string named;
    if (scheme == Scheme::chain && !rules.chain.move_to_front) named += ", no-mtf";
    if (scheme == Scheme::chain && rules.chain.at_tail) named += ", insert tail";
    if (scheme == Scheme::quadratic && rules.probes.constants) {
        named += ", quadratic " + std::to_string(rules.probes.c1) + "," +
                 std::to_string(rules.probes.c2);
    }
    if (scheme == Scheme::double_hash && rules.probes.prime_step) named += ", step prime";
    if (rules.grow > 0) named += ", grow " + load_named(rules.grow);
    if (rules.incremental > 0) named += ", incremental " + std::to_string(rules.incremental);
    return named;
}

// The same as a title says them, after the kind, short enough for a narrow screen's title:
// ", no-mtf", ", insert tail", " c1=1 c2=3" (after "quadratic"), ", prime step"; empty under the
// table's own.
inline std::string rules_title(Scheme scheme, const Table_rules& rules) {
    std::string title;
    if (scheme == Scheme::chain && !rules.chain.move_to_front) title += ", no-mtf";
    if (scheme == Scheme::chain && rules.chain.at_tail) title += ", insert tail";
    if (scheme == Scheme::quadratic && rules.probes.constants) {
        title +=
            " c1=" + std::to_string(rules.probes.c1) + " c2=" + std::to_string(rules.probes.c2);
    }
    if (scheme == Scheme::double_hash && rules.probes.prime_step) title += ", prime step";
    if (rules.grow > 0) title += ", grows past " + load_named(rules.grow);
    if (rules.incremental > 0) title += " by " + std::to_string(rules.incremental);
    return title;
}
