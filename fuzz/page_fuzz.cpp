// Fuzz target: the page's engine (web/page_api.h) through the calls the page makes, natively.
//
// Byte 0 picks the table's size (1 to 32) and, in its top three bits, a rule of the start form
// (none, no move-to-front, new keys at the tail, quadratic constants, the prime step, deletion
// by shifting, a growing table, one that grows step by step: those the kind does not keep are
// left out, as the form leaves them), and byte 1 its kind (of the list) and hash (sum or
// fnv1a); each byte after them is one call: a command run (from a short list, or the bytes up
// to the next NUL typed as one), a step back or forward, a jump, rows read, a trace started,
// answered, shown or stopped, the listing, the worksheet, the saved history. Every answer must
// be JSON (the listing and the history are text). At the end, the commands of the saved history
// run through the dialogue must give, command by command, the replies the engine gave for the
// same steps, and the saved history opened as a lesson must hold those commands; the state, the
// heap's blocks, the trace's scores and the start form's words are answered along the way.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/capture.h"
#include "table/kinds/kinds.h"
#include "view/history_file.h"
#include "web/page_api.h"
#include "web/page_text.h"

namespace {

using json = nlohmann::json;

[[noreturn]] void fail(const char* what, const std::string& detail = "") {
    std::fprintf(stderr, "page_fuzz: %s %s\n", what, detail.c_str());
    std::abort();
}

json parsed(const char* answer) {
    json value = json::parse(answer, nullptr, false);
    if (value.is_discarded()) fail("an answer is no JSON:", answer);
    return value;
}

const char* const commands[] = {"dog", "god",  "pear", "*dog", "*god", "?", "apple", "*x",
                                "odg", "reap", "a",    "*a",   "b",    "c", "d",     "e"};

// The dialogue's reply to each command of `output`, the prompt's text between them taken away.
std::vector<std::string> replies_of(const std::string& output) {
    const std::string prompt =
        "(? - Lists all data,  *item - Deletes item,  RETURN - quits)\n"
        "Supply an item:  ";
    std::vector<std::string> replies;
    std::size_t at = output.find(prompt);
    while (at != std::string::npos) {
        const std::size_t from = at + prompt.size();
        at = output.find(prompt, from);
        std::string reply =
            output.substr(from, at == std::string::npos ? std::string::npos : at - from);
        while (!reply.empty() && reply.front() == '\n') reply.erase(reply.begin());
        while (!reply.empty() && reply.back() == '\n') reply.pop_back();
        replies.push_back(reply);
    }
    return replies;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::string buckets = std::to_string(1 + data[0] % 32);
    const auto kinds = all_kinds();
    const Kind& kind = *kinds[data[1] % kinds.size()];
    const char* hash = (data[1] & 0x80) != 0 ? "fnv1a" : "sum";
    const std::string scheme(kind.name);
    // The rule's field as the start form sends it; the form's answer is the size line's rules.
    const int rule = data[0] >> 5;
    const json form = parsed(hc_form_rules(scheme.c_str(), rule == 1 ? "1" : "",
                                           rule == 2 ? "tail" : "head", rule == 3 ? "1,3" : "",
                                           rule == 4 ? "prime" : "", rule == 5 ? "shift" : "",
                                           rule == 6   ? "0.7"
                                           : rule == 7 ? "1"
                                                       : "",
                                           rule == 7 ? "1" : ""));
    if (form.value("ok", false) != true) fail("the start form's rule was not read");
    const std::string rules = form.value("rules", "");
    const json started = parsed(hc_start(buckets.c_str(), hash, scheme.c_str(), rules.c_str()));
    if (started.value("ok", false) != true) fail("a table of 1 to 32 rows was refused");
    for (std::size_t at = 2; at < size; ++at) {
        const std::uint8_t action = data[at];
        switch (action % 12) {
            case 0:
            case 1:
            case 2:
                parsed(hc_run(commands[(action / 12) % std::size(commands)]));
                break;
            case 3: {
                // The bytes up to the next NUL, typed as one command.
                std::string typed;
                while (++at < size && data[at] != 0) typed += static_cast<char>(data[at]);
                if (!typed.empty()) parsed(hc_run(typed.c_str()));
                break;
            }
            case 4:
                parsed(hc_back());
                break;
            case 5:
                parsed(hc_forward());
                break;
            case 6:
                parsed(hc_jump(action / 12));
                break;
            case 7:
                parsed(hc_rows(action / 24, 1 + action % 7));
                break;
            case 8:
                parsed(hc_trace_start(commands[(action / 12) % std::size(commands)]));
                break;
            case 9:
                parsed(action / 12 % 2 == 0 ? hc_trace_show()
                                            : hc_trace_answer(std::to_string(action / 24).c_str()));
                break;
            case 10:
                parsed(hc_trace_stop());
                break;
            default:
                parsed(hc_worksheet());
                hc_listing();
                break;
        }
    }
    parsed(hc_trace_stop());
    // The engine's reply at each step of its history, read by jumping to it.
    const std::string history(hc_history(), static_cast<std::size_t>(hc_history_length()));
    Lesson saved;
    if (!read_lesson_bytes(history, saved).empty()) fail("the saved history is refused");
    std::vector<std::string> engine;
    for (std::size_t step = 1; step <= saved.commands.size(); ++step) {
        const json state = parsed(hc_jump(static_cast<int>(step)));
        const json& last = state["last"];
        // Under --grow the dialogue's line of a growth follows the add's reply.
        std::string reply = last.contains("reply") ? last["reply"].get<std::string>() : "";
        const std::string growth = last.value("growth", "");
        if (!growth.empty()) reply += "\n" + growth;
        engine.push_back(reply);
    }
    // Where the page offers the dialogue's command to replay it (not for a key that begins with
    // "#", which a saved history writes "\#"), the saved history through the dialogue, as
    // `hashchain < FILE` replays it, on the same kind
    // of table: its size line is the size's answer, and the empty line before the trace's
    // scores ends it.
    // What else the page reads of the session: its state, its heap's blocks within the space,
    // the trace's scores, and the start form's words.
    parsed(hc_state());
    parsed(hc_trace_score());
    parsed(hc_kinds());
    if (std::string(hc_size_help()).empty()) fail("no words about the size");
    const std::uint32_t* blocks = hc_blocks();
    const int block_count = hc_block_count();
    for (int i = 0; i < block_count; ++i) {
        if (blocks[3 * i] + blocks[3 * i + 1] > 65536) fail("a block runs past the space");
    }
    hc_lesson_title(history.c_str());
    const bool replayed = !std::string(hc_dialogue_replay()).empty();
    std::vector<std::string> replies;
    if (replayed) {
        const Session_result dialogue =
            run_chosen_session_on(history + "\n", false, saved.scheme, saved.hash, saved.rules);
        replies = replies_of(dialogue.output);
    }
    // The saved history opened again as a lesson holds its commands.
    const json opened = parsed(hc_lesson(history.data(), static_cast<int>(history.size())));
    if (opened.value("ok", false) != true ||
        opened.value("commands", std::size_t{0}) != saved.commands.size()) {
        fail("the saved history does not open as the lesson it is:", opened.dump());
    }
    if (!replayed) return 0;
    for (std::size_t i = 0; i < engine.size() && i < replies.size(); ++i) {
        if (saved.commands[i][0] == '?') continue;
        // The page shows bytes from outside as its text (\xNN for what is no text).
        // Line by line: the line break is the dialogue's own, between the reply and a growth.
        std::string shown;
        for (std::size_t from = 0; from <= replies[i].size();) {
            const std::size_t end = std::min(replies[i].find('\n', from), replies[i].size());
            if (from > 0) shown += '\n';
            shown += page_text(replies[i].substr(from, end - from));
            from = end + 1;
        }
        if (shown != engine[i]) {
            fail("the engine's reply is not the dialogue's:",
                 saved.commands[i] + "\n[" + engine[i] + "]\n[" + replies[i] + "]");
        }
    }
    return 0;
}
