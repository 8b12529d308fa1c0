// A scenario run's frames and input, its start as a fresh program run, and the
// replays it checks: everything the command handlers build on.
#include "app/scenario_run.h"

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/auto_player.h"
#include "app/replay.h"
#include "app/scenario_commands.h"
#include "app/traced_audio.h"
#include "assets/sounds/sound_bank.h"
#include "frontend/popup_manager.h"
#include "frontend/title_main.h"
#include "game/daily.h"
#include "game/hint.h"
#include "game/kept_replay.h"
#include "game/main.h"
#include "platform/audio/audio_service.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/sdk/local_sdks.h"
#include "platform/sdk/untraced_store.h"
#include "platform/store/store.h"
#include "rules/replay_file.h"
#include "scenes/game_scene.h"
#include "scenes/sdk_screens.h"
#include "services/online_catalogue.h"

namespace tf {
namespace {

// The device clock of every scenario run starts here, so dates in traces and pictures repeat.
const auto kScenarioDate = std::chrono::system_clock::from_time_t(1781265600);  // 2026-06-12 12:00 UTC

}  // namespace

ScenarioWords SplitScenarioLine(std::string line) {
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    ScenarioWords words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

long ParseScenarioInt(const std::string& s, long lo, long hi, const char* what) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end || errno || v < lo || v > hi)
        throw BadLine{std::string("bad ") + what + " '" + s + "'"};
    return v;
}

// A seed is any 64-bit number: the window program seeds with the time by default.
std::uint64_t ParseScenarioSeed(const std::string& s) {
    bool digits = !s.empty() && s.size() <= 20;
    for (char c : s) digits = digits && c >= '0' && c <= '9';
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = digits ? std::strtoull(s.c_str(), &end, 10) : 0;
    if (!digits || errno || *end) throw BadLine{"bad seed '" + s + "' (a whole number from 0 to 18446744073709551615)"};
    return v;
}

double ParseScenarioNumber(const std::string& s, double lo, double hi, const char* what) {
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (s.empty() || *end || !std::isfinite(v) || v < lo || v > hi)
        throw BadLine{std::string("bad ") + what + " '" + s + "'"};
    return v;
}

GameMode ParseScenarioMode(const std::string& s) {
    GameMode mode;
    if (!ParseMode(s.c_str(), mode)) throw BadLine{"unknown mode '" + s + "' (Classic, Timed, Move, OneStage)"};
    return mode;
}

ScenarioRun::ScenarioRun(const ScenarioOptions& options, std::ostream& out)
    : options_(options), sink_(out), previousSink_(Install(&sink_)), previousLog_(log::IsEnabled()),
      host_(ServicesFor(options), options.frameSeconds), engine_(host_.engine()) {
    sink_.Attach(engine_);
    // Diagnostics are in the trace; stderr keeps only warnings.
    log::SetEnabled(false);
    engine_.platform = RuntimePlatform::LinuxPlayer;
    engine_.SetScreenSize(540, 960);
    engine_.SetRenderer(options.drawOnlyScreenshots ? nullptr : options.renderer);
    engine_.random().Seed(1);
    // The advertising SDK tells of a pause or a return on a thread of its own:
    // its hand-over is taken in the frame that delivered the pause, before the
    // frame's end runs the main-thread queue, so it lands on the next frame in
    // every run (in a window it comes when it comes).
    engine_.afterAppPause = [this] { host_.online().ads().WaitForNotifications(); };
    Main::gameMode = GameMode::Classic;
    Main::continueMode = false;
    // Each scenario is a fresh program run.
    TitleMain::initialSceneLoaded = true;
    TitleMain::moreGamesShown = false;
    DailyChoice::active = false;
    DailyChoice::today.reset();
}
ScenarioRun::~ScenarioRun() {
    trace::SetSink(previousSink_);
    log::SetEnabled(previousLog_);
}

