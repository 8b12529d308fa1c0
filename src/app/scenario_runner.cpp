// Scenario runner: commands, the trace sink and the state dumps.
#include "assets/sounds/sound_bank.h"
#include "app/scenario_runner.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

#include "app/auto_player.h"
#include "app/host.h"
#include "app/replay.h"
#include "rules/replay_file.h"
#include "app/stream_trace.h"
#include "app/traced_audio.h"
#include "frontend/popup_manager.h"
#include "frontend/title_main.h"
#include "frontend/ui_manager.h"
#include "game/daily.h"
#include "game/hint.h"
#include "game/kept_replay.h"
#include "game/main.h"
#include "game/statistics.h"
#include "scenes/free_play_screen.h"
#include "platform/audio/audio_service.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/engine.h"
#include "platform/sdk/local_sdks.h"
#include "platform/sdk/untraced_store.h"
#include "platform/service_locator.h"
#include "platform/store/data_files.h"
#include "platform/store/store.h"
#include "scenes/game_scene.h"
#include "scenes/sdk_screens.h"
#include "services/online_catalogue.h"

namespace tf {
namespace {


// The device clock of every scenario run starts here, so dates in traces and pictures repeat.
const auto kScenarioDate = std::chrono::system_clock::from_time_t(1781265600);  // 2026-06-12 12:00 UTC

// Thrown by the parsers and the commands alike and caught in Outcome, which puts the place in
// front of the message and ends the run with 2. The message therefore names no line itself.
struct BadLine {
    std::string message;
};

// Shared by the trace's warning and the line on standard error, so both report a failed replay in
// the same words.
constexpr const char* kReplayMismatch = "This replay does not match its recorded score";

// A replay that played out differently from its recording.
struct NotReproduced {
    std::string message;
};

// The watcher closed the window.
struct Stopped {};

// Any run of blanks separates words and none is kept, so `tap  3   4` gives three words and a
// blank line gives an empty list.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

long ParseInt(const std::string& s, long lo, long hi, const char* what) {
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an error left by an
    // earlier call would make a good number look bad.
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    // The end pointer catches trailing text such as "12x", errno catches what does not fit a long,
    // and the bounds, both included, catch the rest. An empty word needs its own test, since
    // strtol reads it as zero with nothing left over.
    if (s.empty() || *end || errno || v < lo || v > hi)
        throw BadLine{std::string("bad ") + what + " '" + s + "'"};
    return v;
}

// A seed is any 64-bit number: the window program seeds with the time by default.
std::uint64_t ParseSeed(const std::string& s) {
    // Twenty digits is the length of the largest 64-bit number. Digits are required because
    // strtoull also takes a minus sign and wraps: "-1" would become 18446744073709551615.
    bool digits = !s.empty() && s.size() <= 20;
    for (char c : s) digits = digits && c >= '0' && c <= '9';
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = digits ? std::strtoull(s.c_str(), &end, 10) : 0;
    // The digits test must come first: when it fails, strtoull was not called and end is still
    // null. A twenty-digit number that is too large, such as 99999999999999999999, passes that
    // test and is caught by errno.
    if (!digits || errno || *end) throw BadLine{"bad seed '" + s + "' (a whole number from 0 to 18446744073709551615)"};
    return v;
}

double ParseNumber(const std::string& s, double lo, double hi, const char* what) {
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // strtod also reads "inf" and "nan". A NaN compares false with both bounds and would slip
    // through them, so finiteness is tested separately.
    if (s.empty() || *end || !std::isfinite(v) || v < lo || v > hi)
        throw BadLine{std::string("bad ") + what + " '" + s + "'"};
    return v;
}

// While it lives, the store's own trace lines are the scenario's writes, not the
// game's: "store-set" becomes "scenario-store-set" (and so for deletes).
class ScenarioWrites : public trace::Sink {
public:
    // The sink is swapped on construction and given back on destruction, so the renaming lasts
    // exactly as long as the local that holds this object.
    explicit ScenarioWrites(trace::Sink& next) : next_(next), previous_(trace::CurrentSink()) { trace::SetSink(this); }
    ~ScenarioWrites() override { trace::SetSink(previous_); }
    ScenarioWrites(const ScenarioWrites&) = delete;
    ScenarioWrites& operator=(const ScenarioWrites&) = delete;
    void Record(std::string_view kind, std::string_view detail) override {
        // Just these two kinds get the prefix: `store-set coins 5` is traced as
        // "scenario-store-set", and a write by the game during a later frame stays "store-set".
        if (kind == "store-set" || kind == "store-delete")
            next_.Record("scenario-" + std::string(kind), detail);
        else
            next_.Record(kind, detail);
    }

private:
    trace::Sink& next_;
    trace::Sink* previous_;
};

// Plays one scenario or one replay file from start to finish. Commands turn into input, queued
// random numbers or settings, and Frames moves the engine on, so the result depends on the order
// of the lines and not on real time. Failures leave as exceptions, which Outcome turns into the
// exit code.
class Runner {
public:
    // Members are initialised in the order they are declared, not the order written here. Install
    // therefore runs before the host is built, and engine_ is bound after the host that owns the
    // engine.
    Runner(const ScenarioOptions& options, std::ostream& out)
        : options_(options), sink_(out), previousSink_(Install(&sink_)), previousLog_(log::IsEnabled()),
          host_(ServicesFor(options), options.frameSeconds), engine_(host_.engine()) {
        // The sink is built before there is an engine, so it is told here which one stamps its
        // records with frames.
        sink_.Attach(engine_);
        // Diagnostics are in the trace; stderr keeps only warnings.
        log::SetEnabled(false);
        // These defaults fix what a scenario would otherwise take from the machine: platform,
        // screen size and seed. The commands `platform`, `screen` and `seed` override them, and
        // the seed of 1 matches the first value of seed_.
        engine_.platform = RuntimePlatform::LinuxPlayer;
        engine_.SetScreenSize(540, 960);
        // When only screenshots are drawn, the engine starts without a renderer and the
        // `screenshot` command lends it one for a single frame.
        engine_.SetRenderer(options.drawOnlyScreenshots ? nullptr : options.renderer);
        engine_.random().Seed(1);
        // The advertising SDK tells of a pause or a return on a thread of its own:
        // its hand-over is taken in the frame that delivered the pause, before the
        // frame's end runs the main-thread queue, so it lands on the next frame in
        // every run (in a window it comes when it comes).
        engine_.afterAppPause = [this] { host_.online().ads().WaitForNotifications(); };
        // These are process-wide statics that an earlier run in the same process may have changed,
        // so they are set again here; otherwise the result would depend on which scenario ran
        // before.
        Main::gameMode = GameMode::Classic;
        Main::continueMode = false;
        // Each scenario is a fresh program run.
        TitleMain::initialSceneLoaded = true;
        TitleMain::moreGamesShown = false;
        DailyChoice::active = false;
        DailyChoice::today.reset();
    }
    // The body runs before the members are destroyed, so the process no longer points at sink_ by
    // the time it goes, and whatever is traced while the host shuts down goes to the earlier sink.
    ~Runner() {
        trace::SetSink(previousSink_);
        log::SetEnabled(previousLog_);
    }
    // Traced from the start, a damaged save found while the store opens included.
    static trace::Sink* Install(trace::Sink* sink) {
        // Returns the displaced sink so that one initialiser can both switch over and remember
        // what to put back.
        trace::Sink* previous = trace::CurrentSink();
        trace::SetSink(sink);
        return previous;
    }
    // Static because it runs while the host is still being built: it must depend on the options
    // alone and touch no member.
    static GameServices ServicesFor(const ScenarioOptions& options) {
        GameServices s;
        AudioOptions audioOptions;
        audioOptions.output = AudioOptions::Output::Silent;
        // With a data folder the sound settings live beside the save file, as in the game.
        if (!options.storeDirectory.empty())
            audioOptions.settingsFile = std::filesystem::path(options.storeDirectory) / "audio.cfg";
        audioOptions.sounds = LazyGameSounds();
        s.audio = std::make_unique<TracedAudio>(CreateAudioService(audioOptions));
        // Without a folder the saves live in memory and vanish with the run; with one, they are
        // read from it and carry over to later runs.
        if (options.storeDirectory.empty())
            s.store = CreateMemoryStore();
        else
            s.store = OpenFileStore({options.storeDirectory, {}});
        // A second store beside the first, in the same folder under the name "records", or in
        // memory when there is no folder.
        s.records = std::make_unique<UntracedStore>(options.storeDirectory.empty()
                                                        ? CreateMemoryStore()
                                                        : OpenFileStore({options.storeDirectory, {}, nullptr, "records"}));
        // A scenario is not a player's first run: the how-to-play guide, which opens
        // by itself once, starts as seen (untraced, as if from an earlier run) unless
        // the store already says. `store-delete guide_shown` brings the first run back.
        if (!s.store->HasKey(PrefKeys::Pref_Key_GuideShown)) {
            // With no sink installed the write leaves no trace line. The sink in force is put back
            // straight afterwards, or the rest of the run would go untraced.
            trace::Sink* sink = trace::CurrentSink();
            trace::SetSink(nullptr);
            s.store->SetInt(PrefKeys::Pref_Key_GuideShown, 1);
            trace::SetSink(sink);
        }
        // The online services start as on a device whose player has answered the
        // consent form with "Do not consent": no adverts unless a scenario says so.
        auto screens = std::make_unique<scenes::GameStyleSdkScreens>();
        // The raw pointer is taken before the move on the next line, which leaves `screens` null.
        // Moving a unique_ptr does not move the object, so the services' pointer stays good while
        // sdkScreens owns it.
        s.online = LocalSdks::InMemory(screens.get(), GameCatalogue(), true, kScenarioDate);
        s.sdkScreens = std::move(screens);
        s.online->consent().SetStatus(LocalConsentSdk::Status::Refused);
        return s;
    }

