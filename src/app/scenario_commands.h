// The scenario commands, in one table: the runner looks each line's command up in
// it, --scenario-help lists it, and a test holds docs/scenario.md's table to it.
#pragma once
#include <limits>
#include <string>
#include <vector>

#include "app/scenario_run.h"

namespace tf {

struct ScenarioCommand {
    const char* name;       // "tap"; the dumps are two words, "dump board"
    const char* arguments;  // as the help writes them: "X Y [same-frame]", "" for none
    int minArguments;       // words after the name the command takes, at least
    int maxArguments;       // and at most (kAnyCount: names with spaces, lists)
    void (ScenarioRun::*handler)(const ScenarioWords& words);  // handed the whole line's words
    const char* help;       // one line
};
inline constexpr int kAnyCount = std::numeric_limits<int>::max();

// In the order --scenario-help lists them.
const std::vector<ScenarioCommand>& ScenarioCommands();
// The command a line names, its argument count checked; throws BadLine otherwise.
const ScenarioCommand& LookUpScenarioCommand(const ScenarioWords& words);
// The --scenario-help text.
std::string ScenarioHelpText();

}  // namespace tf
