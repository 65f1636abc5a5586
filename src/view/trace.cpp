// Tracing a search step by step, against the path its record reports.
#include "view/trace.h"

#include "replies/scheme_words.h"
#include "table/kinds/kinds.h"
#include "view/history_file.h"

namespace {

// What a probed slot held, and so whether the search stops there: said for a wrong stop.
std::string why_stop(const Search_record& record, std::size_t probe, bool last) {
    // Each held state gets its reason in turn: empty and tombstone slots return at once, and a
    // stored key goes on to the tests below, which run from the most specific reason to the
    // plainest. Their order matters, since the last probe can satisfy more than one of them.
    const Probe& p = record.probes[probe];
    const std::string slot = "slot " + std::to_string(p.slot);
    switch (p.held) {
        case Probe::empty:
            return slot + " is empty: the search stops there";
        case Probe::deleted:
            return slot + " holds a tombstone: the search goes on";
        case Probe::stored:
            break;
    }
    // Tested before the two cases for a last probe: a search cut short by a nearer key is also at
    // its last probe, and would otherwise be explained as having found the key or run out of
    // probes.
    if (p.nearer) {
        return slot + " holds [" + p.key +
               "], nearer its home than the key would be: the search stops there";
    }
    // Being last does not by itself mean the key was met. Only an outcome of kept or deleted says
    // so; with any other outcome a stored last probe falls to the next line, as the end of the
    // probes.
    if (last && probe + 1 == record.probes.size() &&
        (record.access.outcome == Access::kept || record.access.outcome == Access::deleted)) {
        return slot + " holds the key: the search stops there";
    }
    if (last) return slot + " is the last probe the table makes: the search stops there";
    return slot + " holds [" + p.key + "], not the key: the search goes on";
}

// How the path goes, said with a wrong step: the rule for the bucket, or for probe i.
std::string chain_rule(const Session_model& model) {
    const std::string m = std::to_string(model.buckets);
    const std::string h = model.hash == Hash::mod ? "k" : "h";
    const std::string hashed = model.hash == Hash::mod
                                   ? "the key k itself"
                                   : "h the key's " + std::string(hash_title(model.hash));
    // With an old array of 4 buckets and old_first 2, k = 7 gives old bucket 3, which has not
    // moved and is searched first; k = 5 gives old bucket 1, already moved, so only the new bucket
    // is searched.
    if (model.old.size != 0) {
        // Growing step by step: the old array's bucket first, while it has not moved.
        return "the old bucket " + h + " mod " + std::to_string(model.old.size) +
               " first when it is " + std::to_string(model.old_first) +
               " or more (not moved yet), " + "then the bucket " + h + " mod " + m + ", " + hashed +
               "; in each, the chain's keys from its head, in order";
    }
    return "the bucket is " + h + " mod " + m + ", " + hashed +
           "; then the chain's keys from its head, in order";
}

// The offset of probe i is the kind's own (i, i(i+1)/2, i s) or the rules' c1·i + c2·i², and
// double hashing's step s is said after it.
std::string slot_rule(const Session_model& model) {
    const std::string m = std::to_string(model.buckets);
    const std::string h = model.hash == Hash::mod ? "k" : "h";
    const std::string hashed = model.hash == Hash::mod
                                   ? "the key k itself"
                                   : "h the key's " + std::string(hash_title(model.hash));
    const Probe_rules& rules = model.rules.probes;
    const Kind& kind = *model.kind;
    // The rules' constants are used only when the kind takes them and the rules set them: c1 = 1
    // and c2 = 3 read "1i + 3i^2". Otherwise the kind's own wording stands.
    const std::string offset =
        kind.probe_constants && rules.constants
            ? std::to_string(rules.c1) + "i + " + std::to_string(rules.c2) + "i^2"
            : std::string(kind.probe_offset);
    std::string step;
    // Both forms keep s at 1 or more, so a probe never repeats the slot before it for want of a
    // step. With 8 buckets and k = 10 under Hash::mod, the second form gives 1 + (10 mod 7) = 4.
    // The text ends in ", " because the hash's description follows it directly.
    if (kind.prime_step) {
        step =
            "s = " +
            (rules.prime_step ? "q - (" + h + " mod q), q the largest prime below " + m
                              : "1 + (" + h + " mod " + std::to_string(model.buckets - 1) + ")") +
            ", ";
    }
    return "the slots are (" + h + " + " + offset + ") mod " + m + " for i = 0, 1, 2, ..., " +
           step + hashed;
}

// A slot answer: digits, and a "." after them when the search stops there.
bool parse_slot(std::string text, std::uint32_t& slot, bool& stops) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    // The "." is taken off before the digits are checked, so "5." gives slot 5 with stops set,
    // while "." alone leaves nothing and is refused, as is "5 .", whose space is then no digit.
    stops = !text.empty() && text.back() == '.';
    if (stops) text.pop_back();
    // At most five digits get through, so the value is at most 99999: std::stoul cannot throw on
    // it and the cast loses nothing.
    if (text.empty() || text.size() > 5 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    slot = static_cast<std::uint32_t>(std::stoul(text));
    return true;
}

// The step as the answer key says it.
std::string step_text(const Trace_step& step) {
    switch (step.kind) {
        case Trace_step::bucket:
            return "bucket " + std::to_string(step.number);
        case Trace_step::compared_key:
            return "[" + step.key + "]";
        case Trace_step::chain_end:
            return "the chain's end";
        case Trace_step::slot:
            return "slot " + std::to_string(step.number) + (step.stops ? ", stops" : ", goes on");
        case Trace_step::moved:
            return "[" + step.key + "] to slot " + std::to_string(step.number);
    }
    return {};
}

// Moves on from a step that was answered or shown. The point is given only when the step was never
// missed, so `missed` must be read before it is cleared for the next step. The score is copied to
// `done` as the last step is passed, so a trace left halfway adds nothing there; afterwards `at`
// equals the number of steps and no step is current.
void next_step(Trace& trace) {
    if (!trace.missed) ++trace.score.right;
    trace.missed = false;
    ++trace.at;
    if (trace.at == trace.steps.size()) trace.done.push_back(trace.score);
}

// Lays out the path as the questions to ask, in search order. If old bucket 3 compares [a] without
// success and new bucket 7 is empty, the steps are bucket 3, [a], the chain's end, bucket 7, the
// chain's end. When in_old is set, the old bucket's separate steps are left out and the path is
// access.bucket with `compared` alone.
std::vector<Trace_step> chain_steps(const Search_record& record) {
    std::vector<Trace_step> steps;
    // While the table grows step by step, an old bucket that has not moved is searched
    // first, to its end when the key is not there.
    if (record.old_size != 0 && !record.in_old) {
        steps.push_back({Trace_step::bucket, record.old_bucket, {}, false, {}});
        for (const std::string& key : record.old_compared) {
            steps.push_back({Trace_step::compared_key, 0, key, false, {}});
        }
        steps.push_back({Trace_step::chain_end, 0, {}, true, {}});
    }
    steps.push_back({Trace_step::bucket, record.access.bucket, {}, false, {}});
    for (const std::string& key : record.compared) {
        steps.push_back({Trace_step::compared_key, 0, key, false, {}});
    }
    // A place of 0 means that the search ran off the chain, so its end is a step to answer too;
    // otherwise the path finishes on the last key compared.
    if (record.place == 0) steps.push_back({Trace_step::chain_end, 0, {}, true, {}});
    return steps;
}

// Only the last recorded probe is marked as stopping. The reason is worked out for the others as
// well, because trace_answer quotes it when someone puts a "." after a slot where the search goes
// on.
std::vector<Trace_step> slot_steps(const Search_record& record) {
    std::vector<Trace_step> steps;
    for (std::size_t i = 0; i < record.probes.size(); ++i) {
        const bool last = i + 1 == record.probes.size();
        steps.push_back(
            {Trace_step::slot, record.probes[i].slot, {}, last, why_stop(record, i, last)});
    }
    // Then the keys the command moves, in order, each to the slot it goes to.
    const bool added = record.access.outcome == Access::added;
    // A moved step keeps the destination in `number`, and its reason in the field that slots use
    // for why they stop, so a wrong answer can quote either in the same way. The outcome picks the
    // reason: an add displaces keys forward, anything else here closes a gap.
    for (const Moved_slot& move : record.moves) {
        steps.push_back({Trace_step::moved, move.to, move.key, false,
                         added ? "a displaced key takes the next slot whose key is no farther "
                                 "from its home than it is, or an empty one"
                               : "after a delete, the next key that may live in the gap moves "
                                 "back into it, and leaves its own slot as the gap"});
    }
    return steps;
}

// What the trace asks and says for each layout.
struct Trace_layout {
    // Steps and rule are kept as a pair so that the rule quoted after a wrong answer always
    // describes the same layout as the path being asked.
    std::vector<Trace_step> (*steps)(const Search_record& record);
    std::string (*rule)(const Session_model& model);
};

// In the order of Layout's values.
constexpr Trace_layout trace_layouts[] = {{chain_steps, chain_rule}, {slot_steps, slot_rule}};

// The layout's value is the index into the table, unchecked, so a new Layout value needs its own
// entry at the matching position.
const Trace_layout& trace_layout(Scheme scheme) {
    return trace_layouts[static_cast<std::size_t>(kind_of(scheme).layout)];
}

}  // namespace