    // Runs the lines in a single pass. The index is shared with the `board` branch, which moves it
    // over the rows it reads, so line numbers stay those of the text.
    void Run(const std::vector<std::string>& lines) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Set before anything on the line can throw, since RunScenario reads it afterwards to
            // say where the run stopped.
            lineNumber_ = i + 1;
            std::string line = lines[i];
            // Everything from the first # is dropped, wherever it stands, so no name or path on a
            // line can hold that character.
            if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
            std::vector<std::string> w = Split(line);
            if (w.empty()) continue;
            // Handled here and not in Command because it needs the lines that follow; Command sees
            // one line's words.
            if (w[0] == "board") {
                std::vector<std::string> rows;
                for (int r = 0; r < Main::HEIGHT; ++r) {
                    // Moves the outer loop's index, so the rows are not run as commands
                    // afterwards. Blank and comment lines are not skipped between rows: such a
                    // line counts as a row and is refused.
                    if (++i >= lines.size()) throw BadLine{"board needs ten rows of ten colour digits"};
                    std::string row = lines[i];
                    if (auto hash = row.find('#'); hash != std::string::npos) row.erase(hash);
                    auto words = Split(row);
                    lineNumber_ = i + 1;
                    // Just the shape is checked here; QueueBoard checks the digits once all the
                    // rows are in.
                    if (words.size() != 1 || words[0].size() != Main::WIDTH) throw BadLine{"a board row is ten colour digits"};
                    rows.push_back(words[0]);
                }
                QueueBoard(rows);
                continue;
            }
            Command(w);
        }
    }

