// Kept replays in the records store. Values there are 32-bit: a generator word is
// two keys, a move one key (steps << 8 | x << 4 | y), a board row one key (its ten
// cells as base-6 digits, 0 for empty, 1 + colour for a block).
#include "game/kept_replay.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tf {
namespace {

// Turns a game into 32-bit integers under a key prefix of its slot, and back again. KeepIfBetter
// validates and packs the game first, compares it with what LoadKeptReplay can read from the slot,
// and only then writes. Loading refuses the whole slot when a checked value breaks its rules,
// rather than repairing it. Verify and Reproduces play the moves again from the recorded start,
// which tests a replay against the game rules and not just its format.
constexpr int kSide = 10;

// The prefixes are part of the stored format: changing one leaves replays already kept under it
// unread.
std::string Prefix(ReplaySlot slot) {
    switch (slot) {
        case ReplaySlot::Classic: return "replay_classic_";
        case ReplaySlot::Timed: return "replay_timed_";
        case ReplaySlot::Move: return "replay_moves_";
        case ReplaySlot::OneStage: return "replay_1stage_";
        case ReplaySlot::Daily: return "replay_daily_";
    }
    return "replay_other_";
}

// "t12": built by appending, which g++ 12 does not mistake for an overlapping copy.
std::string Key(const char* name, std::int64_t index) {
    std::string key(name);
    key += std::to_string(index);
    return key;
}

std::int32_t Low(std::uint64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }
std::int32_t High(std::uint64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v >> 32)); }
// Both halves pass through an unsigned 32-bit type. Without that a negative low half would be
// sign-extended and overwrite the high half: low -1 with high 0 must give 0xFFFFFFFF, not all 64
// bits set.
std::uint64_t Join(std::int32_t low, std::int32_t high) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32 | static_cast<std::uint32_t>(low);
}

// The leftmost cell is the most significant digit, so "........10" packs as 2 * 6 + 1 = 13. Ten
// digits reach at most 6^10 - 1 = 60466175, which fits in 32 bits. A wrong length or an unknown
// character gives no value.
std::optional<std::int32_t> PackRow(const std::string& row) {
    if (row.size() != kSide) return std::nullopt;
    std::int32_t v = 0;
    for (char c : row) {
        int d = c == '.' ? 0 : (c >= '0' && c <= '4') ? c - '0' + 1 : -1;
        if (d < 0) return std::nullopt;
        v = v * 6 + d;
    }
    return v;
}

std::optional<std::string> UnpackRow(std::int32_t v) {
    if (v < 0) return std::nullopt;
    std::string row(kSide, '.');
    // Digits come off from the right: 13 gives remainder 1, colour 0 in the last cell, then 2,
    // colour 1 in the cell before it.
    for (int i = kSide - 1; i >= 0; --i) {
        const int d = v % 6;
        v /= 6;
        row[static_cast<std::size_t>(i)] = d == 0 ? '.' : static_cast<char>('0' + d - 1);
    }
    // Something left after ten digits means the value was 6^10 or more, which PackRow cannot
    // produce.
    if (v != 0) return std::nullopt;
    return row;
}

// An empty board gives one empty row and a trailing slash adds one, so callers have to check the
// row count.
std::vector<std::string> SplitRows(const std::string& board) {
    std::vector<std::string> rows(1);
    for (char c : board) {
        if (c == '/')
            rows.emplace_back();
        else
            rows.back() += c;
    }
    return rows;
}

}  // namespace

std::int32_t KeptSteps(double seconds) {
    // Written as a negation so that NaN also gives 0. The upper limit is applied before the cast
    // because converting a double too large for the integer type is undefined.
    if (!(seconds > 0)) return 0;
    const double steps = std::round(seconds / kKeptStep);
    return steps >= kMaxTapFrame ? kMaxTapFrame : static_cast<std::int32_t>(steps);
}

// Only the generator words in random.game and the queue go into the start; random.looks plays no
// part in verification.
GameStart KeptReplay::Start() const {
    GameStart s;
    s.mode = mode;
    s.draws = {random.game[0], random.game[1], random.queue};
    s.startStage = startStage;
    s.startScore = startScore;
    return s;
}

Verdict KeptReplay::Verify() const { return PlayGame(Start(), moves); }