// The scheme must be the one the record was made under, as it decides whether the compared keys or
// the probes are read.
std::vector<Trace_step> trace_steps(const Search_record& record, Scheme scheme) {
    return trace_layout(scheme).steps(record);
}

// Replaces the current command's path and score but leaves `done` alone, so finished scores gather
// over several commands. A command that cannot run, or whose kept form starts with "?", is refused
// before the model or the trace is changed.
bool start_trace(Trace& trace, Session_model& model, const std::string& command) {
    std::string kept;
    if (!runnable(model, command, kept) || kept[0] == '?') return false;
    // A growth the add makes comes first, a step of its own: the path is the add's, in the grown
    // table.
    grow_before(model, kept);
    // The preview and the rule below both take the model after the growth, so the path and the
    // bucket count quoted with it agree. Asked before grow_before, they would describe the smaller
    // table.
    const Step step = preview_command(model, kept);
    trace.command = kept;
    trace.steps = trace_steps(step.search, model.scheme);
    trace.at = 0;
    trace.missed = false;
    trace.rule = trace_layout(model.scheme).rule(model);
    // The command is numbered one past the steps already shown: with 3 shown, it is scored as step
    // 4.
    trace.score =
        Trace_score{kept, model.shown + 1, 0, static_cast<std::uint32_t>(trace.steps.size()), {}};
    return !trace.steps.empty();
}

