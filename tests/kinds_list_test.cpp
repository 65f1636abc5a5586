// The one list of kinds (table/kinds/kinds.h) against everything a user chooses a kind from: the
// completion offers each, --help and each job's help and the manual name each, a name gives its
// kind and the kind its name, and each kind's facts agree with its operations.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/child_process.h"
#include "table/kinds/kinds.h"

namespace {

std::string file_text(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Kinds_list, IsNamedWhereverAUserChoosesAKind) {
    // The words offered after --scheme, each between blanks.
    std::string completion = shell_output(
        "bash -c " + shell_quoted("source " HASHCHAIN_COMPLETION
                                  "; COMP_WORDS=(hashchain --scheme \"\"); COMP_CWORD=2; "
                                  "_hashchain; echo \"${COMPREPLY[*]}\""));
    for (char& c : completion) c = c == '\n' ? ' ' : c;
    const std::string manual = file_text(HASHCHAIN_SOURCE_DIR "/doc/hashchain.1");
    const std::string help = run_with_args({"--help"}).out;
    const std::string view_help = run_with_args({"view", "--help"}).out;
    const std::string lab_help = run_with_args({"lab", "--help"}).out;
    for (const Kind* kind : all_kinds()) {
        const std::string name(kind->name);
        EXPECT_NE((" " + completion).find(" " + name + " "), std::string::npos) << name;
        EXPECT_NE(manual.find(".B " + name), std::string::npos) << name;
        EXPECT_NE(help.find(name), std::string::npos) << name;
        EXPECT_NE(view_help.find(name), std::string::npos) << name;
        EXPECT_NE(lab_help.find(name), std::string::npos) << name;
    }
}

TEST(Kinds_list, NamesAndCodesGoBothWays) {
    for (const Kind* kind : all_kinds()) {
        ASSERT_EQ(kind_named(kind->name), kind);
        EXPECT_EQ(&kind_of(kind->scheme), kind) << kind->name;
        EXPECT_NE(kind->command, nullptr) << kind->name;
        EXPECT_NE(kind->search, nullptr) << kind->name;
        EXPECT_NE(kind->miss_tests, nullptr) << kind->name;
        // A kind of slots moves its keys itself in a growth; chains are linked by the growth.
        EXPECT_EQ(kind->place_moved != nullptr, kind->layout == Layout::slots) << kind->name;
        // Only a kind whose delete may leave a tombstone has the rule not to.
        EXPECT_FALSE(kind->shift_rule && kind->always_shifts) << kind->name;
    }
    EXPECT_EQ(kind_named("robin"), nullptr);
    EXPECT_EQ(kind_named(""), nullptr);
    EXPECT_EQ(kind_names("or"), "chain, linear, quadratic, double or robinhood");
}

}  // namespace