// The score alone is not enough: the replayed game must also be legal, have ended, and leave the
// same final board.
bool KeptReplay::Reproduces() const {
    const Verdict v = Verify();
    return v.legal && v.result.over && v.result.score == score && v.result.board == board;
}

// Relies on both enumerations numbering the modes alike. A daily game has mode OneStage, so its
// caller must name ReplaySlot::Daily itself.
ReplaySlot SlotOf(GameMode mode) { return static_cast<ReplaySlot>(static_cast<std::int32_t>(mode)); }

const char* SlotName(ReplaySlot slot) {
    switch (slot) {
        case ReplaySlot::Classic: return "Classic";
        case ReplaySlot::Timed: return "Timed";
        case ReplaySlot::Move: return "Move";
        case ReplaySlot::OneStage: return "OneStage";
        case ReplaySlot::Daily: return "Daily";
    }
    return "?";
}

std::optional<KeptReplay> LoadKeptReplay(const Store& store, ReplaySlot slot) {
    const std::string p = Prefix(slot);
    auto get = [&](const std::string& key) { return store.GetInt(p + key); };
    if (!store.HasKey(p + "score")) return std::nullopt;
    KeptReplay r;
    const std::int32_t mode = get("mode");
    if (mode < 1 || mode > 4) return std::nullopt;
    r.mode = static_cast<GameMode>(mode);
    r.daily = get("daily") != 0;
    // The Daily slot needs the daily flag and mode OneStage; another slot needs the mode that maps
    // to it.
    if (slot == ReplaySlot::Daily ? !r.daily || r.mode != GameMode::OneStage : SlotOf(r.mode) != slot) return std::nullopt;
    r.day = get("day");
    r.startStage = get("startStage");
    r.startScore = get("startScore");
    r.score = get("score");
    const std::int32_t endSteps = get("endFrame");
    r.endTime = endSteps * kKeptStep;
    if (r.startStage < 1 || r.startScore < 0 || r.score < r.startScore || endSteps < 0) return std::nullopt;
    for (int i = 0; i < 2; ++i) {
        // Keys rng0 to rng3 hold the two game words and rng4 to rng7 the two looks words, low half
        // first.
        r.random.game[i] = Join(get(Key("rng", 2 * i)), get(Key("rng", 2 * i + 1)));
        r.random.looks[i] = Join(get(Key("rng", 4 + 2 * i)), get(Key("rng", 5 + 2 * i)));
    }
    const std::int32_t queued = get("queue");
    if (queued < 0 || static_cast<std::size_t>(queued) > kMaxKeptQueue) return std::nullopt;
    for (std::int32_t i = 0; i < queued; ++i) {
        const std::string key = Key("q", i);
        if (!store.HasKey(p + key)) return std::nullopt;
        r.random.queue.push_back(get(key));
    }
    const std::int32_t taps = get("taps");
    if (taps < 0 || static_cast<std::size_t>(taps) > kMaxKeptTaps) return std::nullopt;
    for (std::int32_t i = 0; i < taps; ++i) {
        const std::string key = Key("t", i);
        const std::int32_t v = get(key);
        if (!store.HasKey(p + key) || v < 0) return std::nullopt;
        // For example 1335 is step 5, x 3, y 7, as 5 * 256 + 3 * 16 + 7.
        const std::int32_t steps = v >> 8, x = (v >> 4) & 15, y = v & 15;
        // Four bits can hold 10 to 15, which are off the board. Taps may share a step but may not
        // go back in time or pass the end of the game.
        if (x >= kSide || y >= kSide || (!r.moves.empty() && steps < KeptSteps(r.moves.back().time)) || steps > endSteps)
            return std::nullopt;
        r.moves.push_back({steps * kKeptStep, x, y, store.GetInt(p + Key("b", i)) != 0});
    }
    for (int y = 0; y < kSide; ++y) {
        const std::string key = Key("board", y);
        std::optional<std::string> row = store.HasKey(p + key) ? UnpackRow(get(key)) : std::nullopt;
        if (!row) return std::nullopt;
        if (y) r.board += '/';
        r.board += *row;
    }
    return r;
}

