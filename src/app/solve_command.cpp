// `tilefall solve`: options, the board read from text, and the printed game.
// A board is rows top first, one character per cell: any letters or digits, one per
// colour, and '.' for an empty cell (blocks must rest on blocks, and no empty column
// may stand left of a column with blocks, as on a board in play).
#include "app/solve_command.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <istream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "rules/solver.h"

namespace tf {
namespace {

// RunSolveCommand prints this to out for --help, and to err after the message whenever it refuses
// an option or a board.
const char* kSolveUsage =
    "usage: tilefall solve [options] < BOARD\n"
    "  BOARD: rows top first, one letter or digit per cell (one per colour), '.' for an empty cell\n"
    "  --width W, --height H    the board's size (default: as read; given, the board must match)\n"
    "  --colors C               at most this many colours (default: as many as the board uses)\n"
    "  --scoring 5n2|n-2sq      points of a group of n: 5 n^2 (default) or (n - 2)^2\n"
    "  --bonus game|1000|none   at the end: the game's 2000 - 20 n^2 for n blocks left (default),\n"
    "                           1000 for an emptied board, or nothing\n"
    "  --strategy greedy|beam|nmcs|nrpa   largest group first; beam search; nested Monte Carlo\n"
    "                           (default); nested rollout policy adaptation\n"
    "  --beam-width N           the beam's first width (default 4; wider while budget is left)\n"
    "  --budget-ms T            the search's budget (default 100), counted in simulated pops at a\n"
    "                           fixed rate, so a seed and a budget give the same game on any machine\n"
    "  --time-ms T              stop after T ms of wall time instead (with --budget-ms: at whichever\n"
    "                           comes first); the game then depends on the machine\n"
    "  --threads N              threads to search on (default 1; 0 for every core); the game is the same\n"
    "  --seed N                 the search's seed (default 1)\n"
    "Prints one line a move (its group's lowest cell in its leftmost column, as column from the\n"
    "left and row from the bottom, both from 0; the group's size, colour and points), then the score.\n"
    "Exit status 2 for a bad option or board.\n";

// Used as the pop budget when --time-ms is given without --budget-ms, so that only the clock ends
// the search. At 2^60 it still leaves room below the top of a 64-bit signed integer.
constexpr std::int64_t kUnlimitedPops = std::int64_t{1} << 60;

// Thrown by Number, ReadRows, ReadBoard and the option loop, and caught only in RunSolveCommand,
// which turns it into a message, the usage text and exit status 2.
struct BadInput {
    std::string message;
};

// Digits with an optional leading minus and nothing else: strtol alone would also
// take leading spaces and a plus sign.
long Number(const std::string& option, const char* text, long lo, long hi) {
    // Skips one minus so the loop below sees digits only: "-5" is checked as "5", while a lone "-"
    // leaves nothing and is refused, as is an empty value.
    const char* digits = text[0] == '-' ? text + 1 : text;
    bool plain = *digits != '\0';
    for (const char* c = digits; *c; ++c) plain = plain && std::isdigit(static_cast<unsigned char>(*c));
    char* end = nullptr;
    // strtol reports overflow through errno but does not clear it on success, so a value left by
    // an earlier call would make a good number look out of range.
    errno = 0;
    const long v = plain ? std::strtol(text, &end, 10) : 0;
    // The order matters: end is still null when the text was not plain, so !plain has to be tested
    // before *end is read.
    if (!plain || *end || errno || v < lo || v > hi)
        throw BadInput{option + " takes a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                       ", not '" + text + "'"};
    return v;
}

// Colour codes run from 0 in order of first appearance, reading the top row first and left to
// right. With the rows "ba" over "ab", b is 0 and a is 1.
struct Parsed {
    Board board;
    std::vector<char> symbols;  // colour code -> the character that stands for it
};

// The input is read a character at a time against these bounds, so an endless
// stream (a device, a pipe that never closes a line) is refused, never held whole.
constexpr std::size_t kMaxLine = 4096;
// Newlines count towards this total too, so a stream of nothing but empty lines also reaches the
// limit.
constexpr std::size_t kMaxInput = 256 * 1024;

// Splits the input at newlines and trims whitespace from the right end of each row, which also
// removes the carriage return of a CRLF line. Blank lines are kept as empty rows for ReadBoard to
// judge.
std::vector<std::string> ReadRows(std::istream& in) {
    std::vector<std::string> rows;
    std::string line;
    std::size_t total = 0;
    bool open = false;  // a line has begun and not yet ended
    for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
        if (++total > kMaxInput) throw BadInput{"the board is at most " + std::to_string(kMaxInput) + " bytes"};
        if (c == '\n') {
            rows.push_back(std::move(line));
            // A moved-from string has an unspecified value, so it is cleared before the next row
            // is collected in it.
            line.clear();
            open = false;
            continue;
        }
        // Tested before the character is added, so a line may hold exactly kMaxLine characters.
        // Trailing spaces count here, as trimming comes later.
        if (line.size() >= kMaxLine) throw BadInput{"a line is at most " + std::to_string(kMaxLine) + " characters"};
        line.push_back(static_cast<char>(c));
        open = true;
    }
    // Keeps a last line that has no newline: "ab\ncd" and "ab\ncd\n" both give two rows.
    if (open) rows.push_back(std::move(line));
    for (std::string& row : rows)
        while (!row.empty() && std::isspace(static_cast<unsigned char>(row.back()))) row.pop_back();
    return rows;
}

// Checks shape and characters first, then the size limits, and only then builds the board, so the
// casts to int and the Board constructor get sizes within kMaxSide. A given width or height is
// only compared with the rows; it never pads or crops them.
Parsed ReadBoard(std::istream& in, std::optional<long> width, std::optional<long> height, std::optional<long> colours) {
    std::vector<std::string> rows = ReadRows(in);
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    if (rows.empty()) throw BadInput{"no board on standard input (rows top first, one character per cell)"};
    // Blank lines at the end are gone by now, so the last row has cells. A blank first line makes
    // w 0 and is therefore refused in the loop below as a mismatch, as is a blank line between
    // rows.
    const std::size_t w = rows.front().size();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].size() != w)
            throw BadInput{"row " + std::to_string(r + 1) + " has " + std::to_string(rows[r].size()) +
                           " cells, row 1 has " + std::to_string(w)};
        for (std::size_t x = 0; x < w; ++x) {
            const unsigned char c = static_cast<unsigned char>(rows[r][x]);
            // isalnum follows the locale, so bytes above 127, such as those of UTF-8 letters, are
            // refused explicitly.
            if (!std::isalnum(c) || c > 127) {
                if (c == '.') continue;
                throw BadInput{"row " + std::to_string(r + 1) + ", column " + std::to_string(x + 1) +
                               ": cells are letters or digits, or '.' for empty"};
            }
        }
    }
    if (w > static_cast<std::size_t>(Board::kMaxSide) || rows.size() > static_cast<std::size_t>(Board::kMaxSide))
        throw BadInput{"a board is at most " + std::to_string(Board::kMaxSide) + " cells on a side"};
    if (width && static_cast<std::size_t>(*width) != w)
        throw BadInput{"--width " + std::to_string(*width) + " but the rows are " + std::to_string(w) + " wide"};
    if (height && static_cast<std::size_t>(*height) != rows.size())
        throw BadInput{"--height " + std::to_string(*height) + " but there are " + std::to_string(rows.size()) + " rows"};

    Parsed p{Board(static_cast<int>(w), static_cast<int>(rows.size())), {}};
    std::map<char, int> codes;
    const int h = static_cast<int>(rows.size());
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < static_cast<int>(w); ++x) {
            const char c = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)];
            if (c == '.') continue;
            // emplace leaves an existing entry alone, so a repeated character keeps its code; a
            // new one gets the next free index, which is where it is then stored in symbols.
            auto [it, fresh] = codes.emplace(c, static_cast<int>(p.symbols.size()));
            if (fresh) p.symbols.push_back(c);
            // Text rows run from the top and board rows from the bottom: with h = 3, text row 0
            // becomes y = 2 and text row 2 becomes y = 0.
            p.board.set(x, h - 1 - r, it->second);
        }
    if (colours && static_cast<long>(p.symbols.size()) > *colours)
        throw BadInput{"the board has " + std::to_string(p.symbols.size()) + " colours, more than --colors " +
                       std::to_string(*colours)};
    // Errors count columns and rows from 1 with row 1 at the top, as in the text, so y is turned
    // back with h - y: for h = 3, y = 2 is row 1.
    for (int x = 0; x < p.board.width(); ++x) {
        for (int y = 1; y < h; ++y)
            if (p.board.has(x, y) && !p.board.has(x, y - 1))
                throw BadInput{"the block in column " + std::to_string(x + 1) + ", row " + std::to_string(h - y) +
                               " floats over an empty cell"};
        // Column x - 1 has already passed the floating check, so an empty bottom cell means the
        // whole column is empty. A board without blocks passes.
        if (x > 0 && p.board.has(x, 0) && !p.board.has(x - 1, 0))
            throw BadInput{"column " + std::to_string(x) + " is empty but column " + std::to_string(x + 1) +
                           " to its right is not"};
    }
    return p;
}

}  // namespace

