// --help and the man page against the option parser's table and the table of keys:
// every option and key in both, and none that the tables do not have.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "app/cli_options.h"
#include "source_text.h"

namespace tf {
namespace {

std::string ManPage() { return test::SourceText("data/tilefall.6"); }

// A line of roff as it reads: no font macro, "\-" a dash, no quotes.
std::string Plain(std::string line) {
    for (const char* macro : {".BI ", ".BR ", ".IR ", ".B ", ".I "})
        if (line.rfind(macro, 0) == 0) {
            line.erase(0, std::string(macro).size());
            break;
        }
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') continue;
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '-') {
            out.push_back('-');
            ++i;
            continue;
        }
        out.push_back(line[i]);
    }
    return out;
}

// The heads of a man page section's .TP entries, with the roff taken out.
std::vector<std::string> EntryHeads(const std::string& page, const std::string& section) {
    std::vector<std::string> heads;
    const std::size_t start = page.find(".SH " + section + "\n");
    if (start == std::string::npos) return heads;
    const std::size_t end = page.find("\n.SH ", start + 1);
    std::istringstream in(page.substr(start, end - start));
    std::string line;
    bool next = false;
    while (std::getline(in, line)) {
        if (line == ".TP") {
            next = true;
            continue;
        }
        if (!next) continue;
        next = false;
        heads.push_back(Plain(line));
    }
    return heads;
}

std::set<std::string> Options(const std::vector<std::string>& heads) {
    std::set<std::string> names;
    for (const std::string& h : heads) {
        if (h.rfind("--", 0) != 0) continue;
        std::size_t end = 2;
        while (end < h.size() && ((h[end] >= 'a' && h[end] <= 'z') || h[end] == '-')) ++end;
        names.insert(h.substr(0, end));
    }
    return names;
}

TEST(CommandLine, TheManPageListsExactlyTheParsersOptions) {
    std::set<std::string> table;
    for (const CliOption& o : CliOptions()) table.insert(o.name);
    EXPECT_EQ(Options(EntryHeads(ManPage(), "OPTIONS")), table);
    // Each with the argument the parser reads.
    const std::vector<std::string> heads = EntryHeads(ManPage(), "OPTIONS");
    for (const CliOption& o : CliOptions()) {
        SCOPED_TRACE(o.name);
        const std::string want = *o.argument ? std::string(o.name) + "  " + o.argument : o.name;
        bool found = false;
        for (const std::string& h : heads) found = found || h == want || h == std::string(o.name) + " " + o.argument;
        EXPECT_TRUE(found);
    }
}

TEST(CommandLine, HelpListsEveryOptionAndEveryKey) {
    const std::string help = UsageText();
    for (const CliOption& o : CliOptions()) {
        SCOPED_TRACE(o.name);
        const std::string head = *o.argument ? std::string(o.name) + " " + o.argument : o.name;
        EXPECT_TRUE(help.find("\n  " + head + " ") != std::string::npos || help.find("\n  " + head + "\n") != std::string::npos);
    }
    for (const CliKeys& k : CliControls())
        for (const char* key : k.keys) EXPECT_NE(help.find(key), std::string::npos) << key;
    // The keys the game answers, which a table could leave out.
    for (const char* key : {"H", "Ctrl+N", "F2", "P", "M", "Ctrl+Q", "Escape", "F11", "U", "Ctrl+Z", "R", "Ctrl+Shift+Z"}) {
        bool listed = false;
        for (const CliKeys& k : CliControls())
            for (const char* in : k.keys) listed = listed || std::string(in) == key;
        EXPECT_TRUE(listed) << key;
    }
}

TEST(CommandLine, TheManPageListsExactlyTheKeys) {
    const std::vector<std::string> heads = EntryHeads(ManPage(), "CONTROLS");
    ASSERT_EQ(heads.size(), CliControls().size());
    for (std::size_t i = 0; i < heads.size(); ++i) {
        SCOPED_TRACE(heads[i]);
        for (const char* key : CliControls()[i].keys) EXPECT_NE(heads[i].find(key), std::string::npos) << key;
    }
}

TEST(CommandLine, OnlyTheTablesOptionsAreAccepted) {
    EXPECT_TRUE(IsCliOption("--mode"));
    EXPECT_TRUE(IsCliOption("-h"));
    EXPECT_FALSE(IsCliOption("--mod"));
    EXPECT_FALSE(IsCliOption("solve"));
}

}  // namespace
}  // namespace tf
