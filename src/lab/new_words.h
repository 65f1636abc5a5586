// The words a fast fill enters, in the list's order: each new word is the next key, a repeat of a
// stored one is found and changes nothing, up to the key limit.
#pragma once

#include <cstdint>

#include "lab/experiment.h"

// Calls `store(number)` for each word not yet stored, the word's number being the key's, until
// it returns false (the word was refused and the fill stops there) or the experiment's key limit
// is reached. `keys` counts the keys stored and `entered` the words entered, repeats among them.
template <typename Store>
void enter_new_words(const Experiment& experiment, std::uint32_t& keys, std::uint32_t& entered,
                     Store store) {
    const std::uint32_t* const order = experiment.words.order.data();
    const std::size_t words = experiment.words.order.size();
    for (std::size_t i = 0; i < words; ++i) {
        if (experiment.key_limit != 0 && keys == experiment.key_limit) return;
        const std::uint32_t number = order[i];
        if (number >= keys) {
            if (!store(number)) return;
            ++keys;
        }
        ++entered;
    }
}
