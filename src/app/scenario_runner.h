// The scenario runner: plays the game headless, in fixed frames, driven by a
// scenario file, and prints a trace of what the game did (see docs/scenario.md).
#pragma once
#include <iosfwd>
#include <string>

namespace tf {

class Renderer;

struct ScenarioOptions {
    std::string storeDirectory;  // empty: an in-memory store
    double frameSeconds = 1.0 / 60.0;
    Renderer* renderer = nullptr;  // set: frames are drawn and `screenshot FILE` works
    bool drawOnlyScreenshots = false;  // with a renderer: draw just the frames `screenshot` writes
};

// Runs the scenario text; writes the trace to out and problems to err.
// Returns 0 on success, 2 for a bad scenario (with the line number in err).
int RunScenario(const std::string& text, const ScenarioOptions& options, std::ostream& out, std::ostream& err);
int RunScenarioFile(const std::string& path, const ScenarioOptions& options, std::ostream& out, std::ostream& err);

}  // namespace tf
