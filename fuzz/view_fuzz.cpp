// Fuzz target: the view's controller and model driven by any bytes, as a learner at the keys.
//
// Byte 0 picks the table's size (1 to 64, from its low six bits) and, in bit 6, whether it grows
// (--grow 1, or 0.5 under open addressing), in bit 7 with it whether a chained table grows step
// by step (--incremental 1), and byte 1 its hash, whether the quiz is on, whether
// the screen shows UTF-8, (bits 3-4) its scheme: chaining or one of open addressing's, (bit 5)
// whether searches are traced, (bit 6) whole-number keys in place of the hash of bit 0, and
// (bit 7) chaining's rules of its own (no move-to-front, new keys at the tail); each
// byte after them is one action: a key of the controller, a character typed, a whole command
// run, or a resize to another screen size (60 x 16 and up). Saving is not among them, so the
// target writes no file. After each action the screen must fit its size, and the table the view
// shows must equal one rebuilt from the history up to the step shown, with the heap and the table
// passing the full check (the replay after each action that changed the history or the step
// shown).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "table/table_check.h"
#include "view/controller.h"

namespace {

[[noreturn]] void fail(const char* what, std::size_t action) {
    std::fprintf(stderr, "view_fuzz: %s (after action %zu)\n", what, action);
    std::abort();
}

constexpr Key keys[] = {Key::enter,   Key::escape,    Key::backspace, Key::delete_key, Key::left,
                        Key::right,   Key::home,      Key::end,       Key::up,         Key::down,
                        Key::page_up, Key::page_down, Key::f1,        Key::f2,         Key::f3,
                        Key::ctrl_d,  Key::ctrl_u,    Key::f4};

const char* const commands[] = {"dog",
                                "pear",
                                "god",
                                "*dog",
                                "*pear",
                                "?",
                                "apple",
                                "*x",
                                "a\tb",
                                "\xE9t\xE9",
                                "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
                                "22",
                                "*010",
                                "4294967295",
                                "4.",
                                "-"};

// The history and the step shown when the table was last set against its replay: an action
// that changes neither (a character typed, a move, a resize) is not replayed again, though the
// screen and the table's full check still follow it.
struct Replayed {
    std::vector<std::string> history;
    std::size_t shown = 0;
    bool growth_step = false;
    bool done = false;
};
Replayed replayed;

void check(View& view, std::size_t action) {
    for (const Screen_line& line : layout_screen(view.model, view.state, view.width, view.height)) {
        if (static_cast<int>(line.text.size()) > view.width)
            fail("a line is wider than the screen", action);
        for (const Span& span : line.spans) {
            if (span.column < 0 || span.column + span.length > static_cast<int>(line.text.size())) {
                fail("a span runs past its line", action);
            }
        }
    }
    const Session_model& model = view.model;
    const bool open = model.scheme != Scheme::chain;
    if (const char* fault = open ? open_table_fault(model.table, model.hash, model.scheme)
                                 : table_fault(model.table, model.hash)) {
        fail(fault, action);
    }
    if (replayed.done && replayed.history == model.history && replayed.shown == model.shown &&
        replayed.growth_step == model.growth_step) {
        return;
    }
    // The table shown against one rebuilt from the history, in the same data space: the view's
    // chains are read first, then its own table is replayed back.
    // Under open addressing a slot's contents are its key, or a tombstone, or nothing.
    const auto contents = [&](const Session_model& of, std::uint16_t bucket) {
        if (!open) return chain_keys(of.table, bucket);
        const std::uint16_t held = load_slot(load_table(of.table), bucket);
        return std::vector<std::string>{held == empty_slot ? std::string()
                                        : held == deleted_slot
                                            ? std::string("\x01"
                                                          "deleted")
                                            : std::string("=") + text_at(near_ptr<char>(held))};
    };
    std::vector<std::vector<std::string>> shown;
    for (std::uint16_t bucket = 0; bucket < model.buckets; ++bucket) {
        shown.push_back(contents(model, bucket));
    }
    // Rebuilt as a step back rebuilds, each command but the last run quietly: the view's table
    // came command by command, or from the same replay after steps back and forth.
    Session_model rebuilt;
    start_model(rebuilt, model.first_buckets, model.hash, model.scheme, model.rules);
    rebuilt.history.assign(model.history.begin(),
                           model.history.begin() + static_cast<std::ptrdiff_t>(model.shown));
    show_step(rebuilt, model.shown);
    // At the growth a command makes before its add, shown as a step of its own, the table has
    // grown already: the rebuilt one grows as that command would make it.
    if (model.growth_step && !grow_before(rebuilt, model.history[model.shown])) {
        fail("a growth step that the history does not make", action);
    }
    if (rebuilt.buckets != model.buckets) fail("the table shown is not the history's size", action);
    for (std::uint16_t bucket = 0; bucket < model.buckets; ++bucket) {
        if (contents(rebuilt, bucket) != shown[bucket]) {
            fail("the table shown is not the history replayed", action);
        }
    }
    if (rebuilt.keys != model.keys || rebuilt.place_sum != model.place_sum ||
        rebuilt.miss_sum != model.miss_sum || rebuilt.longest_cluster != model.longest_cluster) {
        fail("the running figures are not the history's", action);
    }
    show_step(view.model, view.model.shown);
    replayed = {view.model.history, view.model.shown, view.model.growth_step, true};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2 || size > 256) return -1;
    View view;
    replayed = {};
    // The bit that gives chaining its rules makes linear probing Robin Hood hashing, and gives
    // double hashing's place to linear probing that deletes by shifting.
    const bool other = (data[1] & 0x80) != 0;
    auto scheme = static_cast<Scheme>(data[1] >> 3 & 3);
    Table_rules rules;
    if (scheme == Scheme::chain && other) rules.chain = {false, true};
    if (scheme == Scheme::linear && other) scheme = Scheme::robin_hood;
    if (scheme == Scheme::double_hash && other) {
        scheme = Scheme::linear;
        rules.probes.shift_delete = true;
    }
    if ((data[0] & 0x40) != 0) rules.grow = scheme == Scheme::chain ? 1 : 0.5;
    if ((data[0] & 0xC0) == 0xC0 && scheme == Scheme::chain) rules.incremental = 1;
    start_model(view.model, static_cast<std::uint16_t>(1 + data[0] % 64),
                (data[1] & 0x40) != 0 ? Hash::mod
                : (data[1] & 1) != 0  ? Hash::fnv1a
                                      : Hash::sum,
                scheme, rules);
    view.state.quiz = (data[1] & 2) != 0;
    view.state.trace = (data[1] & 0x20) != 0;
    view.state.utf8 = (data[1] & 4) != 0;
    for (std::size_t i = 2; i < size && !view.done; ++i) {
        const std::uint8_t byte = data[i];
        if (byte < 0x80) {
            // A character typed, control bytes among them.
            press(view, {Key::text, std::string(1, static_cast<char>(byte))});
        } else if (byte < 0x80 + std::size(keys)) {
            press(view, {keys[byte - 0x80], ""});
        } else if (byte < 0xF0) {
            type(view, commands[byte % std::size(commands)]);
            press(view, {Key::enter, ""});
        } else {
            view.width = 60 + (byte & 7) * 12;
            view.height = 16 + (byte >> 1 & 7) * 4;
        }
        check(view, i);
    }
    return 0;
}
