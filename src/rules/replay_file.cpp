// Replay files: written and read as data, strictly.
#include "rules/replay_file.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace tf {
namespace {

constexpr const char* kHeader = "tilefall-replay";
constexpr int kVersion = 2;

// Splits at whitespace, so runs of spaces, tabs and the '\r' of a Windows line end vanish; a blank
// line gives no words.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// Reads a decimal number of 64 bits. The digits are checked first because strtoull would also take
// leading spaces and a sign, turning "-1" into a huge value. Twenty characters is the length of
// 18446744073709551615.
bool Unsigned(const std::string& s, std::uint64_t& out) {
    if (s.empty() || s.size() > 20) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    // Twenty digits can still be too large: 18446744073709551616 sets errno to ERANGE and is
    // refused.
    if (errno || *end) return false;
    out = v;
    return true;
}

// A coordinate is exactly one digit, 0 to 9, so "10", "-1" and "03" are all refused.
bool Cell(const std::string& s, std::int32_t& out) {
    if (s.size() != 1 || s[0] < '0' || s[0] > '9') return false;
    out = s[0] - '0';
    return true;
}

// Digits and points only, which keeps out the signs, exponents, hex, "inf" and "nan" that strtod
// would accept.
bool Seconds(const std::string& s, double& out) {
    if (s.empty() || s.size() > 24) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.')) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // strtod must have used the whole word: "1.2.3" stops at the second point and a lone "."
    // converts nothing, so both are refused.
    return !*end && std::isfinite(out);
}

// Checks the shape of a recorded board: kBoardSide rows of kBoardSide cells, each '.' or a colour
// 0 to 4, joined by '/'.
bool BoardRows(const std::string& s) {
    std::size_t rows = 1, width = 0;
    for (char c : s) {
        if (c == '/') {
            if (width != kBoardSide) return false;
            ++rows;
            width = 0;
        } else if (c == '.' || (c >= '0' && c <= '4')) {
            ++width;
        } else {
            return false;
        }
    }
    // The last row has no '/' after it, so its width is checked here; a trailing '/' leaves a
    // width of 0 and fails.
    return rows == kBoardSide && width == kBoardSide;
}

}  // namespace

Draws::State SeededDraws(std::uint64_t seed) {
    Draws d;
    d.Seed(seed, seed);
    return d.state();
}

GameStart ReplayFile::Start() const {
    GameStart s;
    s.mode = mode;
    s.draws = SeededDraws(seed);
    return s;
}

// Plays the moves from the seed's start and keeps the first difference found. The order matters:
// score and board are compared only once the play is legal and has ended the game.
bool ReplayFile::Reproduces(std::string* why) const {
    const Verdict v = PlayGame(Start(), moves);
    std::string problem;
    if (!v.legal)
        problem = v.problem;
    else if (!v.result.over)
        problem = "the moves do not end the game (recorded " + std::to_string(score) + " points)";
    else if (v.result.score != score)
        problem = "recorded " + std::to_string(score) + " points, played " + std::to_string(v.result.score);
    else if (v.result.board != board)
        problem = "the boards differ: recorded " + board + ", played " + v.result.board;
    // Written on success too, so an old message in `why` is replaced by an empty one.
    if (why) *why = problem;
    return problem.empty();
}

