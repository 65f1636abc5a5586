// The list of kinds: a new kind is its module and a line here.
#include "table/kinds/kinds.h"

#include <array>

// Each kind's record, in its own module.
extern const Kind linear_kind;
extern const Kind quadratic_kind;
extern const Kind double_kind;
extern const Kind robin_hood_kind;

namespace {

// In the order of Scheme's values.
const std::array<const Kind*, 5> kinds{&chaining_kind, &linear_kind, &quadratic_kind, &double_kind,
                                       &robin_hood_kind};

}  // namespace

std::span<const Kind* const> all_kinds() { return kinds; }

const Kind& kind_of(Scheme scheme) {
    const auto index = static_cast<std::size_t>(scheme);
    return index < kinds.size() ? *kinds[index] : chaining_kind;
}

const Kind* kind_named(std::string_view name) {
    for (const Kind* kind : kinds) {
        if (kind->name == name) return kind;
    }
    return nullptr;
}

std::string kind_names(std::string_view last) {
    std::string names;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (i > 0) names += i + 1 == kinds.size() ? " " + std::string(last) + " " : ", ";
        names += kinds[i]->name;
    }
    return names;
}
