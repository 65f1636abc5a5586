// The view's files: a lesson to queue, and the history saved so that it replays. A saved history
// begins with the table's size, "10 buckets" (and ", hash fnv1a" or ", hash mod" where the hash
// is not the byte sum; "10 slots, scheme linear" under open addressing; then the rules the table
// keeps where they are not its own, as the command line names them: ", no-mtf", ", insert
// tail", ", quadratic 1,3", ", step prime"), which the dialogue reads as its answer to the size
// question, since it ignores what follows the number; then the commands, one a line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "table/kinds/kinds.h"
#include "table/open_table.h"
#include "table/table.h"
#include "table/table_rules.h"

struct Session_model;

// The file a history is saved to when no name is given: the view's default, and the page's.
inline constexpr std::string_view history_file_name = "hashchain-session.txt";

// A lesson's lines: a line that begins with "#" is a caption (consecutive caption lines are one
// caption, joined by a space, of any length); a line that begins with "##" is the lesson's title
// (the first one counts) and no caption; a line that begins with "\\#" is the command after its
// backslash, a key that begins with "#"; every other line is a command, at most 79 bytes.
//
// A caption speaks of the commands above it: it is shown once the command before it has run, and
// stays until the next caption's place. A caption above the first command opens the lesson (it is
// shown before anything runs), and a caption after the last command is the lesson's end.
inline constexpr char caption_mark = '#';
inline constexpr std::string_view title_mark = "##";
inline constexpr std::string_view escaped_caption_mark = "\\#";

// A saved history may end with the scores of the searches traced (view/trace.h): after an empty
// line, which ends the commands as it ends the dialogue's run, a heading that begins with this,
// then a line a command. A lesson read back stops at the empty line and says nothing of them.
inline constexpr std::string_view trace_report_heading = "Traced: ";

struct Lesson {
    std::vector<std::string> commands;
    // The caption shown before any command has run (those above the first command), and the one
    // shown once commands[i] has run: the last caption above commands[i + 1], or above the end.
    // Empty where none is.
    std::string opening;
    std::vector<std::string> captions;
    // The title line's text; without one, the first caption's first line.
    std::string title;
    // The line number of the empty line that ended the lesson when lines follow it, which are
    // not read (as the dialogue ends at it); 0 when the lesson ran to the end of its file.
    std::size_t ended_at = 0;
    std::uint16_t buckets = 0;  // from a first line such as "10 buckets"; 0 when there is none
    Hash hash = Hash::sum;
    Scheme scheme = Scheme::chain;
    Table_rules rules;
};

// Reads `name`: the size line when it begins with one, then commands up to the first empty
// line, as the dialogue reads a script (and where lines follow that line, its number). False, said
// on standard error naming the file (and the line, for a command too long), when it cannot be read.
// A stream that would not end is refused as soon as a command passes 79 bytes, a line 1 MiB, or
// the file 64 MiB, without waiting for the rest.
bool read_lesson(const std::string& name, Lesson& lesson);

// The same, with `keys` a terminal in non-canonical mode read meanwhile: when the file keeps it
// waiting, a line on standard error says Esc leaves, and Esc (or Ctrl-C) typed before the file
// is read stops the reading. False then too, with `left` set and nothing said.
bool read_lesson(const std::string& name, Lesson& lesson, int keys, bool& left);

// The same read from the bytes of a lesson already in memory (the page's file): empty when read,
// else what is wrong with it, naming the line ("line 4: a command is longer than 79 bytes").
std::string read_lesson_bytes(std::string_view bytes, Lesson& lesson);

// Queues `lesson`'s commands and captions after the history of `model` (moved from the lesson):
// its opening caption is shown where the history ends, at step 0 of a fresh table.
void queue_lesson(Session_model& model, Lesson& lesson);

// What the view says when it opens a lesson: how many commands it queued, and where it stopped
// reading when an empty line ended it before the end of the file.
std::string lesson_opened(const std::string& name, const Lesson& lesson);

// The first line of a saved history.
std::string size_line(std::uint16_t buckets, Hash hash, Scheme scheme = Scheme::chain,
                      const Table_rules& rules = {});

// The dialogue's command that replays a history saved as `name`, "hashchain --scheme linear <
// NAME", with the options that give the table its hash and rules; empty when a command begins
// with "#", which the file holds as "\\#" and the dialogue would read with its backslash.
std::string dialogue_replay(const std::string& name, Hash hash, Scheme scheme,
                            const Table_rules& rules, const std::vector<std::string>& commands);

// Whether `text` names rules of `scheme` as rules_named names them (", no-mtf, insert tail"),
// and which; the empty text names none.
bool parse_rules_named(std::string_view text, Scheme scheme, Table_rules& rules);

// Whether `line` is a size line as size_line writes it, and what it says.
bool parse_size_line(const std::string& line, std::uint16_t& buckets, Hash& hash, Scheme& scheme,
                     Table_rules& rules);
inline bool parse_size_line(const std::string& line, std::uint16_t& buckets, Hash& hash,
                            Scheme& scheme) {
    Table_rules rules;
    return parse_size_line(line, buckets, hash, scheme, rules) && rules == Table_rules{};
}
inline bool parse_size_line(const std::string& line, std::uint16_t& buckets, Hash& hash) {
    Scheme scheme = chaining_kind.scheme;
    return parse_size_line(line, buckets, hash, scheme) && &kind_of(scheme) == &chaining_kind;
}

// Why a history cannot be saved to the view's own terminal, by any of its names.
inline constexpr std::string_view the_views_terminal = "it is the terminal the view draws on";

// A saved history's text: the size line, each command a line (one that begins with "#" written
// "\#", one that ends with "\r" ended by "\r\n"), then, after an empty line, the trace's scores.
// read_lesson_bytes reads it back, and the dialogue reads the same commands from it.
std::string history_text(std::uint16_t buckets, Hash hash, Scheme scheme, const Table_rules& rules,
                         const std::vector<std::string>& commands, const std::string& trace_report);

// Writes history_text to `name` (console/named_output.h): a regular file whole before it takes
// the name, so that a failure leaves the old file whole and no new one; a device or a FIFO in
// place, a FIFO only when something reads it. Empty when saved, or why it was not.
std::string save_history(const std::string& name, std::uint16_t buckets, Hash hash, Scheme scheme,
                         const Table_rules& rules, const std::vector<std::string>& commands,
                         const std::string& trace_report = {});