    std::size_t lineNumber_ = 0;
    void Watch(const std::string& replayPath) { WatchReplayFile(replayPath); }

private:
    void EnsureScene() {
        // A negative scene index means that none is loaded. The title is the default, and it is
        // loaded late so that settings on earlier lines are in place before it starts.
        if (engine_.activeScene() < 0) engine_.LoadSceneNow(scenes::kTitleScene);
    }
    void Frames(long n) {
        // Done even when n is zero, so `frames 0` loads the title without playing a frame.
        EnsureScene();
        for (long k = 0; k < n; ++k) {
            // At a watched game's speed, one drawn frame is several game frames. A
            // hint asked for in a frame is handed over at the start of the next,
            // however long its search takes: the trace is the same on any machine.
            engine_.Advance(options_.frameSeconds, [] { HintWorker::WaitForAll(); });
            // afterFrame is empty unless someone is watching. When it returns false the run
            // unwinds from here, however deep in a command it is.
            if (options_.afterFrame && !options_.afterFrame()) throw Stopped{};
        }
    }
    void InputFrame(const FrameInput& in) {
        EnsureScene();
        // The input is set for the one frame that follows, and the scene is made sure of first so
        // that something is there to receive it.
        engine_.SetInput(in);
        Frames(1);
    }
    // A press and a release at one point: in two frames, or both in one.
    void Press(Vec2 at, bool sameFrame = false) {
        FrameInput down;
        down.mousePosition = at;
        down.mouseDown = true;
        down.mouseHeld = true;
        // On a touch platform a press is both a mouse and a touch, with the same finger number, 0,
        // in both phases so that they belong to one gesture.
        if (touchPlatform()) down.touches.push_back({0, at, TouchPhase::Began});
        FrameInput up;
        up.mousePosition = at;
        up.mouseUp = true;
        if (touchPlatform()) up.touches.push_back({0, at, TouchPhase::Ended});
        // Both edges go into one frame. Held is false because the button is up by the frame's end,
        // and the touch list has Began before Ended, the order a finger makes them in.
        if (sameFrame) {
            down.mouseUp = true;
            down.mouseHeld = false;
            if (touchPlatform()) down.touches.push_back({0, at, TouchPhase::Ended});
            InputFrame(down);
            return;
        }
        InputFrame(down);
        InputFrame(up);
    }
    // `tap X Y` and `touch PX PY` may end with `same-frame`.
    bool SameFrame(const std::vector<std::string>& w) const {
        if (w.size() == 4 && w[3] != "same-frame") throw BadLine{w[0] + " takes two numbers and optionally same-frame"};
        return w.size() == 4;
    }
    bool touchPlatform() const { return engine_.touchPlatform(); }
    // Searched for on every call and not kept, because a scene load replaces the object. The
    // result is null when the scene has none, the title for example, so callers test it.
    Main* GameMain() const { return engine_.FindObjectOfType<Main>(); }

    void QueueBoard(const std::vector<std::string>& rowsTopFirst) {
        // The lay-in draws column by column, each from row 0 (the bottom) up.
        std::vector<int> draws;
        for (int c = 0; c < Main::WIDTH; ++c)
            for (int r = 0; r < Main::HEIGHT; ++r) {
                // The text lists the top row first while the draws start at the bottom, so the row
                // index is turned round. With ten rows, r = 0 reads text row 9: the first draw is
                // the first digit of the last line, and the eleventh is that line's second digit.
                char d = rowsTopFirst[static_cast<std::size_t>(Main::HEIGHT - 1 - r)][static_cast<std::size_t>(c)];
                if (d < '0' || d > '4') throw BadLine{"colour digits are 0 to 4"};
                draws.push_back(d - '0');
            }
        // Queued in one go after all digits have passed, so a bad board leaves no part of itself
        // behind in the queue.
        engine_.random().QueueInts(draws);
    }

