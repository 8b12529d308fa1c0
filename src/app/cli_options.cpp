// The command line's options and the window's keys, and the --help text made of them.
#include "app/cli_options.h"

#include <sstream>

namespace tf {

// Keeps the options and the window's keys as two tables, each built on the first call and returned
// by reference after that. IsCliOption looks names up in the option table, and UsageText turns
// both tables into the help text, passing each row through HelpRow for its layout. A new row
// therefore shows up in the help and is accepted as a name, but reading its value is left to the
// caller.
const std::vector<CliOption>& CliOptions() {
    static const std::vector<CliOption> kOptions = {
        {"--headless", "", "run a scenario with no window and no audio device, print its trace"},
        {"--scenario", "FILE", "the scenario --headless runs"},
        {"--store", "DIR", "with --headless: keep the scenario's save in DIR (else in memory)"},
        {"--draw", "", "with --headless: render frames off-screen, so `screenshot FILE` lines work"},
        {"--screenshot", "FILE.png", "run --after SECONDS of game time in fixed frames and save the window as a PNG"},
        {"--after", "SECONDS", "how much game time --screenshot runs first (default 6)"},
        {"--scene", "N", "with --screenshot: 0 (title) or 1 (game)"},
        {"--seed", "N", "seed the game's random source"},
        {"--mode", "NAME", "start in the game scene in this mode (Classic, Timed, Move, OneStage)"},
        {"--data-dir", "DIR", "where the save file, the sound and the window settings live"},
        {"--date", "YYYY-MM-DD", "the day the Daily button plays (default: today in UTC; also TILEFALL_DATE)"},
        {"--size", "WxH", "open the window at this size instead of the remembered one"},
        {"--silent", "", "no audio device"},
        {"--autoplay", "", "the game plays itself (biggest group first)"},
        {"--no-ads", "", "no house adverts in this run (the settings popup switches them for good)"},
        {"--trace", "FILE", "write the trace of a window or screenshot run to FILE"},
        {"--renderer", "auto|software|accelerated",
         "how the window is drawn; auto (the default) draws in software unless\n"
         "a GPU is found whose GL driver is not itself a software one"},
        {"--record-replay", "FILE", "with --mode: write the first finished game as a replay scenario"},
        {"--replay", "FILE", "watch a replay in a window (Escape leaves); says whether it\nreproduced its recorded result"},
        {"--speed", "1|2|4", "with --replay: how fast it plays"},
        {"--help", "", "list the options and the keys (also -h)"},
        {"--scenario-help", "", "list the commands a scenario may use"},
        {"--version", "", "print the version"},
    };
    return kOptions;
}

// The whole argument must match, case included, so "--mode=Classic" is not an option. "-h" has no
// row of its own and is tested by hand.
bool IsCliOption(const std::string& arg) {
    if (arg == "-h") return true;
    for (const CliOption& o : CliOptions())
        if (arg == o.name) return true;
    return false;
}

// The keys of one row are alternatives for the same action; UsageText joins them into the head of
// one help row.
const std::vector<CliKeys>& CliControls() {
    static const std::vector<CliKeys> kControls = {
        {{"mouse", "touch"}, "tap a block to select its group, tap it again to pop it"},
        {{"arrow keys", "W A S D"}, "move the cursor over the board"},
        {{"Enter", "Space"}, "tap the block under the cursor; press the focused button"},
        {{"Tab", "Shift+Tab"}, "move between the buttons of the title and of a popup (the arrows too)"},
        {{"Escape"}, "back: close the popup, pause, or leave (asks first)"},
        {{"P"}, "pause"},
        {{"M"}, "sound on or off"},
        {{"H"}, "a hint: ring a good group (the game then counts as assisted)"},
        {{"Ctrl+N", "F2"}, "a new game of the mode (asks first while a game runs); in free play a new board"},
        {{"U", "Ctrl+Z"}, "free play: undo the last pop (back to the first)"},
        {{"R", "Ctrl+Shift+Z"}, "free play: redo what was undone"},
        {{"F11", "Alt+Enter"}, "fullscreen on or off"},
        {{"Ctrl+Q"}, "quit (asks first)"},
    };
    return kControls;
}

// Help starts at column 28. The head "--mode NAME" has 11 characters, so 2 + 11 + 15 spaces reach
// it. A head of 26 or more would touch the help and takes a line of its own; this also keeps the
// unsigned padding sum below from wrapping. With 25 characters, one space is left.
std::string HelpRow(const std::string& head, const std::string& help) {
    const std::size_t column = 28;
    std::ostringstream out;
    out << "  " << head;
    if (head.size() + 2 >= column) {
        out << "\n" << std::string(column, ' ');
    } else {
        out << std::string(column - 2 - head.size(), ' ');
    }
    for (char c : help) {
        out << c;
        // Later lines of the help have no head, so they are padded by the full column.
        if (c == '\n') out << std::string(column, ' ');
    }
    out << "\n";
    return out.str();
}

std::string UsageText() {
    std::ostringstream out;
    out << "usage: tilefall [options]\n";
    out << HelpRow("(no options)", "play in a window");
    // The first character tells a switch, whose argument is "", from an option that takes a value.
    for (const CliOption& o : CliOptions()) out << HelpRow(*o.argument ? std::string(o.name) + " " + o.argument : o.name, o.help);
    // solve is a command word, not an option, so it has no row in the table and is written out
    // here.
    out << HelpRow("solve [options] < BOARD", "play a board with the solver and print its moves (solve --help)");
    out << "\nkeys in the window:\n";
    for (const CliKeys& k : CliControls()) {
        std::string keys;
        // The last key is joined with "or" and those between with a comma: two keys give "Enter or
        // Space", three would give "A, B or C".
        for (std::size_t i = 0; i < k.keys.size(); ++i) keys += (i ? i + 1 == k.keys.size() ? " or " : ", " : "") + std::string(k.keys[i]);
        out << HelpRow(keys, k.help);
    }
    return out.str();
}

}  // namespace tf
