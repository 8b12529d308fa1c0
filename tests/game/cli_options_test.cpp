// --help and the man page against the option parser's table and the table of keys:
// every option and key in both, and none that the tables do not have.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "app/cli_options.h"
#include "source_text.h"

namespace tf {
namespace {

std::string ManPage() { return test::SourceText("data/tilefall.6"); }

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
        std::string plain = line;
        for (const char* macro : {".B ", ".BI ", ".BR ", ".I ", ".IR "})
            if (plain.rfind(macro, 0) == 0) plain.erase(0, std::string(macro).size());
        std::string text;
        for (std::size_t i = 0; i < plain.size(); ++i) {
            if (plain[i] == '"') continue;
            if (plain[i] == '\\' && i + 1 < plain.size() && plain[i + 1] == '-') continue;  // roff's \- is a -
            text += plain[i];
        }
        heads.push_back(text);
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
    for (const char* key : {"H", "Ctrl+N", "F2", "P", "M", "Ctrl+Q", "Escape", "F11"}) {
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