// Needs a current step, `at` below the number of steps. An answer of the wrong form returns early
// with a hint and costs nothing; a wrong one marks the step missed and leaves it current for
// another try; a right one moves on.
std::string trace_answer(Trace& trace, const std::string& answer) {
    const Trace_step& step = trace.steps[trace.at];
    const std::string number = std::to_string(trace.at + 1);
    std::string wrong;
    switch (step.kind) {
        case Trace_step::bucket: {
            std::uint32_t bucket = 0;
            bool stops = false;
            if (!parse_slot(answer, bucket, stops) || stops) {
                return "Answer with the bucket's number, such as 4.";
            }
            if (bucket != step.number) wrong = "No: not bucket " + std::to_string(bucket);
            break;
        }
        case Trace_step::compared_key:
        case Trace_step::chain_end: {
            // The answer is compared exactly, with no spaces trimmed. A "-" only changes the
            // wording of a wrong answer, so a key that is itself "-" is still accepted when it is
            // the one compared next.
            const bool end = answer == "-";
            if (step.kind == Trace_step::compared_key && answer != step.key) {
                wrong = end ? "No: the chain goes on, the search has not reached its end"
                            : "No: [" + answer + "] is not the key compared next";
            } else if (step.kind == Trace_step::chain_end && !end) {
                wrong = "No: the chain ends here, no key is left to compare (type -)";
            }
            break;
        }
        case Trace_step::slot: {
            std::uint32_t slot = 0;
            bool stops = false;
            if (!parse_slot(answer, slot, stops)) {
                return "Answer with the slot's number, and a . after it if the search stops "
                       "there, such as 5 or 5.";
            }
            // The slot is judged before the ".", so "6." for a slot 5 that goes on is told only
            // about the slot.
            if (slot != step.number) {
                wrong = "No: slot " + std::to_string(slot) + " is not probe " +
                        std::to_string(trace.at + 1) + " (i = " + std::to_string(trace.at) + ")";
            } else if (stops && !step.stops) {
                // A "." says the search stops; where it does, the "." may be left out, as the
                // slot typed is right and the path ends with it.
                wrong = "No: " + step.why_stop;
            }
            break;
        }
        case Trace_step::moved: {
            std::uint32_t slot = 0;
            bool stops = false;
            if (!parse_slot(answer, slot, stops) || stops) {
                return "Answer with the number of the slot [" + step.key + "] goes to, such as 5.";
            }
            if (slot != step.number) {
                wrong = "No: [" + step.key + "] does not go to slot " + std::to_string(slot) +
                        ": " + step.why_stop;
            }
            break;
        }
    }
    if (!wrong.empty()) {
        // Only the first wrong answer to a step is listed, such as "step 2: 7, not slot 5, goes
        // on"; later tries neither lengthen the list nor win the point back.
        if (!trace.missed) {
            trace.score.wrong.push_back("step " + number + ": " + answer + ", not " +
                                        step_text(step));
        }
        trace.missed = true;
        // The rule is added only to messages that give no reason of their own, and they are
        // recognised by their wording. Rewording one of them above means changing the matching
        // text here, or the rule silently drops out.
        const bool slot_or_bucket = wrong.find(" is not probe ") != std::string::npos ||
                                    wrong.find("not bucket") != std::string::npos ||
                                    wrong.find("is not the key") != std::string::npos;
        return wrong + (slot_or_bucket ? "; " + trace.rule : "") + ". Try again.";
    }
    const std::string said = "Right: " + step_text(step) + ".";
    next_step(trace);
    return said;
}

