// The scenario commands' table (data: one row a command), the look-up the runner
// does for every line, and the --scenario-help text made of the table.
#include "app/scenario_commands.h"

#include <sstream>

#include "app/cli_options.h"

namespace tf {

// Matches the first word or two of a script line against one static table and returns the row,
// whose member-function pointer the caller then runs on the scenario with the whole line's words.
// A name is found first and its argument count checked second, so a handler can index its required
// words without testing for them. Failures of either step leave as BadLine with a message built
// from the same rows. The help text walks the table too, so a command added as a row is found,
// checked and listed without further code.
const std::vector<ScenarioCommand>& ScenarioCommands() {
    using R = ScenarioRun;
    // Built once, on the first call, and never changed after that, so references to its rows stay
    // good for callers to keep.
    static const std::vector<ScenarioCommand> kCommands = {
        {"seed", "N", 1, 1, &R::Seed, "seed the game's random source"},
        {"screen", "W H", 2, 2, &R::Screen, "the screen size in pixels (before `scene`, to size the camera)"},
        {"mode", "NAME", 1, 1, &R::Mode, "the mode the game scene starts in (Classic, Timed, Move, OneStage)"},
        {"continue", "true|false", 1, 1, &R::Continue, "whether the game scene continues a saved Classic run"},
        {"platform", "desktop|android|iphone|editor", 1, 1, &R::Platform, "which input rule the game uses"},
        {"store-set", "KEY VALUE", 2, 2, &R::StoreSet, "write a whole number to the store (traced as the scenario's)"},
        {"store-delete", "KEY", 1, 1, &R::StoreDelete, "delete a key of the store (traced as the scenario's)"},
        {"board", "", 0, 0, &R::Board, "then ten lines of ten colour digits, top row first: the next lay-in's blocks"},
        {"colors", "DIGITS", 1, 1, &R::Colors, "the colours the next block draws (refills) return"},
        {"draws", "N...", 1, kAnyCount, &R::Draws, "the numbers the next integer draws of the random source return"},
        {"scene", "N", 1, 1, &R::Scene, "load scene N (0 title, 1 game)"},
        {"frames", "N", 1, 1, &R::FramesCommand, "run N frames"},
        {"wait", "SECONDS", 1, 1, &R::Wait, "run as many frames as cover SECONDS of game time"},
        {"tap", "X Y [same-frame]", 2, 3, &R::Tap, "press and release at the centre of board cell (X, Y)"},
        {"touch", "PX PY [same-frame]", 2, 3, &R::Touch, "press and release at screen pixel (PX, PY), origin lower-left"},
        {"click", "NAME", 1, kAnyCount, &R::Click, "press and release at the centre of the visible button or toggle NAME"},
        {"key", "NAME", 1, 1, &R::Key, "one frame with that key pressed (back, enter, ctrl+q, shift+tab, ...)"},
        {"hint", "", 0, 0, &R::HintCommand, "press the hint button"},
        {"app", "pause|resume|blur|focus", 1, 1, &R::App, "one frame in which the app goes to the background, comes back, or loses or gets the focus"},
        {"autoplay", "SECONDS", 1, 1, &R::Autoplay, "the game plays itself for that long"},
        {"signed-in", "true|false", 1, 1, &R::SignedIn, "a games service whose sign-in succeeds or fails, and sign in"},
        {"consent", "ask|yes|no", 1, 1, &R::Consent, "the consent answer the device remembers"},
        {"house-ads", "on|off", 1, 1, &R::HouseAds, "switch the house adverts, as the settings popup does"},
        {"ad-caps", "on|off", 1, 1, &R::AdCaps, "the house adverts' frequency caps"},
        {"device-clock", "HOURS", 1, 1, &R::DeviceClock, "move the device's calendar clock on"},
        {"trace", "random on|off", 2, 2, &R::TraceRandom, "trace every draw of the game's random source, or no longer"},
        {"date", "YYYY-MM-DD", 1, 1, &R::Date, "the day the title's Daily button plays"},
        {"dump board", "", 0, 0, &R::DumpBoard, "ten board-row lines, top first"},
        {"dump state", "", 0, 0, &R::DumpState, "a state line: the game controller's counters and flags"},
        {"dump title", "", 0, 0, &R::DumpTitle, "a title line: the title's choices and the values it hands on"},
        {"dump daily", "", 0, 0, &R::DumpDaily, "a daily line: the daily board's record"},
        {"dump free", "", 0, 0, &R::DumpFreePlay, "a free-play line: the free play board's state (the screen shown)"},
        {"dump stats", "MODE", 1, 1, &R::DumpStats, "a stats line: the mode's records"},
        {"dump replay", "MODE|Daily", 1, 1, &R::DumpKeptReplay, "a kept-replay line: the game kept for watching"},
        {"dump object", "NAME", 1, kAnyCount, &R::DumpObject, "an object line for a visible object (PARENT/CHILD for a child)"},
        {"dump objects", "NAME", 1, kAnyCount, &R::DumpObjects, "an objects line, then an object line for each visible object of that name"},
        {"screenshot", "FILE.png", 1, 1, &R::Screenshot, "draw the frame and write it (only with --draw)"},
        {"record-replay", "FILE", 1, 1, &R::RecordReplay, "before the first scene: write the first finished game as a replay file"},
        {"replay", "FILE", 1, 1, &R::Replay, "check a replay file on the session model and watch it in the game scene"},
        {"expect-end", "SCORE BOARD", 2, 2, &R::ExpectEndCommand, "run until the game's result shows, then check its score and board"},
    };
    return kCommands;
}

namespace {

// How many words of a line the command's name takes: the dumps' two, or one.
std::size_t NameWords(const ScenarioCommand& c) { return std::string(c.name).find(' ') == std::string::npos ? 1 : 2; }

// Gives "no argument" for 0, "1 argument" for 1 and "2 arguments" for 2.
std::string ArgumentCount(int n) { return n == 0 ? "no argument" : std::to_string(n) + (n == 1 ? " argument" : " arguments"); }

// "dump takes board, state, ... or objects NAME": what may follow a first word
// that only begins commands.
std::string Forms(const std::string& first) {
    // Empty when no two-word command begins with this word, which the look-up takes to mean that
    // the command is unknown.
    std::vector<std::string> forms;
    for (const ScenarioCommand& c : ScenarioCommands()) {
        const std::string name = c.name;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The added space makes it a whole word: "du" finds nothing, "dump" finds the dumps.
        if (name.rfind(first + " ", 0) != 0) continue;
        // Drops the first word and its space: "dump stats" with the argument MODE becomes "stats
        // MODE", while "dump board" becomes just "board".
        forms.push_back(name.substr(first.size() + 1) + (*c.arguments ? std::string(" ") + c.arguments : ""));
    }
    std::string text;
    // No separator before the first form, " or " before the last, ", " between the others: three
    // forms a, b and c read "a, b or c", and two read "a or b".
    for (std::size_t i = 0; i < forms.size(); ++i) text += (i ? i + 1 == forms.size() ? " or " : ", " : "") + forms[i];
    return text;
}

}  // namespace

// Needs at least one word, since w[0] is read unchecked; the runner skips blank and comment-only
// lines before calling.
const ScenarioCommand& LookUpScenarioCommand(const ScenarioWords& w) {
    const ScenarioCommand* found = nullptr;
    for (const ScenarioCommand& c : ScenarioCommands()) {
        // Each row is compared with as many words as its own name has. A lone "dump" gives an
        // empty string against the two-word rows, which equals no name.
        const std::string name = NameWords(c) == 1 ? w[0] : w.size() >= 2 ? w[0] + " " + w[1] : std::string();
        if (name == c.name) found = &c;
    }
    if (!found) {
        // "dump" alone or "dump foo" is answered with the list of dumps; a first word that begins
        // no two-word command falls through to the unknown-command message.
        const std::string forms = Forms(w[0]);
        if (!forms.empty()) throw BadLine{w[0] + " takes " + forms};
        throw BadLine{"unknown command '" + w[0] + "'"};
    }
    // Cannot wrap below zero, because the name's words were just matched in w. "tap 3 4
    // same-frame" gives 4 - 1 = 3, and "dump board" gives 2 - 2 = 0.
    const auto given = static_cast<long>(w.size() - NameWords(*found));
    if (given < found->minArguments || given > found->maxArguments) {
        // A fixed count is told as a number ("seed takes 1 argument"), a range by its pattern
        // ("tap takes X Y [same-frame]"), since one number could not describe it.
        const std::string wants = found->minArguments == found->maxArguments ? ArgumentCount(found->minArguments)
                                                                              : std::string(found->arguments);
        throw BadLine{std::string(found->name) + " takes " + wants};
    }
    return *found;
}

std::string ScenarioHelpText() {
    std::ostringstream out;
    out << "usage: tilefall --headless --scenario FILE [--store DIR] [--draw]\n"
           "one command a line, # starts a comment (docs/scenario.md tells each in full):\n";
    // A command without arguments is passed as its bare name, so its row gets no trailing space.
    for (const ScenarioCommand& c : ScenarioCommands())
        out << HelpRow(*c.arguments ? std::string(c.name) + " " + c.arguments : c.name, c.help);
    return out.str();
}

}  // namespace tf
