// The scenario commands' handlers that set the game up and play it: each checks its
// arguments' values (their count is the table's) and does one thing.
#include <chrono>
#include <cmath>
#include <optional>

#include "app/auto_player.h"
#include "app/replay.h"
#include "app/scenario_run.h"
#include "game/daily.h"
#include "game/main.h"
#include "scenes/free_play_screen.h"
#include "platform/core/trace.h"
#include "platform/sdk/local_sdks.h"
#include "platform/store/store.h"

namespace tf {
namespace {

// While it lives, the store's own trace lines are the scenario's writes, not the
// game's: "store-set" becomes "scenario-store-set" (and so for deletes).
class ScenarioWrites : public trace::Sink {
public:
    // Taking over the process-wide sink in the constructor makes this a scope guard: it has to be
    // a named local that outlives the store call it marks, since a temporary would give the sink
    // back at once.
    explicit ScenarioWrites(trace::Sink& next) : next_(next), previous_(trace::CurrentSink()) { trace::SetSink(this); }
    ~ScenarioWrites() override { trace::SetSink(previous_); }
    ScenarioWrites(const ScenarioWrites&) = delete;
    ScenarioWrites& operator=(const ScenarioWrites&) = delete;
    void Record(std::string_view kind, std::string_view detail) override {
        // Two kinds are renamed and the rest pass through untouched, so whatever else is traced
        // inside the scope still reaches the run's trace under its own kind.
        if (kind == "store-set" || kind == "store-delete")
            next_.Record("scenario-" + std::string(kind), detail);
        else
            next_.Record(kind, detail);
    }

private:
    // Where the records go, which need not be the sink that was installed before: previous_ serves
    // just to be put back at the end.
    trace::Sink& next_;
    trace::Sink* previous_;
};

// `continue`, `signed-in`: true or false, nothing else.
bool TrueOrFalse(const ScenarioWords& w) {
    // Reads w[1] with no size test, so the command table must have checked the argument count
    // first. The message takes its command name from w[0], which lets several commands share the
    // check.
    if (w[1] != "true" && w[1] != "false") throw BadLine{w[0] + " takes true or false"};
    return w[1] == "true";
}

bool OnOrOff(const ScenarioWords& w) {
    if (w[1] != "on" && w[1] != "off") throw BadLine{w[0] + " takes on or off"};
    return w[1] == "on";
}

// Gives one draw per digit, so "013" becomes 0, 1, 3. A bad digit throws before the list is
// returned, and the caller then queues nothing.
std::vector<int> ColourDigits(const std::string& digits) {
    std::vector<int> draws;
    for (char d : digits) {
        if (d < '0' || d > '4') throw BadLine{"colour digits are 0 to 4"};
        draws.push_back(d - '0');
    }
    return draws;
}

// `tap X Y` and `touch PX PY` may end with `same-frame`.
bool SameFrame(const ScenarioWords& w) {
    // Three words mean a press and a release in separate frames; a fourth is accepted if it is
    // exactly same-frame. It relies on the table letting through three or four words.
    if (w.size() == 4 && w[3] != "same-frame") throw BadLine{w[0] + " takes two numbers and optionally same-frame"};
    return w.size() == 4;
}

}  // namespace

void ScenarioRun::Seed(const ScenarioWords& w) {
    // seed_ is kept as well as handed to the random source, because a later `record-replay` passes
    // it to the recorder.
    seed_ = ParseScenarioSeed(w[1]);
    engine_.random().Seed(seed_);
    // A recorder that already exists holds its own copy of the seed. Without this its file would
    // name the old seed while the game drew from the new one.
    if (recorder_) recorder_->seed = seed_;
}

void ScenarioRun::Screen(const ScenarioWords& w) {
    engine_.SetScreenSize(static_cast<int>(ParseScenarioInt(w[1], 16, 16384, "width")),
                          static_cast<int>(ParseScenarioInt(w[2], 16, 16384, "height")));
}

void ScenarioRun::Mode(const ScenarioWords& w) { Main::gameMode = ParseScenarioMode(w[1]); }

void ScenarioRun::Date(const ScenarioWords& w) {
    std::optional<CivilDate> date = ParseDate(w[1]);
    // The date is checked before DailyChoice::today is touched, so a bad line leaves the earlier
    // choice in force.
    if (!date) throw BadLine{"date takes a calendar day as YYYY-MM-DD, not '" + w[1] + "'"};
    DailyChoice::today = date;
}

void ScenarioRun::Continue(const ScenarioWords& w) { Main::continueMode = TrueOrFalse(w); }

void ScenarioRun::Platform(const ScenarioWords& w) {
    if (w[1] == "desktop")
        engine_.platform = RuntimePlatform::LinuxPlayer;
    else if (w[1] == "android")
        engine_.platform = RuntimePlatform::Android;
    else if (w[1] == "iphone")
        engine_.platform = RuntimePlatform::IPhonePlayer;
    else if (w[1] == "editor")
        engine_.platform = RuntimePlatform::OSXEditor;
    else
        throw BadLine{"platform is desktop, android, iphone or editor"};
}

void ScenarioRun::StoreSet(const ScenarioWords& w) {
    // The bounds are those of a 32-bit integer, so the cast loses nothing. The lowest is written
    // as a subtraction because 2147483648 by itself does not fit a 32-bit long.
    auto value = static_cast<std::int32_t>(ParseScenarioInt(w[2], -2147483647L - 1, 2147483647L, "value"));
    ScenarioWrites mark(sink_);
    host_.store().SetInt(w[1], value);
}

void ScenarioRun::StoreDelete(const ScenarioWords& w) {
    ScenarioWrites mark(sink_);
    host_.store().DeleteKey(w[1]);
}

// The ten rows after the line are the board's, read as its own lines.
void ScenarioRun::Board(const ScenarioWords&) {
    std::vector<std::string> rows;
    for (int r = 0; r < Main::HEIGHT; ++r) {
        if (!lines_ || next_ >= lines_->size()) throw BadLine{"board needs ten rows of ten colour digits"};
        lineNumber_ = next_ + 1;
        // Moving next_ on as each row is read marks the rows as used up, so they are not taken for
        // commands afterwards.
        const ScenarioWords words = SplitScenarioLine((*lines_)[next_++]);
        if (words.size() != 1 || words[0].size() != Main::WIDTH) throw BadLine{"a board row is ten colour digits"};
        rows.push_back(words[0]);
    }
    QueueBoard(rows);
}

void ScenarioRun::Colors(const ScenarioWords& w) { engine_.random().QueueInts(ColourDigits(w[1])); }

void ScenarioRun::Draws(const ScenarioWords& w) {
    std::vector<int> draws;
    // Starts at 1 to pass over the command's own word. The whole list is parsed before anything is
    // queued, so one bad number leaves the queue as it was.
    for (std::size_t k = 1; k < w.size(); ++k)
        draws.push_back(static_cast<int>(ParseScenarioInt(w[k], -2147483647L - 1, 2147483647L, "draw")));
    engine_.random().QueueInts(draws);
}

void ScenarioRun::Scene(const ScenarioWords& w) {
    LoadScene(static_cast<int>(ParseScenarioInt(w[1], 0, 1, "scene (0 title, 1 game)")));
}

void ScenarioRun::FramesCommand(const ScenarioWords& w) { Frames(ParseScenarioInt(w[1], 0, 10'000'000L, "frame count")); }

void ScenarioRun::Wait(const ScenarioWords& w) {
    double s = ParseScenarioNumber(w[1], 0, 100000, "seconds");
    // Rounds up to whole frames after taking off a small allowance for floating-point error. With
    // frames of 0.02 s, 0.05 s is 2.5 frames and runs 3, while 0.1 s runs 5 even if the division
    // comes out a hair above 5.
    Frames(static_cast<long>(std::ceil(s / options_.frameSeconds - 1e-6)));
}

void ScenarioRun::Tap(const ScenarioWords& w) {
    int x = static_cast<int>(ParseScenarioInt(w[1], -50, 50, "column"));
    int y = static_cast<int>(ParseScenarioInt(w[2], -50, 50, "row"));
    // Must come before the camera is looked up: on a run's first tap there may be no scene yet,
    // and so no camera.
    EnsureScene();
    Camera* cam = Camera::main();
    if (!cam) throw BadLine{"tap needs a scene with a camera"};
    // Over the free play screen a tap is on its board.
    Vec2 freeCell;
    if (auto* free = engine_.FindObjectOfType<scenes::FreePlayScreen>(); free && free->CellOnScreen(x, y, freeCell)) {
        Press(freeCell, SameFrame(w));
        return;
    }
    // Half a block is added on both axes so that the press lands inside the cell and not on its
    // corner, where rounding could give it to a neighbour.
    Vec3 world = Main::CellPosition(x, y, 0) + Vec3{Main::BLOCK_SIZE / 2, Main::BLOCK_SIZE / 2, 0};
    Vec3 screen = cam->WorldToScreenPoint(world);
    // Watched in a window (`--replay`), a replay's taps show where they land.
    if (Main* main = GameMain(); main && options_.afterFrame) main->ShowTapRipple(x, y);
    Press({screen.x, screen.y}, SameFrame(w));
}

void ScenarioRun::Touch(const ScenarioWords& w) {
    Press({static_cast<float>(ParseScenarioNumber(w[1], -1e6, 1e6, "x")),
           static_cast<float>(ParseScenarioNumber(w[2], -1e6, 1e6, "y"))},
          SameFrame(w));
}

void ScenarioRun::Click(const ScenarioWords& w) {
    std::string name = w[1];
    // Names may hold spaces, so the words are joined again with single ones: `click Hint Button`
    // looks for "Hint Button".
    for (std::size_t k = 2; k < w.size(); ++k) name += " " + w[k];
    PressButton(name);
}

void ScenarioRun::HintCommand(const ScenarioWords&) { PressButton("Hint Button"); }

// A press at its centre, as a mouse or a finger would make it: what lies on top
// there takes it.
void ScenarioRun::PressButton(const std::string& name) {
    EnsureScene();
    GameObject* go = FindClickable(name);
    if (!go) throw BadLine{"no visible button or toggle named '" + name + "'"};
    Rect area;
    Camera* cam = engine_.FindObjectOfType<Camera>();
    if (!engine_.PressArea(go, area) || !cam) throw BadLine{"'" + name + "' takes no presses"};
    Vec3 centre = cam->WorldToScreenPoint({area.x + area.w / 2, area.y + area.h / 2, go->position().z});
    Vec2 at{centre.x, centre.y};
    GameObject* top = engine_.PressTarget(at);
    // Checked before pressing, because the press goes to a point and not to an object: with
    // something on top, the wrong object would take it and the scenario would carry on unaware.
    if (top != go) throw BadLine{"'" + name + "' is covered by '" + (top ? top->name() : "nothing") + "'"};
    Press(at);
}

void ScenarioRun::Key(const ScenarioWords& w) {
    FrameInput in;
    if (!AddNamedKey(w[1], in)) throw BadLine{"unknown key '" + w[1] + "' (" + kKeyNames + ")"};
    InputFrame(in);
}

void ScenarioRun::App(const ScenarioWords& w) {
    // The word is checked before EnsureScene, so a misspelt one does not load a scene first.
    if (w[1] != "pause" && w[1] != "resume" && w[1] != "blur" && w[1] != "focus")
        throw BadLine{"app takes pause, resume, blur or focus"};
    EnsureScene();
    if (w[1] == "blur" || w[1] == "focus")
        engine_.QueueAppFocus(w[1] == "focus");
    else
        engine_.QueueAppPause(w[1] == "pause");
    // The event above is merely queued; this frame is what delivers it, so the next command sees
    // its effect.
    Frames(1);
}

void ScenarioRun::Autoplay(const ScenarioWords& w) {
    long frames = static_cast<long>(std::ceil(ParseScenarioNumber(w[1], 0, 100000, "seconds") / options_.frameSeconds - 1e-6));
    EnsureScene();
    // The player is made on first use and kept for later `autoplay` lines; between them it is
    // switched off, not removed.
    if (!autoPlayer_) autoPlayer_ = EnableAutoPlay(engine_);
    autoPlayer_->enabled = true;
    Frames(frames);
    autoPlayer_->enabled = false;
}

void ScenarioRun::SignedIn(const ScenarioWords& w) {
    const bool succeeds = TrueOrFalse(w);
    host_.online().ReplaceGamesService(succeeds);
    // The engine keeps a plain pointer to the games service, so it has to be pointed at the
    // replacement before anything uses it again.
    engine_.services.games = &host_.online().games();
    if (succeeds) host_.online().games().Authenticate({});
}

void ScenarioRun::Consent(const ScenarioWords& w) {
    if (w[1] != "ask" && w[1] != "yes" && w[1] != "no") throw BadLine{"consent takes ask, yes or no"};
    host_.online().consent().SetStatus(w[1] == "ask"   ? LocalConsentSdk::Status::Unknown
                                       : w[1] == "yes" ? LocalConsentSdk::Status::Obtained
                                                       : LocalConsentSdk::Status::Refused);
}

void ScenarioRun::HouseAds(const ScenarioWords& w) { host_.online().SetHouseAdsEnabled(OnOrOff(w)); }

void ScenarioRun::AdCaps(const ScenarioWords& w) {
    // The settings are read, changed in one field and written back, which keeps the other limits
    // as they were.
    AdFrequencyCaps::Settings caps = host_.online().ads().frequencyCaps();
    caps.on = OnOrOff(w);
    host_.online().ads().SetFrequencyCaps(caps);
}

void ScenarioRun::DeviceClock(const ScenarioWords& w) {
    const double hours = ParseScenarioNumber(w[1], 0, 100000, "hours");
    // The hours are added to the clock's present time, so two lines of 12 move it a full day. The
    // lower bound of zero means it cannot be turned back here.
    host_.online().manualClock()->Advance(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double, std::ratio<3600>>(hours)));
}