// Giving up on a step counts as a miss. `missed` is set before next_step so that no point is
// given, and a step already answered wrongly keeps its first entry instead of gaining a second.
std::string trace_show(Trace& trace) {
    const Trace_step& step = trace.steps[trace.at];
    if (!trace.missed) {
        trace.score.wrong.push_back("step " + std::to_string(trace.at + 1) + ": shown, " +
                                    step_text(step));
    }
    trace.missed = true;
    const std::string said = "Step " + std::to_string(trace.at + 1) + " is " + step_text(step) +
                             (step.kind == Trace_step::slot ? ": " + step.why_stop : "") + ".";
    next_step(trace);
    return said;
}

// A key to compare and the chain's end share one question, since separate wording would give away
// that the chain has ended.
std::string trace_question(const Trace& trace) {
    const Trace_step& step = trace.steps[trace.at];
    switch (step.kind) {
        case Trace_step::bucket:
            return "the bucket";
        case Trace_step::compared_key:
        case Trace_step::chain_end:
            return "the key compared next (- if the chain ends)";
        case Trace_step::slot:
            return "probe " + std::to_string(trace.at + 1) + " (i = " + std::to_string(trace.at) +
                   "): the slot (. if it stops)";
        case Trace_step::moved:
            return "then [" + step.key + "] moves: to which slot";
    }
    return {};
}

// Covers only the steps before the current one, in the form they are typed: slots 3 and 5,
// stopping at the second, read "3, 5.", and a chain searched to its end reads "bucket 2, [a], -".
std::string trace_so_far(const Trace& trace) {
    std::string text;
    for (std::size_t i = 0; i < trace.at; ++i) {
        const Trace_step& step = trace.steps[i];
        text += i == 0 ? "" : ", ";
        text += step.kind == Trace_step::bucket         ? "bucket " + std::to_string(step.number)
                : step.kind == Trace_step::compared_key ? "[" + step.key + "]"
                : step.kind == Trace_step::slot
                    ? std::to_string(step.number) + (step.stops ? "." : "")
                : step.kind == Trace_step::moved
                    ? "[" + step.key + "] to " + std::to_string(step.number)
                    : "-";
    }
    return text;
}

std::string score_line(const Trace_score& score) {
    std::string line = std::to_string(score.step) + ". " + score.command + ": " +
                       std::to_string(score.right) + " of " + std::to_string(score.steps) +
                       " right the first time";
    for (std::size_t i = 0; i < score.wrong.size(); ++i) {
        line += (i == 0 ? "; wrong: " : "; ") + score.wrong[i];
    }
    return line;
}

// The total adds up steps, not commands: 2 of 3 and 1 of 5 give "3 of 8". With nothing finished
// the report is empty, without even its heading.
std::string trace_report(const std::vector<Trace_score>& done) {
    if (done.empty()) return {};
    std::uint32_t right = 0;
    std::uint32_t steps = 0;
    for (const Trace_score& score : done) {
        right += score.right;
        steps += score.steps;
    }
    std::string report = std::string(trace_report_heading) + std::to_string(right) + " of " +
                         std::to_string(steps) + " steps right the first time, over " +
                         std::to_string(done.size()) +
                         (done.size() == 1 ? " command" : " commands") + "\n";
    for (const Trace_score& score : done) report += score_line(score) + "\n";
    return report;
}
