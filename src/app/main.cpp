// tilefall: play in a window, run a scenario headless, or take a screenshot.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include <SDL.h>

#include "app/auto_player.h"
#include "app/cli_options.h"
#include "app/scenario_commands.h"
#include "assets/art/app_icon.h"
#include "assets/art/kept_pictures.h"
#include "app/replay.h"
#include "app/host.h"
#include "app/stream_trace.h"
#include "app/scenario_runner.h"
#include "app/solve_command.h"
#include "game/main.h"
#include "platform/backend/sdl/sdl_platform.h"
#include "platform/backend/sdl/sdl_renderer.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "shared/calendar.h"
#include "scenes/game_scene.h"

namespace {

// Reads the command line into an Args and hands it to one kind of run: a replay, a headless
// scenario, or a window that is either played or saved as a screenshot. Parse checks each argument
// against the shared option list, then looks for it among the answering options, the switches and
// the options with a value. The day for the Daily button is the one setting kept outside Args, in
// DailyChoice::today. A mistake on the command line ends with code 2 and the usage text, while a
// window or picture that cannot be made ends with 1. The solve command branches off before any of
// this.
const std::string kUsage = tf::UsageText();

// The defaults stand for options that were not given. Where a default is also a valid choice,
// something else records that it was asked for: hasMode for Classic, sizeGiven for 540x960, an
// empty optional for the seed, since 0 is a seed too. A scene of -1 means none was named.
struct Args {
    bool headless = false;
    std::string scenario, store, screenshot, dataDir, trace, recordReplay, replay;
    int speed = 1;
    double after = 6;
    bool hasMode = false;
    tf::GameMode mode = tf::GameMode::Classic;
    int scene = -1;
    std::optional<std::uint64_t> seed;
    int width = 540, height = 960;
    bool sizeGiven = false;
    bool silent = false;
    bool draw = false;
    bool autoplay = false;
    bool noAds = false;
    tf::sdl::RendererChoice renderer = tf::sdl::RendererChoice::Auto;
};

// Returns the exit code, so a caller can report a mistake and leave in one statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "tilefall: %s\n%s", message.c_str(), kUsage.c_str());
    return 2;
}

// Option values are read whole: "540x960junk", "-7" or "" is a mistake to report,
// not a number to guess at.
bool ParseUnsigned(const char* text, std::uint64_t max, std::uint64_t& out) {
    if (!text || !*text) return false;
    std::uint64_t v = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        auto digit = static_cast<std::uint64_t>(*p - '0');
        // Tests v * 10 + digit > max without computing a sum that could overflow. With max 8192
        // and v 819, the digit 2 gives 8190 / 10 = 819 and passes; the digit 3 gives 8189 / 10 =
        // 818 and is refused. max must be at least 9, or max - digit could wrap.
        if (v > (max - digit) / 10) return false;
        v = v * 10 + digit;
    }
    // Written only on success, so a refused text leaves the caller's value as it was.
    out = v;
    return true;
}

// Splits at the first x and reads both halves whole, so "540x960x2" fails on its second half and
// "x960" on its empty first. Width and height are set together or not at all.
bool ParseSize(const char* text, int& width, int& height) {
    const char* x = std::strchr(text, 'x');
    if (!x) return false;
    std::string w(text, x);
    std::uint64_t wv = 0, hv = 0;
    if (!ParseUnsigned(w.c_str(), 8192, wv) || !ParseUnsigned(x + 1, 8192, hv) || wv < 64 || hv < 64) return false;
    width = static_cast<int>(wv);
    height = static_cast<int>(hv);
    return true;
}

// The switches: each sets one flag.
const std::pair<const char*, bool Args::*> kSwitches[] = {
    {"--headless", &Args::headless}, {"--autoplay", &Args::autoplay}, {"--no-ads", &Args::noAds},
    {"--draw", &Args::draw},         {"--silent", &Args::silent},
};

