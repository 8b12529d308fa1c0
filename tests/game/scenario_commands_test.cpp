// The scenario commands' table against docs/scenario.md and the runner: the doc's
// table names exactly the table's commands, each with an argument count the runner
// takes, and a command is refused with the count it wants.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "app/scenario_commands.h"
#include "scenario_harness.h"
#include "source_text.h"

namespace tf {
namespace {

// Holds the command table to the written documentation, the help text and the runner's own
// refusals. DocForms turns the documentation's table into lists of words, Named finds the command
// that each list stands for, and the first test compares the two in both directions. The other
// tests go from the table to the help text, and from faulty scenarios to the messages they bring.
// A command that is added, renamed or given other arguments therefore has to change in the
// documentation too.
std::string ScenarioDoc() { return test::SourceText("docs/scenario.md"); }

// The code spans of the first cell of every row of the doc's "## Commands" table,
// each split into words (a `\|` in a cell is a plain `|`).
std::vector<std::vector<std::string>> DocForms(const std::string& doc) {
    std::vector<std::vector<std::string>> forms;
    const std::size_t start = doc.find("## Commands\n");
    if (start == std::string::npos) return forms;
    // When no further heading follows, end is npos and the length below is still huge, so substr
    // simply takes the rest of the document.
    const std::size_t end = doc.find("\n## ", start + 1);
    std::istringstream in(doc.substr(start, end - start));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("| `", 0) != 0) continue;
        // The cell ends at a bar with a space on either side. An escaped bar has a backslash
        // before it and so does not end the cell early.
        const std::string cell = line.substr(1, line.find(" | ", 1));
        for (std::size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open)) {
            const std::size_t close = cell.find('`', open + 1);
            if (close == std::string::npos) break;
            std::string span;
            // Drops the backslash of an escaped bar and writes the bar as a slash, so `on\|off`
            // becomes the one word on/off and counts as one argument. Looking at i + 1 stays
            // inside the cell, as i is below close.
            for (std::size_t i = open + 1; i < close; ++i)
                if (!(cell[i] == '\\' && cell[i + 1] == '|')) span += cell[i] == '|' ? '/' : cell[i];
            std::istringstream words(span);
            std::vector<std::string> form;
            for (std::string w; words >> w;) form.push_back(w);
            if (!form.empty()) forms.push_back(form);
            open = close + 1;
        }
    }
    return forms;
}

// The table's command a form names: two words where the table has such a name.
const ScenarioCommand* Named(const std::vector<std::string>& form, std::size_t& nameWords) {
    // Two-word names are tried over the whole table first; otherwise a one-word name with the same
    // first word could claim the form and its second word would be counted as an argument. With no
    // match nameWords is left as it was. The form must not be empty, which DocForms sees to.
    for (const ScenarioCommand& c : ScenarioCommands()) {
        if (form.size() >= 2 && form[0] + " " + form[1] == c.name) {
            nameWords = 2;
            return &c;
        }
    }
    for (const ScenarioCommand& c : ScenarioCommands()) {
        if (form[0] == c.name) {
            nameWords = 1;
            return &c;
        }
    }
    return nullptr;
}

TEST(ScenarioCommands, TheDocListsExactlyTheTablesCommands) {
    const auto forms = DocForms(ScenarioDoc());
    // A renamed heading yields no forms, and stopping here says so once instead of once for each
    // command.
    ASSERT_FALSE(forms.empty()) << "no command table in docs/scenario.md";
    std::set<std::string> documented, table;
    for (const ScenarioCommand& c : ScenarioCommands()) table.insert(c.name);
    for (const auto& form : forms) {
        std::size_t nameWords = 0;
        const ScenarioCommand* c = Named(form, nameWords);
        if (!c) {
            ADD_FAILURE() << "the doc lists '" << form[0] << "', which the table does not have";
            continue;
        }
        documented.insert(c->name);
        // As many arguments as the runner takes.
        const auto given = static_cast<int>(form.size() - nameWords);
        EXPECT_TRUE(given >= c->minArguments && given <= c->maxArguments) << c->name << " written with " << given << " arguments";
    }
    // The other direction: the loop above catches forms unknown to the table, this one catches
    // commands that no form named.
    for (const std::string& name : table) EXPECT_TRUE(documented.count(name)) << "the doc leaves out '" << name << "'";
}

TEST(ScenarioCommands, EveryCommandIsListedInTheHelp) {
    const std::string help = ScenarioHelpText();
    std::set<std::string> names;
    for (const ScenarioCommand& c : ScenarioCommands()) {
        // insert reports false for a name already present; the set in the test above would hide
        // such a double entry.
        EXPECT_TRUE(names.insert(c.name).second) << c.name << " is in the table twice";
        // A command with arguments must be followed by a space in the help, so a longer name that
        // begins the same way cannot stand in for it.
        EXPECT_NE(help.find("\n  " + std::string(c.name) + (*c.arguments ? " " : "")), std::string::npos) << c.name;
        EXPECT_TRUE(c.handler) << c.name;
    }
}

TEST(ScenarioCommands, AWrongArgumentCountIsRefusedWithTheCountItWants) {
    struct Case { const char* text; const char* message; } cases[] = {
        {"seed\n", "line 1: seed takes 1 argument"},
        {"screen 540\n", "line 1: screen takes 2 arguments"},
        {"hint now\n", "line 1: hint takes no argument"},
        {"frames 1\ntap 1\n", "line 2: tap takes X Y [same-frame]"},
        {"draws\n", "line 1: draws takes N..."},
        {"dump\n", "line 1: dump takes board, state, title, daily, free, stats MODE, replay MODE|Daily, object NAME or objects NAME"},
        {"dump everything\n", "line 1: dump takes board"},
        {"dump board twice\n", "line 1: dump board takes no argument"},
        {"dump stats\n", "line 1: dump stats takes 1 argument"},
        {"board 3\n", "line 1: board takes no argument"},
    };
    // Each message is sought as a part of the error text, so a case may give only its beginning,
    // as "dump takes board" does for the full list. The one case with a good first line shows that
    // the count is reported against the line at fault.
    for (auto& c : cases) {
        test::RunResult t = test::RunTrace(c.text);
        EXPECT_EQ(t.exitCode, 2) << c.text;
        EXPECT_NE(t.errors.find(c.message), std::string::npos) << t.errors;
    }
}

}  // namespace
}  // namespace tf
