// The window program's command line and keys, in one table each: the parser
// accepts exactly these options, --help is written from them, and a test holds
// the man page to them.
#pragma once
#include <string>
#include <vector>

namespace tf {

struct CliOption {
    const char* name;      // "--mode"
    const char* argument;  // "NAME", or "" for a switch
    const char* help;      // lines after the first are indented under it
};
// In the order --help lists them.
const std::vector<CliOption>& CliOptions();
bool IsCliOption(const std::string& arg);  // "-h" is --help

struct CliKeys {
    std::vector<const char*> keys;  // each a key or a chord ("Ctrl+N"), any of which does it
    const char* help;
};
const std::vector<CliKeys>& CliControls();

// The --help text.
std::string UsageText();
// One row of a help text: the head, then the help in a column (its later lines under it).
std::string HelpRow(const std::string& head, const std::string& help);

}  // namespace tf