// The options that take a value: what the value is (said when it is missing) and
// how it is read, which returns the problem to report (empty: the value is good).
struct ValueOption {
    const char* name;
    const char* what;
    // v is never null: Parse makes sure that an argument follows before it calls this. It is a
    // plain function pointer, so the lambdas in the table cannot capture anything.
    std::string (*read)(const char* v, Args& a);
};
// In the short readers the comma operator stores the value and then returns the empty string that
// means success. A name added here needs a row in CliOptions too, or Parse refuses it as unknown
// before it gets to this table.
const ValueOption kValueOptions[] = {
    {"--scenario", "a file", [](const char* v, Args& a) { return a.scenario = v, std::string(); }},
    {"--store", "a folder", [](const char* v, Args& a) { return a.store = v, std::string(); }},
    {"--data-dir", "a folder", [](const char* v, Args& a) { return a.dataDir = v, std::string(); }},
    {"--trace", "a file", [](const char* v, Args& a) { return a.trace = v, std::string(); }},
    {"--record-replay", "a file", [](const char* v, Args& a) { return a.recordReplay = v, std::string(); }},
    {"--replay", "a replay file", [](const char* v, Args& a) { return a.replay = v, std::string(); }},
    {"--screenshot", "a PNG file name", [](const char* v, Args& a) { return a.screenshot = v, std::string(); }},
    {"--speed", "1, 2 or 4",
     [](const char* v, Args& a) {
         // strcmp gives 0 for a match, so this refuses a text that differs from all three, and
         // atoi below only meets 1, 2 or 4.
         if (std::strcmp(v, "1") && std::strcmp(v, "2") && std::strcmp(v, "4")) return std::string("--speed takes 1, 2 or 4");
         a.speed = std::atoi(v);
         return std::string();
     }},
    {"--after", "seconds",
     [](const char* v, Args& a) {
         char* end = nullptr;
         a.after = std::strtod(v, &end);
         // strtod skips leading spaces, stops quietly at junk and accepts "inf" and "nan", so each
         // is ruled out here. "2.5s" leaves end on the s and is refused, while "1e3" is read as
         // 1000.
         if (end == v || std::isspace(static_cast<unsigned char>(*v)) || *end || !std::isfinite(a.after) || a.after < 0 ||
             a.after > 3600)
             return std::string("--after takes seconds from 0 to 3600, not '") + v + "'";
         return std::string();
     }},
    {"--renderer", "auto, software or accelerated",
     [](const char* v, Args& a) {
         if (tf::sdl::ParseRendererChoice(v, a.renderer)) return std::string();
         return std::string("unknown renderer '") + v + "' (auto, software or accelerated)";
     }},
    {"--mode", "a mode",
     [](const char* v, Args& a) {
         if (!tf::ParseMode(v, a.mode)) return std::string("unknown mode '") + v + "'";
         // Noted apart from the mode because "--mode Classic" must still start in the game scene,
         // although Classic is also the default.
         a.hasMode = true;
         return std::string();
     }},
    {"--date", "a date",
     [](const char* v, Args&) {
         if (!tf::ParseDate(v)) return std::string("--date takes a calendar day as YYYY-MM-DD, not '") + v + "'";
         // Parsed again and stored globally, replacing a day that came from TILEFALL_DATE.
         tf::DailyChoice::today = tf::ParseDate(v);
         return std::string();
     }},
    {"--scene", "0 or 1",
     [](const char* v, Args& a) {
         if (std::strcmp(v, "0") && std::strcmp(v, "1")) return std::string("--scene takes 0 (title) or 1 (game)");
         a.scene = std::atoi(v);
         return std::string();
     }},
    {"--seed", "a number",
     [](const char* v, Args& a) {
         std::uint64_t seed = 0;
         if (!ParseUnsigned(v, UINT64_MAX, seed))
             return std::string("--seed takes a whole number from 0 to 18446744073709551615, not '") + v + "'";
         a.seed = seed;
         return std::string();
     }},
    {"--size", "WxH",
     [](const char* v, Args& a) {
         if (!ParseSize(v, a.width, a.height))
             return std::string("--size takes WIDTHxHEIGHT from 64 to 8192 each, for example 540x960, not '") + v + "'";
         a.sizeGiven = true;
         return std::string();
     }},
};

