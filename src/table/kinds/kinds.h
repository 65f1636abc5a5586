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

// The kind a name gives (such as "chain" or "linear"), or null.
const Kind* kind_named(std::string_view name);

// The names as a sentence lists them, the last after `last`: "chain, linear, ... or quadratic".
std::string kind_names(std::string_view last);

// The kind a table is without one named, in its own module (chaining.cpp).
extern const Kind chaining_kind;