int RunSolveCommand(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err) {
    SolverOptions options;
    std::optional<std::int64_t> budgetPops;
    std::optional<long> width, height, colours;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            // Tested before a value is demanded, so it works as the last argument. It returns
            // without reading the board.
            if (arg == "--help" || arg == "-h") {
                out << kSolveUsage;
                return 0;
            }
            if (i + 1 >= argc) throw BadInput{arg.rfind("--", 0) == 0 ? arg + " needs a value" : "unknown option '" + arg + "'"};
            // Steps past the value as well, so it is never taken for an option.
            const char* v = argv[++i];
            if (arg == "--width") width = Number(arg, v, 1, Board::kMaxSide);
            else if (arg == "--height") height = Number(arg, v, 1, Board::kMaxSide);
            else if (arg == "--colors") colours = Number(arg, v, 1, 62);
            else if (arg == "--budget-ms") budgetPops = BudgetPopsForMs(Number(arg, v, 0, 86400000));
            else if (arg == "--seed") options.seed = static_cast<std::uint64_t>(Number(arg, v, 0, 2147483647L));
            else if (arg == "--beam-width") options.beamWidth = static_cast<int>(Number(arg, v, 1, 1000));
            else if (arg == "--time-ms") options.wallMs = Number(arg, v, 1, 3600000);
            else if (arg == "--threads") options.threads = static_cast<int>(Number(arg, v, 0, 256));
            else if (arg == "--scoring") {
                if (!ParseScoring(v, options.rules.scoring)) throw BadInput{"--scoring is 5n2 or n-2sq"};
            } else if (arg == "--bonus") {
                if (!ParseClearBonus(v, options.rules.bonus)) throw BadInput{"--bonus is game, 1000 or none"};
            } else if (arg == "--strategy") {
                if (!ParseStrategy(v, options.strategy)) throw BadInput{"--strategy is greedy, beam, nmcs or nrpa"};
            } else {
                throw BadInput{"unknown option '" + arg + "'"};
            }
        }
        // A wall-clock limit alone is the only limit; otherwise the budget is 100 ms of pops.
        options.budgetPops = budgetPops ? *budgetPops : options.wallMs > 0 ? kUnlimitedPops : BudgetPopsForMs(100);
        // Read only after all options have passed, so a bad option is reported without waiting for
        // standard input.
        const Parsed p = ReadBoard(in, width, height, colours);
        const Solution s = Solve(p.board, options);
        int n = 0;
        // cell.row is printed as the column and cell.col as the row; swapping them to match their
        // names would change the output. The colour code is turned back into the character the
        // board used.
        for (const SolverMove& m : s.moves)
            out << "move " << ++n << ": column " << m.cell.row << ", row " << m.cell.col << ", size " << m.size
                << ", colour " << p.symbols[static_cast<std::size_t>(m.colour)] << ", points " << m.points << "\n";
        out << "score " << s.score << ": moves " << s.movePoints << ", bonus " << s.bonus << ", blocks left "
            << s.blocksLeft << "\n";
        return 0;
    } catch (const BadInput& bad) {
        err << "tilefall solve: " << bad.message << "\n" << kSolveUsage;
        return 2;
    }
}

}  // namespace tf