// The options that answer and end the run: true (with the exit code) when arg is one.
bool Answered(const std::string& arg, const Args& a, int& exitCode) {
    if (arg == "--help" || arg == "-h") {
        std::fputs(kUsage.c_str(), stdout);
    } else if (arg == "--scenario-help") {
        std::fputs(tf::ScenarioHelpText().c_str(), stdout);
    } else if (arg == "--version") {
        std::printf("tilefall %s\nrenderer: %s (change with --renderer; the window log says what was chosen)\n",
                    TILEFALL_VERSION, tf::sdl::RendererChoiceName(a.renderer));
    } else {
        return false;
    }
    exitCode = 0;
    return true;
}

// Returns false when the run should end now, with exitCode set to 0 after an answer or 2 after a
// mistake. Arguments are read from left to right, so a repeated option keeps its last value and
// the first mistake stops the reading.
bool Parse(int argc, char** argv, Args& a, int& exitCode) {
    // The option below wins over the environment.
    if (const char* env = std::getenv("TILEFALL_DATE"); env && *env) {
        tf::DailyChoice::today = tf::ParseDate(env);
        // A bad day in the environment only warns and leaves the choice empty, whereas a bad
        // --date ends the run.
        if (!tf::DailyChoice::today) std::fprintf(stderr, "tilefall: TILEFALL_DATE '%s' is not YYYY-MM-DD; using today\n", env);
    }
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!tf::IsCliOption(arg)) {
            exitCode = Fail("unknown option '" + arg + "'");
            return false;
        }
        if (Answered(arg, a, exitCode)) return false;
        // Each switch is paired with a pointer to its member of Args, so a new one needs a row in
        // the table and no code here.
        const auto flag = std::find_if(std::begin(kSwitches), std::end(kSwitches), [&](const auto& s) { return arg == s.first; });
        if (flag != std::end(kSwitches)) {
            a.*(flag->second) = true;
            continue;
        }
        const auto option =
            std::find_if(std::begin(kValueOptions), std::end(kValueOptions), [&](const ValueOption& o) { return arg == o.name; });
        // Reached when CliOptions lists a name that neither table nor Answered knows; the message
        // points at the gap between them.
        if (option == std::end(kValueOptions)) {
            exitCode = Fail("option '" + arg + "' is listed but not handled");
            return false;
        }
        if (i + 1 >= argc) {
            exitCode = Fail(arg + " needs " + option->what);
            return false;
        }
        // The next argument is taken as the value whatever it looks like: "--trace --silent"
        // writes the trace to a file named --silent.
        if (const std::string problem = option->read(argv[++i], a); !problem.empty()) {
            exitCode = Fail(problem);
            return false;
        }
    }
    return true;
}

// Without --draw no SDL platform is made. With it, the platform is declared outside the branch,
// because the scenario draws through its renderer until RunScenarioFile returns.
int RunHeadless(const Args& a) {
    if (a.scenario.empty()) return Fail("--headless needs --scenario FILE");
    tf::ScenarioOptions options;
    options.storeDirectory = a.store;
    std::unique_ptr<tf::sdl::SdlPlatform> platform;
    if (a.draw) {
        // Off-screen: the dummy video driver has only the software renderer.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        tf::sdl::WindowOptions wo;
        wo.visible = false;
        std::string error;
        platform = tf::sdl::SdlPlatform::Create(wo, error);
        if (!platform) {
            std::fprintf(stderr, "tilefall: cannot draw off-screen: %s\n", error.c_str());
            return 1;
        }
        // Finished frames must be copied back for the scenario's screenshot lines to have a
        // picture to save.
        platform->sdlRenderer().SetKeepFrames(true);
        options.renderer = platform->renderer();
    }
    return tf::RunScenarioFile(a.scenario, options, std::cout, std::cerr);
}