ReplayParse ParseReplayFile(const std::string& text) {
    ReplayParse out;
    auto fail = [&](std::size_t line, const std::string& why) {
        out.line = line;
        out.error = why;
        out.replay.reset();
        return out;
    };
    if (text.size() > kMaxReplayFileBytes) return fail(0, "the file is larger than a replay can be (1 MiB)");
    if (text.find('\0') != std::string::npos) return fail(0, "the file is not text");
    ReplayFile r;
    bool header = false, seed = false, mode = false, result = false;
    std::istringstream in(text);
    std::string raw;
    std::size_t n = 0;
    while (std::getline(in, raw)) {
        // Counts blank and comment lines as well, so the number matches what an editor shows.
        ++n;
        std::string line = raw;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        const std::vector<std::string> w = Words(line);
        if (w.empty()) continue;
        const std::string& c = w[0];
        // Tested before any keyword, so a second result is refused here too; comments and blank
        // lines have already been skipped.
        if (result) return fail(n, "nothing may follow the result");
        if (c == kHeader) {
            if (header || w.size() != 2) return fail(n, "the header is 'tilefall-replay 2', once, first");
            if (w[1] != std::to_string(kVersion)) return fail(n, "a replay of version " + w[1] + " cannot be read (this Tilefall reads version 2)");
            header = true;
            continue;
        }
        if (c == "scene" || c == "frames" || c == "tap" || c == "expect-end" || c == "wait")
            return fail(n, "'" + c + "' belongs to the replays of older versions, timed in frames: they cannot be read; record the game again");
        if (c == "seed") {
            if (seed || w.size() != 2 || !Unsigned(w[1], r.seed)) return fail(n, "seed takes one whole number from 0 to 18446744073709551615, once");
            seed = true;
        } else if (c == "mode") {
            // ParseMode's aliases count here as well: "mode 2" reads as Timed.
            if (mode || w.size() != 2 || !ParseMode(w[1].c_str(), r.mode)) return fail(n, "mode is Classic, Timed, Move or OneStage, once");
            mode = true;
        } else if (c == "move") {
            Move m;
            // The word count is tested first, so w[1] to w[3] exist when they are read.
            if ((w.size() != 4 && !(w.size() == 5 && w[4] == "before-refill")) || !Seconds(w[1], m.time) ||
                !Cell(w[2], m.x) || !Cell(w[3], m.y))
                return fail(n, "a move is its game time in seconds and its cell: move 6.5 3 4 (then before-refill, if so)");
            m.beforeRefill = w.size() == 5;
            // Equal times are allowed; only a step back is refused.
            if (!r.moves.empty() && m.time < r.moves.back().time) return fail(n, "moves go forward in time");
            if (r.moves.size() >= kMaxReplayMoves) return fail(n, "more moves than a game can take");
            r.moves.push_back(m);
        } else if (c == "result") {
            std::uint64_t score = 0;
            // The bound is the largest 32-bit signed value, so the cast below keeps the score
            // unchanged.
            if (w.size() != 3 || !Unsigned(w[1], score) || score > 2147483647u || !BoardRows(w[2]))
                return fail(n, "the result is the score and the board: result 2395 ROWS/ROWS/...");
            r.score = static_cast<std::int32_t>(score);
            r.board = w[2];
            result = true;
        } else {
            return fail(n, "'" + c + "' is not a line of a replay (tilefall-replay, seed, mode, move, result)");
        }
    }
    if (!header) return fail(0, "not a replay: it has no line 'tilefall-replay 2'");
    if (!seed || !mode) return fail(0, "the replay has no " + std::string(!seed ? "seed" : "mode"));
    if (!result) return fail(0, "the replay has no recorded result, so there is nothing to check it against");
    out.replay = std::move(r);
    return out;
}

// Writes the form ParseReplayFile reads; the opening sentence starts with '#', so the parser drops
// it.
std::string ReplayFileText(const ReplayFile& r) {
    std::string s = "# A " + std::string(ModeName(r.mode)) + " game of Tilefall on seed " + std::to_string(r.seed) +
                    " that ended with " + std::to_string(r.score) + " points. Watch it: tilefall --replay FILE\n";
    s += std::string(kHeader) + " " + std::to_string(kVersion) + "\n";
    s += "seed " + std::to_string(r.seed) + "\nmode " + ModeName(r.mode) + "\n";
    char buffer[64];
    for (const Move& m : r.moves) {
        // Times are rounded to six decimals, so a reread time can differ slightly from the one in
        // memory. Rounding cannot reverse two moves, though it can make their times equal, which
        // the parser accepts.
        std::snprintf(buffer, sizeof buffer, "move %.6f %d %d%s\n", m.time, m.x, m.y, m.beforeRefill ? " before-refill" : "");
        s += buffer;
    }
    s += "result " + std::to_string(r.score) + " " + r.board + "\n";
    return s;
}

}  // namespace tf