// Traced from the start, a damaged save found while the store opens included.
trace::Sink* ScenarioRun::Install(trace::Sink* sink) {
    trace::Sink* previous = trace::CurrentSink();
    trace::SetSink(sink);
    return previous;
}
GameServices ScenarioRun::ServicesFor(const ScenarioOptions& options) {
    GameServices s;
    AudioOptions audioOptions;
    audioOptions.output = AudioOptions::Output::Silent;
    // With a data folder the sound settings live beside the save file, as in the game.
    if (!options.storeDirectory.empty())
        audioOptions.settingsFile = std::filesystem::path(options.storeDirectory) / "audio.cfg";
    audioOptions.sounds = LazyGameSounds();
    s.audio = std::make_unique<TracedAudio>(CreateAudioService(audioOptions));
    if (options.storeDirectory.empty())
        s.store = CreateMemoryStore();
    else
        s.store = OpenFileStore({options.storeDirectory, {}});
    s.records = std::make_unique<UntracedStore>(options.storeDirectory.empty()
                                                    ? CreateMemoryStore()
                                                    : OpenFileStore({options.storeDirectory, {}, nullptr, "records"}));
    // A scenario is not a player's first run: the how-to-play guide, which opens
    // by itself once, starts as seen (untraced, as if from an earlier run) unless
    // the store already says. `store-delete guide_shown` brings the first run back.
    if (!s.store->HasKey(PrefKeys::Pref_Key_GuideShown)) {
        trace::Sink* sink = trace::CurrentSink();
        trace::SetSink(nullptr);
        s.store->SetInt(PrefKeys::Pref_Key_GuideShown, 1);
        trace::SetSink(sink);
    }
    // The online services start as on a device whose player has answered the
    // consent form with "Do not consent": no adverts unless a scenario says so.
    auto screens = std::make_unique<scenes::GameStyleSdkScreens>();
    s.online = LocalSdks::InMemory(screens.get(), GameCatalogue(), true, kScenarioDate);
    s.sdkScreens = std::move(screens);
    s.online->consent().SetStatus(LocalConsentSdk::Status::Refused);
    return s;
}

void ScenarioRun::Run(const std::vector<std::string>& lines) {
    lines_ = &lines;
    for (next_ = 0; next_ < lines.size();) {
        lineNumber_ = next_ + 1;
        const ScenarioWords w = SplitScenarioLine(lines[next_++]);
        if (w.empty()) continue;
        const ScenarioCommand& command = LookUpScenarioCommand(w);
        (this->*command.handler)(w);
    }
    lines_ = nullptr;
}