// Watches a replay scenario in a window, paced at 60 frames a second times the speed.
int RunReplay(const Args& a) {
    // A set SDL_VIDEODRIVER counts as a display, since it may name a driver that needs neither X11
    // nor Wayland.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        return Fail("--replay needs a display (or run the replay with --headless --scenario FILE)");
    tf::sdl::WindowOptions wo;
    wo.width = a.width;
    wo.height = a.height;
    std::string error;
    auto platform = tf::sdl::SdlPlatform::Create(wo, error);
    if (!platform) {
        std::fprintf(stderr, "tilefall: cannot open a window: %s\n", error.c_str());
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    // At speed 4 a frame lasts 1/240 s, about 4.2 ms. Only the pace changes here.
    const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60 / a.speed));
    auto next = Clock::now();
    tf::ScenarioOptions options;
    options.renderer = platform->renderer();
    bool left = false;
    // Runs after a frame; returning false asks the replay to stop. The event queue is emptied
    // first, so a close request is seen even behind other events.
    options.afterFrame = [&] {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE)) left = true;
        if (left) return false;
        // The deadline moves on from the last deadline, not from now. After a slow frame the next
        // ones skip the sleep until the replay has caught up, so the average pace holds.
        next += frame;
        if (next > Clock::now()) std::this_thread::sleep_until(next);
        return true;
    };
    // A stream without a buffer drops whatever is written to it.
    std::ostream noTrace(nullptr);
    // The file is data: only its seed, mode, moves and result are read from it.
    const int code = tf::WatchReplay(a.replay, options, noTrace, std::cerr);
    if (code == 0) std::printf(left ? "tilefall: left the replay\n" : "tilefall: the replay reproduced its recorded result\n");
    return code;
}

