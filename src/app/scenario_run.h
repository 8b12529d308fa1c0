// One scenario run: the game headless in fixed frames, the trace sink it writes to,
// and one handler per scenario command (the table in scenario_commands.cpp names
// them). A run is a fresh program run: it resets the process-wide choices it starts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/host.h"
#include "app/scenario_runner.h"
#include "app/stream_trace.h"
#include "platform/engine.h"
#include "rules/game_mode.h"

namespace tf {

class AutoPlayer;
class Main;
class ReplayRecorder;

using ScenarioWords = std::vector<std::string>;

// A line that cannot run: its message goes to standard error after the line number.
struct BadLine {
    std::string message;
};

// A replay that played out differently from its recording.
struct NotReproduced {
    std::string message;
};

// The watcher closed the window.
struct Stopped {};

inline constexpr const char* kReplayMismatch = "This replay does not match its recorded score";

class ScenarioRun {
public:
    ScenarioRun(const ScenarioOptions& options, std::ostream& out);
    ~ScenarioRun();
    ScenarioRun(const ScenarioRun&) = delete;
    ScenarioRun& operator=(const ScenarioRun&) = delete;

    // Runs the lines in order; throws BadLine, NotReproduced or Stopped.
    void Run(const std::vector<std::string>& lines);
    void Watch(const std::string& replayPath) { WatchReplayFile(replayPath); }
    std::size_t lineNumber() const { return lineNumber_; }

    // The commands, each handed the whole line's words (the command's own included).
    void Seed(const ScenarioWords& w);
    void Screen(const ScenarioWords& w);
    void Mode(const ScenarioWords& w);
    void Date(const ScenarioWords& w);
    void Continue(const ScenarioWords& w);
    void Platform(const ScenarioWords& w);
    void StoreSet(const ScenarioWords& w);
    void StoreDelete(const ScenarioWords& w);
    void Board(const ScenarioWords& w);
    void Colors(const ScenarioWords& w);
    void Draws(const ScenarioWords& w);
    void Scene(const ScenarioWords& w);
    void FramesCommand(const ScenarioWords& w);
    void Wait(const ScenarioWords& w);
    void Tap(const ScenarioWords& w);
    void Touch(const ScenarioWords& w);
    void Click(const ScenarioWords& w);
    void HintCommand(const ScenarioWords& w);
    void Key(const ScenarioWords& w);
    void App(const ScenarioWords& w);
    void Autoplay(const ScenarioWords& w);
    void SignedIn(const ScenarioWords& w);
    void Consent(const ScenarioWords& w);
    void HouseAds(const ScenarioWords& w);
    void AdCaps(const ScenarioWords& w);
    void DeviceClock(const ScenarioWords& w);
    void TraceRandom(const ScenarioWords& w);
    void Screenshot(const ScenarioWords& w);
    void RecordReplay(const ScenarioWords& w);
    void Replay(const ScenarioWords& w);
    void ExpectEndCommand(const ScenarioWords& w);
    void DumpBoard(const ScenarioWords& w);
    void DumpState(const ScenarioWords& w);
    void DumpTitle(const ScenarioWords& w);
    void DumpFreePlay(const ScenarioWords& w);
    void DumpDaily(const ScenarioWords& w);
    void DumpStats(const ScenarioWords& w);
    void DumpKeptReplay(const ScenarioWords& w);
    void DumpObject(const ScenarioWords& w);
    void DumpObjects(const ScenarioWords& w);

private:
    static trace::Sink* Install(trace::Sink* sink);
    static GameServices ServicesFor(const ScenarioOptions& options);

    void EnsureScene();
    void Frames(long n);
    void InputFrame(const FrameInput& in);
    void Press(Vec2 at, bool sameFrame = false);
    void LoadScene(int index);
    void QueueBoard(const std::vector<std::string>& rowsTopFirst);
    bool touchPlatform() const { return engine_.touchPlatform(); }
    Main* GameMain() const;
    GameObject* FindClickable(const std::string& name) const;
    GameObject* FindForDump(const std::string& name);
    void PressButton(const std::string& name);
    void WatchReplayFile(const std::string& path);
    void ExpectEnd(int score, const std::string& board);
    void EmitObject(const std::string& name, GameObject* go);

    ScenarioOptions options_;
    StreamTraceSink sink_;
    trace::Sink* previousSink_ = nullptr;
    bool previousLog_ = true;
    Host host_;  // after the sink: the host's engine goes before the sink that stamps its frames
    Engine& engine_;
    AutoPlayer* autoPlayer_ = nullptr;  // persistent: it survives scene loads
    ReplayRecorder* recorder_ = nullptr;  // persistent too
    std::uint64_t seed_ = 1;
    const std::vector<std::string>* lines_ = nullptr;  // while Run runs: `board` reads the rows after it
    std::size_t next_ = 0;                             // the index of the line after the one running
    std::size_t lineNumber_ = 0;
};

// The words of a line, its `#` comment taken off.
ScenarioWords SplitScenarioLine(std::string line);
// Numbers as scenarios write them; a BadLine names `what` when one is out of range.
long ParseScenarioInt(const std::string& s, long lo, long hi, const char* what);
double ParseScenarioNumber(const std::string& s, double lo, double hi, const char* what);
std::uint64_t ParseScenarioSeed(const std::string& s);
GameMode ParseScenarioMode(const std::string& s);

}  // namespace tf