    // Each branch checks its argument count and values before it acts, so that a refused line has
    // changed as little as possible. A branch that plays frames returns once they are done.
    void Command(const std::vector<std::string>& w) {
        const std::string& c = w[0];
        // Counts the arguments without the command's own word: need(2) accepts three words. It
        // throws on a mismatch, so code after it may read w[1] to w[n].
        auto need = [&](std::size_t n) {
            if (w.size() != n + 1) throw BadLine{c + " takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s")};
        };
        if (c == "seed") {
            need(1);
            seed_ = ParseSeed(w[1]);
            engine_.random().Seed(seed_);
            // The recorder has its own copy of the seed, taken when recording began, and has to
            // follow a later change for its file to match the game.
            if (recorder_) recorder_->seed = seed_;
        } else if (c == "screen") {
            need(2);
            engine_.SetScreenSize(static_cast<int>(ParseInt(w[1], 16, 16384, "width")),
                                  static_cast<int>(ParseInt(w[2], 16, 16384, "height")));
        } else if (c == "mode") {
            need(1);
            // Has no value until ParseMode accepts the word, so it may not be read before the test
            // on the next line has passed.
            GameMode mode;
            if (!ParseMode(w[1].c_str(), mode)) throw BadLine{"unknown mode '" + w[1] + "' (Classic, Timed, Move, OneStage)"};
            Main::gameMode = mode;
        } else if (c == "date") {
            need(1);
            std::optional<CivilDate> date = ParseDate(w[1]);
            if (!date) throw BadLine{"date takes a calendar day as YYYY-MM-DD, not '" + w[1] + "'"};
            DailyChoice::today = date;
        } else if (c == "continue") {
            need(1);
            if (w[1] != "true" && w[1] != "false") throw BadLine{"continue takes true or false"};
            Main::continueMode = w[1] == "true";
        } else if (c == "platform") {
            need(1);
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
        } else if (c == "store-set") {
            need(2);
            // The bounds are those of a 32-bit integer, so the cast keeps the value exactly.
            // Parsing comes before the mark below, which then covers nothing but the store's
            // write.
            auto value = static_cast<std::int32_t>(ParseInt(w[2], -2147483647L - 1, 2147483647L, "value"));
            ScenarioWrites mark(sink_);
            host_.store().SetInt(w[1], value);
        } else if (c == "store-delete") {
            need(1);
            ScenarioWrites mark(sink_);
            host_.store().DeleteKey(w[1]);
        } else if (c == "colors") {
            need(1);
            std::vector<int> draws;
            for (char d : w[1]) {
                if (d < '0' || d > '4') throw BadLine{"colour digits are 0 to 4"};
                draws.push_back(d - '0');
            }
            engine_.random().QueueInts(draws);
        } else if (c == "draws") {
            if (w.size() < 2) throw BadLine{"draws takes one or more integers"};
            std::vector<int> draws;
            for (std::size_t k = 1; k < w.size(); ++k)
                draws.push_back(static_cast<int>(ParseInt(w[k], -2147483647L - 1, 2147483647L, "draw")));
            engine_.random().QueueInts(draws);
        } else if (c == "scene") {
            need(1);
            int index = static_cast<int>(ParseInt(w[1], 0, 1, "scene (0 title, 1 game)"));
            // Before the first frame a scene can be loaded at once and costs no frame. Later the
            // load is a request that the engine carries out in a frame, so one is run here and the
            // next command finds the new scene.
            if (engine_.frameCount() == 0 && engine_.activeScene() < 0) {
                engine_.LoadSceneNow(index);
            } else {
                engine_.LoadScene(index);
                Frames(1);
            }
        } else if (c == "frames") {
            need(1);
            Frames(ParseInt(w[1], 0, 10'000'000L, "frame count"));
        } else if (c == "wait") {
            need(1);
            double s = ParseNumber(w[1], 0, 100000, "seconds");
            // The allowance keeps a wait that is a whole number of frames from gaining one through
            // rounding: at 60 frames a second, `wait 1` is 60 frames even if the division gives
            // 60.00000001. A part of a frame counts as a full one.
            Frames(static_cast<long>(std::ceil(s / options_.frameSeconds - 1e-6)));
        } else if (c == "tap") {
            // The call throws whenever it is reached, since the word count is not three here; it
            // is used for its message. The optional fourth word is left to SameFrame.
            if (w.size() != 3 && w.size() != 4) need(2);
            int x = static_cast<int>(ParseInt(w[1], -50, 50, "column"));
            int y = static_cast<int>(ParseInt(w[2], -50, 50, "row"));
            EnsureScene();
            Camera* cam = Camera::main();
            if (!cam) throw BadLine{"tap needs a scene with a camera"};
            // Over the free play screen a tap is on its board.
            Vec2 freeCell;
            // CellOnScreen is asked first and fills in the point. When it refuses the cell, the
            // tap falls through to the game's own board below.
            if (auto* free = engine_.FindObjectOfType<scenes::FreePlayScreen>(); free && free->CellOnScreen(x, y, freeCell)) {
                Press(freeCell, SameFrame(w));
                return;
            }
            Vec3 world = Main::CellPosition(x, y, 0) + Vec3{Main::BLOCK_SIZE / 2, Main::BLOCK_SIZE / 2, 0};
            Vec3 screen = cam->WorldToScreenPoint(world);
            // Watched in a window (`--replay`), a replay's taps show where they land.
            if (Main* main = GameMain(); main && options_.afterFrame) main->ShowTapRipple(x, y);
            Press({screen.x, screen.y}, SameFrame(w));
        } else if (c == "touch") {
            if (w.size() != 3 && w.size() != 4) need(2);
            // Screen coordinates go straight to the press, with no camera or board between, so a
            // touch can land outside any cell. The limits keep the values well within what a float
            // can hold.
            Press({static_cast<float>(ParseNumber(w[1], -1e6, 1e6, "x")), static_cast<float>(ParseNumber(w[2], -1e6, 1e6, "y"))},
                  SameFrame(w));
        } else if (c == "trace") {
            need(2);
            if (w[1] != "random" || (w[2] != "on" && w[2] != "off")) throw BadLine{"trace takes random on or random off"};
            engine_.random().SetTraced(w[2] == "on");
        } else if (c == "click" || c == "hint") {
            // `hint` is a click on a fixed name and shares all the steps below. It must have no
            // further words, or the loop that joins a name would add them.
            if (c == "click" && w.size() < 2) throw BadLine{"click takes an object name"};
            if (c == "hint" && w.size() != 1) throw BadLine{"hint takes no argument"};
            std::string name = c == "hint" ? "Hint Button" : w[1];
            for (std::size_t k = 2; k < w.size(); ++k) name += " " + w[k];
            EnsureScene();
            GameObject* go = FindClickable(name);
            if (!go) throw BadLine{"no visible button or toggle named '" + name + "'"};
            // A press at its centre, as a mouse or a finger would make it: what lies
            // on top there takes it.
            Rect area;
            Camera* cam = engine_.FindObjectOfType<Camera>();
            // Two conditions in one: the object must offer an area that takes presses, and there
            // must be a camera to turn its centre into a point on the screen. PressArea fills
            // `area`, which is read after this line.
            if (!engine_.PressArea(go, area) || !cam) throw BadLine{"'" + name + "' takes no presses"};
            Vec3 centre = cam->WorldToScreenPoint({area.x + area.w / 2, area.y + area.h / 2, go->position().z});
            Vec2 at{centre.x, centre.y};
            // Asks what a press at that point would hit. If it is not the named object the line
            // fails, because the press itself carries just a position and would go to whatever
            // lies on top.
            GameObject* top = engine_.PressTarget(at);
            if (top != go) throw BadLine{"'" + name + "' is covered by '" + (top ? top->name() : "nothing") + "'"};
            Press(at);
        } else if (c == "key") {
            need(1);
            FrameInput in;
            // AddNamedKey fills in the frame's input for a name it knows. The key is sent for one
            // frame; nothing here holds it longer.
            if (!AddNamedKey(w[1], in)) throw BadLine{"unknown key '" + w[1] + "' (" + kKeyNames + ")"};
            InputFrame(in);
        } else if (c == "app") {
            need(1);
            // All four words are checked before a scene is loaded or an event queued; the branches
            // below rely on that and test one word of each pair.
            if (w[1] != "pause" && w[1] != "resume" && w[1] != "blur" && w[1] != "focus")
                throw BadLine{"app takes pause, resume, blur or focus"};
            EnsureScene();
            if (w[1] == "blur" || w[1] == "focus")
                engine_.QueueAppFocus(w[1] == "focus");
            else
                engine_.QueueAppPause(w[1] == "pause");
            Frames(1);
        } else if (c == "autoplay") {
            need(1);
            long frames = static_cast<long>(std::ceil(ParseNumber(w[1], 0, 100000, "seconds") / options_.frameSeconds - 1e-6));
            EnsureScene();
            if (!autoPlayer_) autoPlayer_ = EnableAutoPlay(engine_);
            // Enabled for these frames and switched off after them, so later commands have the
            // board to themselves. The object itself stays for the next `autoplay`.
            autoPlayer_->enabled = true;
            Frames(frames);
            autoPlayer_->enabled = false;
        } else if (c == "record-replay") {
            need(1);
            // The recorder has to be there before the first scene starts the game, or the
            // recording would miss its beginning.
            if (engine_.activeScene() >= 0) throw BadLine{"record-replay comes before the first scene"};
            recorder_ = EnableReplayRecording(engine_, seed_, w[1]);
        } else if (c == "replay") {
            need(1);
            WatchReplayFile(w[1]);
        } else if (c == "expect-end") {
            need(2);
            ExpectEnd(static_cast<int>(ParseInt(w[1], 0, 2147483647L, "score")), w[2]);
        } else if (c == "signed-in") {
            need(1);
            if (w[1] != "true" && w[1] != "false") throw BadLine{"signed-in takes true or false"};
            host_.online().ReplaceGamesService(w[1] == "true");
            // The call above replaces the service object, so the engine's pointer to the old one
            // is renewed before anything else runs.
            engine_.services.games = &host_.online().games();
            if (w[1] == "true") host_.online().games().Authenticate({});
        } else if (c == "consent") {
            need(1);
            if (w[1] != "ask" && w[1] != "yes" && w[1] != "no") throw BadLine{"consent takes ask, yes or no"};
            host_.online().consent().SetStatus(w[1] == "ask"   ? LocalConsentSdk::Status::Unknown
                                         : w[1] == "yes" ? LocalConsentSdk::Status::Obtained
                                                         : LocalConsentSdk::Status::Refused);
        } else if (c == "house-ads") {
            need(1);
            if (w[1] != "on" && w[1] != "off") throw BadLine{"house-ads takes on or off"};
            host_.online().SetHouseAdsEnabled(w[1] == "on");
        } else if (c == "ad-caps") {
            need(1);
            if (w[1] != "on" && w[1] != "off") throw BadLine{"ad-caps takes on or off"};
            // Works on the current settings and writes them back, so switching the caps leaves
            // their other values alone.
            AdFrequencyCaps::Settings caps = host_.online().ads().frequencyCaps();
            caps.on = w[1] == "on";
            host_.online().ads().SetFrequencyCaps(caps);
        } else if (c == "device-clock") {
            need(1);
            const double hours = ParseNumber(w[1], 0, 100000, "hours");
            // Fractions of an hour are kept: 1.5 moves the clock 5400 seconds. The time is added
            // to what the clock shows, so repeated lines add up.
            host_.online().manualClock()->Advance(std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::duration<double, std::ratio<3600>>(hours)));
        } else if (c == "screenshot") {
            need(1);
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
            // One frame is played to draw the picture, so a screenshot also moves the game on by
            // one frame.
            Frames(1);
            // Detached again before saving, so the frames that follow go undrawn as before; the
            // renderer still holds the picture.
            if (options_.drawOnlyScreenshots) engine_.SetRenderer(nullptr);
            std::string error;
            if (!options_.renderer->SavePng(w[1], error)) throw BadLine{"cannot write " + w[1] + ": " + error};
            // Traced after the file is written, so a failed save leaves no line that claims one.
            trace::Emit("screenshot", trace::Quote(w[1]));
        } else if (c == "dump") {
            // Comes before the single-argument forms because object names may hold spaces. `dump
            // object` with no name has two words, skips this branch and ends in the general
            // message below.
            if (w.size() >= 3 && (w[1] == "object" || w[1] == "objects")) {
                std::string name = w[2];
                for (std::size_t k = 3; k < w.size(); ++k) name += " " + w[k];
                EnsureScene();
                if (w[1] == "object") {
                    DumpObject(name, FindForDump(name));
                    return;
                }
                std::vector<GameObject*> all = engine_.FindAll(name);
                // The count is written first, even when it is zero, so a trace tells "none found"
                // from a dump that did not run.
                trace::Emit("objects", trace::Quote(name) + " count=" + std::to_string(all.size()));
                for (GameObject* go : all) DumpObject(name, go);
                return;
            }
            if (w.size() == 3 && w[1] == "replay") {
                DumpKeptReplay(w[2]);
                return;
            }
            if (w.size() == 3 && w[1] == "stats") {
                GameMode mode;
                if (!ParseMode(w[2].c_str(), mode)) throw BadLine{"unknown mode '" + w[2] + "' (Classic, Timed, Move, OneStage)"};
                DumpStats(mode);
                return;
            }
            // What is left takes one word. The longer forms have returned by now, so a wrong
            // number of words for them is reported here.
            need(1);
            if (w[1] == "daily")
                DumpDaily();
            else if (w[1] == "board")
                DumpBoard();
            else if (w[1] == "state")
                DumpState();
            else if (w[1] == "title")
                DumpTitle();
            else if (w[1] == "free")
                DumpFreePlay();
            else
                throw BadLine{"dump takes board, state, title, daily, free, stats MODE, replay MODE|Daily, object NAME or objects NAME"};
        } else {
            throw BadLine{"unknown command '" + c + "'"};
        }
    }

    void DumpFreePlay() {
        EnsureScene();
        auto* free = engine_.FindObjectOfType<scenes::FreePlayScreen>();
        // The screen may exist without having begun, so both are tested before its state is read.
        if (!free || !free->started()) throw BadLine{"dump free needs the free play screen shown"};
        trace::Emit("free-play", "state " + free->StateLine());
    }

    void DumpStats(GameMode mode) {
        const ModeStats s = LoadStats(Records(), mode);
        trace::Emit("stats", std::string("mode=") + ModeName(mode) + " played=" + std::to_string(s.played) +
                                 " average=" + std::to_string(s.average()) + " best=" + std::to_string(s.best) +
                                 " biggestGroup=" + std::to_string(s.biggestGroup) + " boardsCleared=" +
                                 std::to_string(s.boardsCleared) + " longestRun=" + std::to_string(s.longestRun) +
                                 " seconds=" + std::to_string(s.seconds));
    }

    void DumpKeptReplay(const std::string& name) {
        // This default stands when the name is "Daily". The mode names are tried first, and
        // anything that is neither is refused.
        ReplaySlot slot = ReplaySlot::Daily;
        GameMode mode;
        if (ParseMode(name.c_str(), mode))
            slot = SlotOf(mode);
        else if (name != "Daily")
            throw BadLine{"unknown replay '" + name + "' (Classic, Timed, Move, OneStage, Daily)"};
        const std::optional<KeptReplay> r = LoadKeptReplay(Records(), slot);
        // Having no replay is a result, not an error: it gets a line of its own, and the fields
        // below are read only when there is one.
        if (!r) {
            trace::Emit("kept-replay", std::string("slot=") + SlotName(slot) + " kept=false");
            return;
        }
        trace::Emit("kept-replay", std::string("slot=") + SlotName(slot) + " kept=true mode=" + ModeName(r->mode) +
                                       " score=" + std::to_string(r->score) + " taps=" + std::to_string(r->moves.size()) +
                                       " endFrame=" + std::to_string(KeptSteps(r->endTime)) + " startStage=" + std::to_string(r->startStage) +
                                       " day=" + (r->daily ? FormatDate(CivilFromDays(r->day)) : "-") + " board=" + r->board);
    }

    void DumpDaily() {
        // The last day has a meaning only once a daily game was played; until then a dash is
        // written in its place.
        const DailyRecord d = LoadDaily(Records());
        trace::Emit("daily", std::string("played=") + (d.played ? "true" : "false") +
                                 " lastDay=" + (d.played ? FormatDate(CivilFromDays(d.lastDay)) : "-") +
                                 " streak=" + std::to_string(d.streak) + " longestStreak=" + std::to_string(d.longestStreak) +
                                 " best=" + std::to_string(d.bestScore));
    }

    // A replay file, read as data only, checked on the model and watched in the game
    // scene from its moves.
    void WatchReplayFile(const std::string& path) {
        std::error_code ec;
        // The error_code form reports a failed lookup as "not a regular file" instead of throwing,
        // so a missing path, a folder and a pipe all end in the same message.
        if (!std::filesystem::is_regular_file(path, ec)) throw BadLine{"cannot read the replay " + path + ": not a file"};
        std::ifstream file(path, std::ios::binary);
        std::string text;
        std::vector<char> chunk(1 << 16);
        // Stops soon after the limit is passed, so at most one chunk of 65,536 bytes beyond it is
        // held in memory however large the file is.
        while (file && text.size() <= kMaxReplayFileBytes) {
            file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            // The last read is usually short and puts the stream in a failed state, yet its bytes
            // count: gcount says how many of them to take.
            text.append(chunk.data(), static_cast<std::size_t>(file.gcount()));
        }
        // Tests for bad and not for fail, because reaching the end in the middle of a chunk sets
        // fail on a perfectly good file.
        if (file.bad()) throw BadLine{"cannot read the replay " + path};
        const ReplayParse parsed = ParseReplayFile(text);
        if (!parsed.replay)
            throw BadLine{"the replay " + path + (parsed.line ? " line " + std::to_string(parsed.line) : std::string()) + ": " +
                          parsed.error};
        const ReplayFile& r = *parsed.replay;
        std::string why;
        // Kept for the verdict and not acted on yet: the game is still played in the scene, and
        // success needs both to agree. On failure `why` holds the reason.
        const bool onModel = r.Reproduces(&why);
        KeptReplay kept;
        kept.mode = r.mode;
        // A separate source is seeded to get the starting state, so the engine's own random
        // numbers are not disturbed by preparing the replay.
        RandomSource seeded;
        seeded.Seed(r.seed);
        kept.random = seeded.state();
        kept.moves = r.moves;
        kept.score = r.score;
        kept.board = r.board;
        // The file keeps no end time: long enough after the last move for any end.
        kept.endTime = (r.moves.empty() ? 0 : r.moves.back().time) + 60;
        // These choices are process-wide and go in before the scene is loaded, because the load is
        // what starts the watched game.
        WatchChoice::replay = kept;
        WatchChoice::slot = SlotOf(r.mode);
        Main::gameMode = r.mode;
        if (engine_.frameCount() == 0 && engine_.activeScene() < 0)
            engine_.LoadSceneNow(scenes::kGameScene);
        else {
            engine_.LoadScene(scenes::kGameScene);
            Frames(1);
        }
        // A missing game object also counts as over, so the loop cannot keep waiting on a scene
        // that has gone. The object is looked up each time for the same reason.
        auto over = [&] {
            Main* main = GameMain();
            return !main || main->watchOver();
        };
        // The bound keeps a replay that gets stuck from running for ever: 72,000 frames are twenty
        // minutes at 60 a second.
        for (long k = 0; k < 72000 && !over(); ++k) Frames(1);
        Main* main = GameMain();
        const bool watched = main && main->watchMatched();
        if (onModel && watched) {
            trace::Emit("replay", "reproduced score=" + std::to_string(r.score));
            return;
        }
        // An empty reason here means that the model reproduced the result and the scene did not,
        // so that is what gets reported.
        if (why.empty()) why = "the game played in the scene did not reach the recorded result";
        if (main && !main->watchOver()) main->ShowReplayMismatch(r.score, why);
        trace::Emit("warn", trace::Quote(std::string(kReplayMismatch) + ": " + why));
        // A watcher who closes the window during these frames must not turn a mismatch into a
        // normal end: Stopped is swallowed here so that NotReproduced is still thrown and the exit
        // code stays 1.
        try {
            if (options_.afterFrame)
                for (long k = 0; k < 600; ++k) Frames(1);
        } catch (const Stopped&) {
        }
        throw NotReproduced{why};
    }

    // Plays on until the game's result shows, then compares it with the recording.
    void ExpectEnd(int score, const std::string& board) {
        EnsureScene();
        // The game-over flag is not enough: the popup shown must also be this game's own result.
        // Both pointers are tested, since either may be missing while scenes change.
        auto ended = [&] {
            Main* main = GameMain();
            PopupManager* popups = PopupManager::instance.get();
            return main && main->_gameOver && popups && popups->currentPopup.get() == main->gameOverPop;
        };
        for (long k = 0; k < 72000 && !ended(); ++k) Frames(1);
        Main* main = GameMain();
        // Serves as verdict and message at once: it stays empty when score and board both match.
        std::string m;
        // Must be tested before the comparison that follows: ended() being true proves that `main`
        // is not null, and the comparison reads through it.
        if (!ended()) {
            // Often a game that ended sooner than recorded, whose later taps then
            // pressed the buttons of its result.
            m = "the game shows no result within 20 minutes after the last tap";
        } else if (const std::string played = BoardText(*main); main->score != score || played != board) {
            m = "recorded " + std::to_string(score) + " points, played " + std::to_string(main->score) +
                (played == board ? "" : "; the boards differ: recorded " + board + ", played " + played);
        }
        if (!m.empty()) {
            trace::Emit("warn", trace::Quote(std::string(kReplayMismatch) + ": " + m));
            // A watcher sees it said on the board, not a result that was never kept.
            if (main) main->ShowReplayMismatch(score, m);
            // Until the popup that says so is up; a watcher of the window then has ten
            // seconds to read it (or leaves sooner).
            try {
                // With no game object there is no popup to wait for, so this is true at once and
                // the wait is skipped.
                auto shown = [&] {
                    PopupManager* popups = PopupManager::instance.get();
                    return !main || (popups && popups->currentPopup.get() == main->watchResultPop);
                };
                // At most 120 frames, two seconds at 60 a second, in case the popup does not come
                // up. The longer wait after it is for watched runs, as an unwatched one has no
                // reader.
                for (long k = 0; k < 120 && !shown(); ++k) Frames(1);
                if (options_.afterFrame)
                    for (long k = 0; k < 600; ++k) Frames(1);
            } catch (const Stopped&) {
            }
            throw NotReproduced{m};
        }
        // Reached only when the result matched, since the branch above leaves by throwing.
        trace::Emit("replay", "reproduced score=" + std::to_string(score));
    }

    GameObject* FindClickable(const std::string& name) const {
        // Names are unique among visible objects (only one popup shows at a time).
        GameObject* found = engine_.Find(name);
        // A visible object of that name that is neither a button nor a toggle counts as not found,
        // so the caller refuses the line instead of pressing a label.
        if (found && (found->GetComponent<Button>() || found->GetComponent<Toggle>())) return found;
        return nullptr;
    }

    void DumpBoard() {
        Main* main = GameMain();
        // With no game or no blocks laid yet a single "none" is written, so the trace still shows
        // that the dump ran.
        if (!main || main->_blocks.empty()) {
            trace::Emit("board-row", "none");
            return;
        }
        // Rows go from the top down, the order in which the `board` command takes them, each with
        // its row number, so the last line is row 0.
        for (int y = Main::HEIGHT - 1; y >= 0; --y) {
            std::string row;
            for (int x = 0; x < Main::WIDTH; ++x) {
                Block* b = main->BlockAt(x, y);
                // A digit is the block's colour and a dot an empty cell.
                row += b ? static_cast<char>('0' + b->colorType) : '.';
                // Replaces the digit just added with a letter when the block is selected: colour 2
                // shows as "2", and as "c" while selected. The letter keeps the colour readable,
                // since it is as far from "a" as the digit is from "0".
                if (b && b->state() == Block::StateType::STATE_SELECTED) row.back() = static_cast<char>('a' + b->colorType);
            }
            trace::Emit("board-row", std::to_string(y) + " " + row);
        }
    }

    // "Parent/Child" names a child of a visible object, for names used more than once.
    GameObject* FindForDump(const std::string& name) {
        auto slash = name.find('/');
        // Without a slash, find gives npos and substr returns the whole name, so one call serves
        // both forms. Just the first slash splits; the rest goes to the child lookup as it is.
        GameObject* go = engine_.Find(name.substr(0, slash));
        if (go && slash != std::string::npos) {
            go = go->Find(name.substr(slash + 1));
            // A child can be hidden while its parent is visible, so it gets a test of its own; a
            // hidden one is then dumped like a missing one.
            if (go && !go->activeInHierarchy()) go = nullptr;
        }
        return go;
    }

    void DumpObject(const std::string& name, GameObject* go) {
        // Null is an expected input, not an error: it lets a scenario record that something is not
        // on the screen.
        if (!go) {
            trace::Emit("object", trace::Quote(name) + " hidden-or-missing");
            return;
        }
        Vec3 p = go->position(), s = go->localScale();
        std::string line = trace::Quote(name) + " active=True x=" + trace::Num(p.x) + " y=" + trace::Num(p.y) +
                           " z=" + trace::Num(p.z) + " scale=" + trace::Num(s.x) + "," + trace::Num(s.y) + "," +
                           trace::Num(s.z);
        // From here on each part is added when the object has the matching component, so lines
        // differ in length and a missing field means a missing component.
        if (auto* label = go->GetComponent<TextLabel>()) line += " text=" + trace::Quote(label->text());
        if (auto* g = go->GetComponent<Graphic>()) {
            line += " alpha=" + trace::Num(g->color().a);
            // The picture it shows, by the name the art gives it.
            if (const Sprite& sprite = g->sprite()) {
                line += " sprite=" + trace::Quote(sprite->name);
                if (!sprite->lettering.empty()) line += " lettering=" + trace::Quote(sprite->lettering);
            }
        }
        if (auto* ps = go->GetComponent<ParticleSystem>()) {
            line += " particles=" + std::to_string(ps->particles().size());
            if (ps->particleSprite) line += " sprite=" + trace::Quote(ps->particleSprite->name);
        }
        if (auto* t = go->GetComponent<Toggle>()) line += std::string(" on=") + log::Bool(t->isOn());
        trace::Emit("object", line);
    }

    // The title screen as the player would read it, with the values it hands on.
    void DumpTitle() {
        EnsureScene();
        std::ostringstream s;
        s << "scene=" << engine_.activeScene();
        // The title's own fields are left out when another scene is active. A missing sound toggle
        // reads the same as one that is off.
        if (TitleMain* title = engine_.FindObjectOfType<TitleMain>())
            s << " mode=" << ModeName(title->gameMode)
              << " sound-toggle=" << log::Bool(title->soundToggle && title->soundToggle->isOn());
        // Popups have two owners, this manager and the UIManager, so both are asked and written
        // separately; an empty name means that none is open.
        PopupManager* popups = PopupManager::instance.get();
        GameObject* popup = popups ? popups->currentPopup.get() : nullptr;
        UIManager* ui = engine_.FindObjectOfType<UIManager>();
        GameObject* settings = ui ? ui->currentPop.get() : nullptr;
        s << " main-mode=" << ModeName(Main::gameMode) << " continue=" << log::Bool(Main::continueMode)
          << " popup=" << trace::Quote(popup ? popup->name() : "") << " ui-popup=" << trace::Quote(settings ? settings->name() : "")
          << " initialSceneLoaded=" << log::Bool(TitleMain::initialSceneLoaded)
          << " moreGamesShown=" << log::Bool(TitleMain::moreGamesShown) << " sfx=" << trace::Num(host_.audio().GetBusVolume("SFX"))
          << " bgm=" << trace::Num(host_.audio().GetBusVolume("Bgm")) << " music=" << trace::Num(host_.audio().GetMusicVolume())
          << " quit=" << log::Bool(engine_.quitRequested);
        trace::Emit("title", s.str());
    }

    void DumpState() {
        Main* main = GameMain();
        std::ostringstream s;
        s << "scene=" << engine_.activeScene();
        // Outside the game scene the line holds the scene number and nothing more.
        if (main) {
            // Counted cell by cell, where null means empty, so the number is what stands on the
            // board at this moment.
            int blocks = 0;
            for (int x = 0; x < Main::WIDTH; ++x)
                for (int y = 0; y < Main::HEIGHT; ++y)
                    if (main->BlockAt(x, y)) ++blocks;
            PopupManager* popups = PopupManager::instance.get();
            GameObject* popup = popups ? popups->currentPopup.get() : nullptr;
            s << " mode=" << ModeName(Main::gameMode) << " score=" << main->score
              << " increase=" << main->_increaseScore << " best=" << main->bestScore << " stage=" << main->currentStage
              << " target=" << main->targetScore << " moves=" << main->remainMoves << " time=" << main->remainTime
              << " blocks=" << blocks << " userInput=" << log::Bool(main->userInputEnabled)
              << " finished=" << log::Bool(main->_finished) << " gameOver=" << log::Bool(main->_gameOver)
              << " onProcessing=" << log::Bool(main->_onProcessing) << " stageCleared=" << log::Bool(main->stageCleared)
              << " cleared=" << log::Bool(main->_cleared) << " timedGameStarted=" << log::Bool(main->timedGameStarted)
              << " popup=" << trace::Quote(popup ? popup->name() : "") << " timeScale=" << trace::Num(engine_.clock().timeScale)
              << " camera=" << trace::Num(Camera::main() ? Camera::main()->orthographicSize : 0);
            // Only once a hint was asked for: games without one dump as they always did.
            if (const Hint* hint = engine_.FindObjectOfType<Hint>(); main->assisted || (hint && hint->pending())) {
                // The hint has three forms: "pending" while the search runs, the first cell with
                // the group's size once it is shown, or "none". A group of three whose first cell
                // is row 4, column 7 reads "4,7/3".
                s << " assisted=" << log::Bool(main->assisted) << " hint=";
                if (hint && hint->pending())
                    s << "pending";
                else if (hint && !hint->shown().empty())
                    s << hint->shown().front().row << "," << hint->shown().front().col << "/" << hint->shown().size();
                else
                    s << "none";
            }
        }
        trace::Emit("state", s.str());
    }

    ScenarioOptions options_;
    StreamTraceSink sink_;
    trace::Sink* previousSink_ = nullptr;
    bool previousLog_ = true;
    Host host_;  // after the sink: the host's engine goes before the sink that stamps its frames
    // Refers into host_, so it must stay declared after it: with the two swapped it would be bound
    // before the host exists.
    Engine& engine_;
    // Null until the first `autoplay` line makes one.
    AutoPlayer* autoPlayer_ = nullptr;  // persistent: it survives scene loads
    // Null until `record-replay`; the `seed` command tests it to know whether a recording has to
    // be told.
    ReplayRecorder* recorder_ = nullptr;  // persistent too
    std::uint64_t seed_ = 1;
};

}  // namespace

