// The list of kinds of table, in the order --help, the completion, the manual and the page's form
// give them: the one place a kind is named and chosen.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "table/kinds/kind.h"

// Every kind, chaining first.
std::span<const Kind* const> all_kinds();

// The kind of `scheme`.
const Kind& kind_of(Scheme scheme);

// The kind a name gives ("chain", "linear", "quadratic", "double", "robinhood"), or null.
const Kind* kind_named(std::string_view name);

// The names as a sentence lists them, the last after `last`: "chain, linear, quadratic, double or
// robinhood".
std::string kind_names(std::string_view last);

// Each kind's record, in its own module.
extern const Kind chaining_kind;
extern const Kind linear_kind;
extern const Kind quadratic_kind;
extern const Kind double_kind;
extern const Kind robin_hood_kind;