bool KeepIfBetter(Store& store, ReplaySlot slot, const KeptReplay& g) {
    // A game beyond the bounds, or one whose board cannot be written, is not kept.
    if (g.moves.size() > kMaxKeptTaps || g.random.queue.size() > kMaxKeptQueue || !(g.endTime >= 0) ||
        g.endTime / kKeptStep > kMaxTapFrame)
        return false;
    // The board is packed before the first write, so a game refused here leaves the slot as it
    // was.
    const std::vector<std::string> rows = SplitRows(g.board);
    std::array<std::int32_t, kSide> packed{};
    if (rows.size() != kSide) return false;
    for (int y = 0; y < kSide; ++y) {
        std::optional<std::int32_t> v = PackRow(rows[static_cast<std::size_t>(y)]);
        if (!v) return false;
        packed[static_cast<std::size_t>(y)] = *v;
    }
    for (const Move& m : g.moves)
        if (!(m.time >= 0) || m.time / kKeptStep > kMaxTapFrame || m.x < 0 || m.x >= kSide || m.y < 0 || m.y >= kSide)
            return false;
    // A slot that cannot be read counts as empty and is overwritten. A later day replaces the
    // Daily replay even with a lower score; on the same day, and in the other slots, only a higher
    // score does, so a tie keeps the older game.
    if (const std::optional<KeptReplay> kept = LoadKeptReplay(store, slot)) {
        const bool laterDay = slot == ReplaySlot::Daily && g.day > kept->day;
        const bool sameDay = slot != ReplaySlot::Daily || g.day == kept->day;
        if (!laterDay && !(sameDay && g.score > kept->score)) return false;
    }
    const std::string p = Prefix(slot);
    // What an earlier, longer game left beyond this one's taps and draws goes.
    const std::int32_t oldTaps = std::max(0, store.GetInt(p + "taps")), oldQueue = std::max(0, store.GetInt(p + "queue"));
    // With 50 old taps and 30 new ones, t30 to t49 are deleted here and t0 to t29 are overwritten
    // below.
    for (std::int32_t i = static_cast<std::int32_t>(g.moves.size()); i < oldTaps && i < static_cast<std::int32_t>(kMaxKeptTaps); ++i)
        store.DeleteKey(p + Key("t", i));
    // These start from 0, since a b key is written only when set: one left by the old game would
    // otherwise mark the new game's tap of the same index.
    for (std::int32_t i = 0; i < oldTaps && i < static_cast<std::int32_t>(kMaxKeptTaps); ++i)
        if (store.HasKey(p + Key("b", i))) store.DeleteKey(p + Key("b", i));
    for (std::int32_t i = static_cast<std::int32_t>(g.random.queue.size()); i < oldQueue && i < static_cast<std::int32_t>(kMaxKeptQueue); ++i)
        store.DeleteKey(p + Key("q", i));
    store.SetInt(p + "mode", static_cast<std::int32_t>(g.mode));
    store.SetInt(p + "daily", g.daily ? 1 : 0);
    store.SetInt(p + "day", g.day);
    store.SetInt(p + "startStage", g.startStage);
    store.SetInt(p + "startScore", g.startScore);
    store.SetInt(p + "endFrame", KeptSteps(g.endTime));
    for (int i = 0; i < 2; ++i) {
        store.SetInt(p + Key("rng", 2 * i), Low(g.random.game[i]));
        store.SetInt(p + Key("rng", 2 * i + 1), High(g.random.game[i]));
        store.SetInt(p + Key("rng", 4 + 2 * i), Low(g.random.looks[i]));
        store.SetInt(p + Key("rng", 5 + 2 * i), High(g.random.looks[i]));
    }
    store.SetInt(p + "queue", static_cast<std::int32_t>(g.random.queue.size()));
    for (std::size_t i = 0; i < g.random.queue.size(); ++i) store.SetInt(p + Key("q", i), g.random.queue[i]);
    store.SetInt(p + "taps", static_cast<std::int32_t>(g.moves.size()));
    for (std::size_t i = 0; i < g.moves.size(); ++i) {
        store.SetInt(p + Key("t", i), KeptSteps(g.moves[i].time) << 8 | g.moves[i].x << 4 | g.moves[i].y);
        // Rare (a selection while columns slide before a refill): a key only when set.
        if (g.moves[i].beforeRefill) store.SetInt(p + Key("b", i), 1);
    }
    for (int y = 0; y < kSide; ++y) store.SetInt(p + Key("board", y), packed[static_cast<std::size_t>(y)]);
    // Written last: a slot is read only once its score is there.
    store.SetInt(p + "score", g.score);
    return true;
}

}  // namespace tf