namespace {
// How a run ended: 2 for a bad line (its message after `where`), 1 for a replay that
// did not reproduce, 0 otherwise (a watcher who left included).
template <class Play, class Where>
int Outcome(std::ostream& out, std::ostream& err, Play play, Where where) {
    // The exit code follows from which exception leaves the play. Stopped has an empty handler and
    // joins the normal end, so leaving early is a success.
    try {
        play();
    } catch (const BadLine& bad) {
        // The trace is flushed before the message is written, so that where both streams go to one
        // terminal the error comes after the lines that led to it.
        out.flush();
        // The place is worked out here and not when Outcome is called, because the line number is
        // known only once the run has stopped.
        err << where() << bad.message << "\n";
        return 2;
    } catch (const NotReproduced& n) {
        out.flush();
        err << kReplayMismatch << ": " << n.message << "\n";
        return 1;
    } catch (const Stopped&) {
    }
    out.flush();
    return 0;
}
}  // namespace

// Works in two passes: all lines are split off and checked, and then they are run. Nothing is
// opened, traced or played for a text that fails the first pass.
int RunScenario(const std::string& text, const ScenarioOptions& options, std::ostream& out, std::ostream& err) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Takes off the carriage return that Windows line ends leave behind, so that it does not
        // count towards the line's length.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Added before it is checked, so that the list's size is the number of this very line,
        // counted from one.
        lines.push_back(line);
        // Refused before anything runs, so a bad file never half-plays.
        const char* problem = line.size() > kMaxScenarioLine            ? "the line is longer than 1 MiB"
                              : line.find('\0') != std::string::npos ? "the line holds a NUL byte"
                                                                      : nullptr;
        if (problem) {
            err << "scenario line " << lines.size() << ": " << problem << "\n";
            return 2;
        }
    }
    // Built outside Outcome because the second lambda still reads its line number after the
    // exception has been caught.
    Runner runner(options, out);
    return Outcome(out, err, [&] { runner.Run(lines); },
                   [&] { return "scenario line " + std::to_string(runner.lineNumber_) + ": "; });
}

