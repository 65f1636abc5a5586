// The kinds of table by name: as the command line and the CSV give them, and as a heading says
// them.
#pragma once

#include <string>
#include <string_view>

#include "table/kinds/kinds.h"
#include "table/table_rules.h"

inline std::string_view scheme_name(Scheme scheme) { return kind_of(scheme).name; }

inline std::string_view scheme_title(Scheme scheme) { return kind_of(scheme).title; }

// A hash as a title names it: "byte sum", "FNV-1a", "k mod m".
inline std::string_view hash_title(Hash hash) {
    return hash == Hash::sum ? "byte sum" : hash == Hash::fnv1a ? "FNV-1a" : "k mod m";
}

// The rules a table of `scheme` keeps where they are not its own, as the command line names them,
// each after ", ": ", no-mtf", ", insert tail", ", quadratic 1,3", ", step prime", ", delete
// shift"; empty under
// the table's own. Said after the kind wherever a table is named, and read back from a saved
// history's size line.
inline std::string rules_named(Scheme scheme, const Table_rules& rules) {
    const Kind& kind = kind_of(scheme);
    std::string named;
    if (kind.chain_rules && !rules.chain.move_to_front) named += ", no-mtf";
    if (kind.chain_rules && rules.chain.at_tail) named += ", insert tail";
    if (kind.probe_constants && rules.probes.constants) {
        named += ", quadratic " + std::to_string(rules.probes.c1) + "," +
                 std::to_string(rules.probes.c2);
    }
    if (kind.prime_step && rules.probes.prime_step) named += ", step prime";
    if (kind.shift_rule && rules.probes.shift_delete) named += ", delete shift";
    if (rules.grow > 0) named += ", grow " + load_named(rules.grow);
    if (rules.incremental > 0) named += ", incremental " + std::to_string(rules.incremental);
    return named;
}

// The same as a title says them, after the kind, short enough for a narrow screen's title:
// ", no-mtf", ", insert tail", " c1=1 c2=3" (after "quadratic"), ", prime step"; empty under the
// table's own.
inline std::string rules_title(Scheme scheme, const Table_rules& rules) {
    const Kind& kind = kind_of(scheme);
    std::string title;
    if (kind.chain_rules && !rules.chain.move_to_front) title += ", no-mtf";
    if (kind.chain_rules && rules.chain.at_tail) title += ", insert tail";
    if (kind.probe_constants && rules.probes.constants) {
        title +=
            " c1=" + std::to_string(rules.probes.c1) + " c2=" + std::to_string(rules.probes.c2);
    }
    if (kind.prime_step && rules.probes.prime_step) title += ", prime step";
    if (kind.shift_rule && rules.probes.shift_delete) title += ", shift";
    if (rules.grow > 0) title += ", grows past " + load_named(rules.grow);
    if (rules.incremental > 0) title += " by " + std::to_string(rules.incremental);
    return title;
}