void ScenarioRun::TraceRandom(const ScenarioWords& w) {
    if (w[1] != "random" || (w[2] != "on" && w[2] != "off")) throw BadLine{"trace takes random on or random off"};
    engine_.random().SetTraced(w[2] == "on");
}

void ScenarioRun::Screenshot(const ScenarioWords& w) {
    if (!options_.renderer) throw BadLine{"screenshot needs a drawn run (tilefall --headless --draw)"};
    EnsureScene();
    if (options_.drawOnlyScreenshots) {
        // Drawn only now: the whole picture.
        engine_.SetRenderer(options_.renderer);
        engine_.ForceRedraw();
    } else {
        // The picture as the frames built it up, redrawing only what changed.
        engine_.MarkChanged();
    }
    // The frame that draws the picture: the renderer has to be attached and the redraw asked for
    // before it, and saving has to wait until after it.
    Frames(1);
    if (options_.drawOnlyScreenshots) engine_.SetRenderer(nullptr);
    std::string error;
    if (!options_.renderer->SavePng(w[1], error)) throw BadLine{"cannot write " + w[1] + ": " + error};
    trace::Emit("screenshot", trace::Quote(w[1]));
}

void ScenarioRun::RecordReplay(const ScenarioWords& w) {
    // A negative active scene means that none is loaded yet. Even a `frames 0` loads the title, so
    // this line has to stand above any command that needs a scene.
    if (engine_.activeScene() >= 0) throw BadLine{"record-replay comes before the first scene"};
    recorder_ = EnableReplayRecording(engine_, seed_, w[1]);
}

void ScenarioRun::Replay(const ScenarioWords& w) { WatchReplayFile(w[1]); }

void ScenarioRun::ExpectEndCommand(const ScenarioWords& w) {
    ExpectEnd(static_cast<int>(ParseScenarioInt(w[1], 0, 2147483647L, "score")), w[2]);
}

}  // namespace tf