// Locals go in reverse order, and the order here counts. The platform is made before the host, so
// the renderer outlives the engine that draws with it. The trace file and its sink also come
// before the host, and sinkReset after it, so tracing is switched off before the engine is taken
// down, on the early returns too.
int RunWithWindow(const Args& a) {
    bool screenshot = !a.screenshot.empty();
    bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
    // Must be set before the platform is created, as SDL picks its video driver when video starts.
    // A driver the user has named is left alone.
    if (screenshot && !display) setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (!screenshot && !display) {
        std::fprintf(stderr,
                     "tilefall: no display to open a window on (DISPLAY is not set).\n"
                     "tilefall: run it in a desktop session, under xvfb-run -a, or try --screenshot or --headless\n");
        return 1;
    }
    tf::sdl::WindowOptions wo;
    wo.width = a.width;
    wo.height = a.height;
    if (!screenshot) {
        // A played window fits the screen and comes back as it was left, unless a
        // size was asked for.
        wo.fitScreen = !a.sizeGiven;
        wo.portrait = true;
        if (!a.sizeGiven) wo.settingsFile = tf::GameDataDirectory(a.dataDir) / "window.cfg";
    }
    wo.renderer = a.renderer;
    std::string error;
    auto platform = tf::sdl::SdlPlatform::Create(wo, error);
    if (!platform) {
        std::fprintf(stderr, "tilefall: cannot open a window: %s\n", error.c_str());
        std::fprintf(stderr, "tilefall: with no display, try SDL_VIDEODRIVER=dummy or run under xvfb-run -a\n");
        return 1;
    }
    // A screenshot run needs no window icon and does not set up the picture cache.
    if (!screenshot) {
        platform->SetIcon(*tf::art::AppIcon(64));
        tf::art::KeepPicturesIn(tf::GameCacheDirectory(a.dataDir));
    }
    std::ofstream traceFile;
    std::unique_ptr<tf::StreamTraceSink> tracer;
    if (!a.trace.empty()) {
        traceFile.open(a.trace, std::ios::trunc);
        if (!traceFile) return Fail("cannot write the trace file " + a.trace);
    }
    // A screenshot never touches the player's save or sound settings.
    tf::Host host(tf::CreateGameServices(a.dataDir, a.silent || screenshot, screenshot, !a.noAds));
    tf::Engine& engine = host.engine();
    // Destroyed before the engine: the engine's last steps are not traced.
    struct SinkReset {
        ~SinkReset() { tf::trace::SetSink(nullptr); }
    } sinkReset;
    if (traceFile.is_open()) {
        tracer = std::make_unique<tf::StreamTraceSink>(traceFile, engine, true);
        tf::trace::SetSink(tracer.get());
    }
    engine.SetRenderer(platform->renderer());
    // Copying frames back from the renderer is only needed for a screenshot.
    platform->sdlRenderer().SetKeepFrames(screenshot);
    platform->PumpEvents(engine);  // picks up the real drawable size
    engine.SetScreenSize(engine.screenWidth(), engine.screenHeight());
    // Kept in a variable because the replay recording below needs the same number that seeds the
    // engine. Without --seed it is the time in seconds, so two runs started within one second
    // share it.
    const std::uint64_t seed = a.seed ? *a.seed : static_cast<std::uint64_t>(std::time(nullptr));
    engine.random().Seed(seed);
    tf::Main::gameMode = a.mode;
    // --scene wins, then --mode leads to the game, and otherwise the title opens. Seed and mode
    // are set before the load, so whatever the scene does while loading already sees them.
    int scene = a.scene >= 0 ? a.scene : (a.hasMode ? tf::scenes::kGameScene : tf::scenes::kTitleScene);
    // The title keeps the game's diagnostics to themselves; a run that starts in the game
    // scene never meets the title, so it does the same here (--trace FILE records them).
    tf::log::SetEnabled(false);
    engine.LoadSceneNow(scene);
    // Comes after the load, because the player object is added to the loaded scene.
    if (a.autoplay) tf::EnableAutoPlay(engine);
    if (!a.recordReplay.empty()) tf::EnableReplayRecording(engine, seed, a.recordReplay);
    if (screenshot) {
        // Game time is counted in frames of 1/60 s, not on the real clock: the default 6 seconds
        // are 360 frames, and 0.01 rounds 0.6 up to 1. With --after 0 the loop is skipped.
        long frames = std::lround(a.after * 60);
        for (long i = 0; i < frames; ++i) {
            platform->PumpEvents(engine);
            engine.Frame(1.0 / 60.0);
        }
        // One more frame is run with a forced redraw, so there is a freshly drawn picture to save
        // even if the last frame had nothing new to draw.
        engine.ForceRedraw();
        engine.Frame(1.0 / 60.0);
        std::string err;
        if (!platform->renderer()->SavePng(a.screenshot, err)) {
            std::fprintf(stderr, "tilefall: cannot write %s: %s\n", a.screenshot.c_str(), err.c_str());
            return 1;
        }
        std::printf("wrote %s\n", a.screenshot.c_str());
        tf::trace::SetSink(nullptr);
        return 0;
    }
    int code = tf::sdl::RunWindowLoop(engine, *platform);
    // Whatever the game wrote since its last save is kept when the window closes.
    host.store().Save();
    platform->SaveSettings();
    tf::trace::SetSink(nullptr);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    // solve is recognised only as the first argument. It gets the arguments from its own name on,
    // so it sees "solve" where a program sees its name, and Parse never meets its options.
    if (argc > 1 && std::strcmp(argv[1], "solve") == 0) return tf::RunSolveCommand(argc - 1, argv + 1, std::cin, std::cout, std::cerr);
    Args args;
    int exitCode = 0;
    if (!Parse(argc, argv, args, exitCode)) return exitCode;
    // An explicit --scene 0 is refused as well, since it would win over --mode and open the title.
    if (!args.recordReplay.empty() && (!args.hasMode || args.scene == 0))
        return Fail("--record-replay needs --mode, so the run starts in the game scene");
    // Tested before --headless, so a command line with both watches the replay in a window.
    if (!args.replay.empty()) return RunReplay(args);
    if (args.headless) return RunHeadless(args);
    return RunWithWindow(args);
}