int WatchReplay(const std::string& path, const ScenarioOptions& options, std::ostream& out, std::ostream& err) {
    Runner runner(options, out);
    // A replay file has no scenario lines, so the place is empty; WatchReplayFile names the path
    // and line in its own message.
    return Outcome(out, err, [&] { runner.Watch(path); }, [] { return std::string(); });
}

int RunScenarioFile(const std::string& path, const ScenarioOptions& options, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    // Tested first to give a folder a plain message of its own. The error_code form answers false
    // on a failed lookup and leaves the reporting to the open below.
    if (std::filesystem::is_directory(path, ec)) {
        err << "cannot read scenario file " << path << ": it is a directory\n";
        return 2;
    }
    // Only a regular file is read: a pipe or a device handed as a scenario would block the run.
    std::uintmax_t size = 0;
    FileRead why;
    // The size limit is set as high as it goes, so a large file is not refused here: the loop
    // below finds that out and can then say which line passed the limit.
    const int fd = OpenSmallFile(path, std::numeric_limits<std::size_t>::max(), LinkRule::kFollow, size, why);
    if (fd < 0) {
        err << "cannot read scenario file " << path << ": " << why.problem << "\n";
        return 2;
    }
    // Read at most one byte past the limit: enough to know the file is too large
    // without holding all of it.
    std::string text;
    std::vector<char> chunk(1 << 16);
    bool failed = false;
    while (text.size() <= kMaxScenarioFile) {
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
        // A read broken off by a signal has lost nothing and is simply tried again; any other
        // negative result is a real failure.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failed = true;
        // Zero is the end of the file and a negative value an error; both leave the loop, and
        // `failed` tells them apart after the file is closed.
        if (n <= 0) break;
        text.append(chunk.data(), static_cast<std::size_t>(n));
    }
    ::close(fd);
    // Tested after the close, so the descriptor is released on each way out.
    if (failed) {
        err << "cannot read scenario file " << path << "\n";
        return 2;
    }
    if (text.size() > kMaxScenarioFile) {
        auto line = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(kMaxScenarioFile), '\n') + 1;
        err << "scenario line " << line << ": the scenario is larger than 64 MiB\n";
        return 2;
    }
    return RunScenario(text, options, out, err);
}

}  // namespace tf