void ScenarioRun::EnsureScene() {
    if (engine_.activeScene() < 0) engine_.LoadSceneNow(scenes::kTitleScene);
}
void ScenarioRun::Frames(long n) {
    EnsureScene();
    for (long k = 0; k < n; ++k) {
        // At a watched game's speed, one drawn frame is several game frames. A
        // hint asked for in a frame is handed over at the start of the next,
        // however long its search takes: the trace is the same on any machine.
        engine_.Advance(options_.frameSeconds, [] { HintWorker::WaitForAll(); });
        if (options_.afterFrame && !options_.afterFrame()) throw Stopped{};
    }
}
void ScenarioRun::InputFrame(const FrameInput& in) {
    EnsureScene();
    engine_.SetInput(in);
    Frames(1);
}
// A press and a release at one point: in two frames, or both in one.
void ScenarioRun::Press(Vec2 at, bool sameFrame) {
    FrameInput down;
    down.mousePosition = at;
    down.mouseDown = true;
    down.mouseHeld = true;
    if (touchPlatform()) down.touches.push_back({0, at, TouchPhase::Began});
    FrameInput up;
    up.mousePosition = at;
    up.mouseUp = true;
    if (touchPlatform()) up.touches.push_back({0, at, TouchPhase::Ended});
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

// Before the first frame at once, later at the end of one frame.
void ScenarioRun::LoadScene(int index) {
    if (engine_.frameCount() == 0 && engine_.activeScene() < 0) {
        engine_.LoadSceneNow(index);
    } else {
        engine_.LoadScene(index);
        Frames(1);
    }
}

Main* ScenarioRun::GameMain() const { return engine_.FindObjectOfType<Main>(); }

void ScenarioRun::QueueBoard(const std::vector<std::string>& rowsTopFirst) {
    // The lay-in draws column by column, each from row 0 (the bottom) up.
    std::vector<int> draws;
    for (int c = 0; c < Main::WIDTH; ++c)
        for (int r = 0; r < Main::HEIGHT; ++r) {
            char d = rowsTopFirst[static_cast<std::size_t>(Main::HEIGHT - 1 - r)][static_cast<std::size_t>(c)];
            if (d < '0' || d > '4') throw BadLine{"colour digits are 0 to 4"};
            draws.push_back(d - '0');
        }
    engine_.random().QueueInts(draws);
}

GameObject* ScenarioRun::FindClickable(const std::string& name) const {
    // Names are unique among visible objects (only one popup shows at a time).
    GameObject* found = engine_.Find(name);
    if (found && (found->GetComponent<Button>() || found->GetComponent<Toggle>())) return found;
    return nullptr;
}

// A replay file, read as data only, checked on the model and watched in the game
// scene from its moves.
void ScenarioRun::WatchReplayFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) throw BadLine{"cannot read the replay " + path + ": not a file"};
    std::ifstream file(path, std::ios::binary);
    std::string text;
    std::vector<char> chunk(1 << 16);
    while (file && text.size() <= kMaxReplayFileBytes) {
        file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        text.append(chunk.data(), static_cast<std::size_t>(file.gcount()));
    }
    if (file.bad()) throw BadLine{"cannot read the replay " + path};
    const ReplayParse parsed = ParseReplayFile(text);
    if (!parsed.replay)
        throw BadLine{"the replay " + path + (parsed.line ? " line " + std::to_string(parsed.line) : std::string()) + ": " +
                      parsed.error};
    const ReplayFile& r = *parsed.replay;
    std::string why;
    const bool onModel = r.Reproduces(&why);
    KeptReplay kept;
    kept.mode = r.mode;
    RandomSource seeded;
    seeded.Seed(r.seed);
    kept.random = seeded.state();
    kept.moves = r.moves;
    kept.score = r.score;
    kept.board = r.board;
    // The file keeps no end time: long enough after the last move for any end.
    kept.endTime = (r.moves.empty() ? 0 : r.moves.back().time) + 60;
    WatchChoice::replay = kept;
    WatchChoice::slot = SlotOf(r.mode);
    Main::gameMode = r.mode;
    LoadScene(scenes::kGameScene);
    auto over = [&] {
        Main* main = GameMain();
        return !main || main->watchOver();
    };
    for (long k = 0; k < 72000 && !over(); ++k) Frames(1);
    Main* main = GameMain();
    const bool watched = main && main->watchMatched();
    if (onModel && watched) {
        trace::Emit("replay", "reproduced score=" + std::to_string(r.score));
        return;
    }
    if (why.empty()) why = "the game played in the scene did not reach the recorded result";
    if (main && !main->watchOver()) main->ShowReplayMismatch(r.score, why);
    trace::Emit("warn", trace::Quote(std::string(kReplayMismatch) + ": " + why));
    try {
        if (options_.afterFrame)
            for (long k = 0; k < 600; ++k) Frames(1);
    } catch (const Stopped&) {
    }
    throw NotReproduced{why};
}

// Plays on until the game's result shows, then compares it with the recording.
void ScenarioRun::ExpectEnd(int score, const std::string& board) {
    EnsureScene();
    auto ended = [&] {
        Main* main = GameMain();
        PopupManager* popups = PopupManager::instance.get();
        return main && main->_gameOver && popups && popups->currentPopup.get() == main->gameOverPop;
    };
    for (long k = 0; k < 72000 && !ended(); ++k) Frames(1);
    Main* main = GameMain();
    std::string m;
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
            auto shown = [&] {
                PopupManager* popups = PopupManager::instance.get();
                return !main || (popups && popups->currentPopup.get() == main->watchResultPop);
            };
            for (long k = 0; k < 120 && !shown(); ++k) Frames(1);
            if (options_.afterFrame)
                for (long k = 0; k < 600; ++k) Frames(1);
        } catch (const Stopped&) {
        }
        throw NotReproduced{m};
    }
    trace::Emit("replay", "reproduced score=" + std::to_string(score));
}

}  // namespace tf
