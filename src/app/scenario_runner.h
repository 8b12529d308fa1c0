// The scenario runner: plays the game headless, in fixed frames, driven by a
// scenario file, and prints a trace of what the game did (see docs/scenario.md).
#pragma once
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>

namespace tf {

class Renderer;

struct ScenarioOptions {
    std::string storeDirectory;  // empty: an in-memory store
    double frameSeconds = 1.0 / 60.0;
    Renderer* renderer = nullptr;  // set: frames are drawn and `screenshot FILE` works
    bool drawOnlyScreenshots = false;  // with a renderer: draw just the frames `screenshot` writes
    std::function<bool()> afterFrame;  // run after every frame; false stops the run (a watched replay)
};

// Sane bounds on what a scenario may be: beyond them it is refused, not read.
inline constexpr std::size_t kMaxScenarioFile = 64u << 20;
inline constexpr std::size_t kMaxScenarioLine = 1u << 20;

// Runs the scenario text; writes the trace to out and problems to err.
// Returns 0 on success, 2 for a bad scenario (with the line number in err): an
// unknown command, a bad argument, a line over 1 MiB or with a NUL byte, a file
// over 64 MiB, a file that cannot be read (a directory, say); 1 for a replay
// whose game ended otherwise than recorded.
int RunScenario(const std::string& text, const ScenarioOptions& options, std::ostream& out, std::ostream& err);
int RunScenarioFile(const std::string& path, const ScenarioOptions& options, std::ostream& out, std::ostream& err);
// Watches a replay file (read as data: seed, mode, moves and result, nothing else)
// in the game scene: 0 when the model and the scene both reproduce its result, 1
// when not, 2 for a file that is not a replay (the message names the line).
int WatchReplay(const std::string& path, const ScenarioOptions& options, std::ostream& out, std::ostream& err);

}  // namespace tf
