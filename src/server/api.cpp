// The routes of the API and the checks each request passes before anything is stored:
// size, the address's rate, the signature, the key's rate, the JSON, the day, the replay.
#include "server/api.h"

#include <sodium.h>

#include <cctype>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>

#include "server/achievements.h"
#include "server/request_signing.h"

namespace tf::server {
namespace {

using nlohmann::json;

std::int64_t WallClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Returns a pointer into the request's own map, so it is valid only as long as `r` is, or null
// when no header has that name. The length test keeps std::equal from reading past the end of
// `name`.
const std::string* Header(const ApiRequest& r, const char* name) {
    for (const auto& [k, v] : r.headers)
        if (k.size() == std::char_traits<char>::length(name) &&
            std::equal(k.begin(), k.end(), name, [](char a, char b) {
                // std::tolower is undefined for a negative char, so bytes above 127 go through
                // unsigned char first.
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return &v;
    return nullptr;
}

ApiResponse Ok(const json& body, int status = 200) { return {status, body.dump(), "application/json"}; }

// An unkeyed BLAKE2b hash of 32 bytes written as 64 hex digits; the extra char in `hex` takes the
// terminating zero that sodium_bin2hex writes.
std::string DigestHex(const std::string& text) {
    unsigned char out[crypto_generichash_BYTES];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(text.data()), text.size(), nullptr, 0);
    char hex[2 * sizeof out + 1];
    sodium_bin2hex(hex, sizeof hex, out, sizeof out);
    return hex;
}

// The game as the server keeps it: board, seed, moves and score in one line.
std::string GameText(const std::string& board, const SubmittedGame& g) {
    std::string text = board + "|" + g.seed + "|";
    for (std::size_t i = 0; i < g.moves.size(); ++i) {
        const GameMove& m = g.moves[i];
        text += (i ? ";" : "") + std::to_string(m.x) + "," + std::to_string(m.y);
        if (m.time) {
            char t[32];
            const auto end = std::to_chars(t, t + sizeof t, *m.time).ptr;  // the shortest text that reads back exactly
            text += "@" + std::string(t, end) + (m.beforeRefill ? "r" : "");
        }
    }
    return text + "|" + std::to_string(g.claimedScore);
}

// A move as [x, y] (a pop), or {"x": X, "y": Y, "t": SECONDS, "before_refill": B} with
// "t" and "before_refill" optional (with "t", one tap as the game took it).
std::optional<std::string> ReadMove(const json& move, GameMove& out) {
    // The result is the problem's text, or nullopt when the move was read. `out` may be partly
    // filled when a problem is returned, so the caller must drop it then.
    const char* shape = "each move is [x, y] or {\"x\": X, \"y\": Y, \"t\": SECONDS, \"before_refill\": true|false}";
    json x, y;
    if (move.is_array() && move.size() == 2) {
        x = move[0], y = move[1];
    } else if (move.is_object() && move.contains("x") && move.contains("y")) {
        x = move["x"], y = move["y"];
        // An unknown member is refused, so a misspelt optional one is reported instead of being
        // silently ignored.
        for (const auto& [name, value] : move.items())
            if (name != "x" && name != "y" && name != "t" && name != "before_refill") return shape;
        if (move.contains("t")) {
            if (!move["t"].is_number()) return shape;
            const double t = move["t"].get<double>();
            if (!std::isfinite(t) || t < 0) return std::string("a move's \"t\" is game seconds since the start, 0 or more");
            out.time = t;
        }
        if (move.contains("before_refill")) {
            if (!move["before_refill"].is_boolean()) return shape;
            out.beforeRefill = move["before_refill"].get<bool>();
        }
    } else {
        return shape;
    }
    if (!x.is_number_integer() || !y.is_number_integer()) return shape;
    const std::int64_t cx = x.get<std::int64_t>(), cy = y.get<std::int64_t>();
    // Far off the board: the verifier refuses it as illegal; kept small so it fits an int.
    out.x = static_cast<int>(std::clamp<std::int64_t>(cx, -1, 64));
    out.y = static_cast<int>(std::clamp<std::int64_t>(cy, -1, 64));
    return std::nullopt;
}

json EntryJson(const BoardEntry& e) { return {{"rank", e.rank}, {"name", e.name}, {"score", e.score}, {"key", e.key}}; }

// An absent parameter gives the fallback, and nullopt means the value was refused. The whole text
// must be a number from 0 to `max`: "10x", "+5" and an empty value all fail, and a number too
// large for an int fails through `err`.
std::optional<int> QueryInt(const ApiRequest& r, const char* name, int fallback, int max) {
    auto it = r.query.find(name);
    if (it == r.query.end()) return fallback;
    int v = 0;
    const auto [end, err] = std::from_chars(it->second.data(), it->second.data() + it->second.size(), v);
    if (err != std::errc() || end != it->second.data() + it->second.size() || v < 0 || v > max) return std::nullopt;
    return v;
}

}  // namespace

// The limiters read options_ and not the parameter, which has been moved from by then. This relies
// on options_ being declared before byAddress_ and byKey_ in the class, since members are
// initialised in order of declaration.
Api::Api(LeaderboardStore& store, const GameVerifier& verifier, ApiOptions options)
    : store_(store),
      verifier_(verifier),
      options_(std::move(options)),
      byAddress_(options_.addressPerSecond, options_.addressBurst),
      byKey_(options_.keyPerSecond, options_.keyBurst) {
    // Calling an empty std::function throws, so the clock is filled in here once and the handlers
    // call nowMs without a test.
    if (!options_.nowMs) options_.nowMs = WallClockMs;
}

// Refusals are built here so that none leaves without its code being counted; a handler that
// returned an error response directly would be missing from the metrics.
ApiResponse Api::Refuse(int status, const std::string& code, const std::string& message) {
    metrics_.Refuse(code);
    return {status, json{{"error", code}, {"message", message}}.dump(), "application/json"};
}

ApiResponse Api::Handle(const ApiRequest& request) {
    // The steady clock measures the duration, as the wall clock can be set back or forward during
    // a request.
    const auto start = std::chrono::steady_clock::now();
    // Route overwrites this once it knows the path. Requests refused for size or rate, and unknown
    // paths, stay under "other", so the raw path never becomes a metrics name. A handler that
    // throws is still counted under its route, because the name is set before the handler runs.
    std::string route = "other";
    ApiResponse response;
    try {
        response = Route(request, route);
    } catch (const SqlError& e) {
        response = Refuse(503, "store_unavailable", "the store could not answer; nothing was changed");
    } catch (const std::exception& e) {
        response = Refuse(500, "internal", "the server failed on this request; nothing was changed");
    }
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    metrics_.Count(request.method + " " + route, micros);
    return response;
}

ApiResponse Api::Route(const ApiRequest& r, std::string& route) {
    // The cheap checks come first: an oversized body is refused before it takes from the address's
    // allowance, and both checks run before any signature is verified or JSON parsed.
    if (r.body.size() > options_.maxBodyBytes)
        return Refuse(413, "body_too_large", "a request body holds at most " + std::to_string(options_.maxBodyBytes) + " bytes");
    if (!byAddress_.Allow(r.address, options_.nowMs())) return Refuse(429, "rate_limited", "too many requests from this address");
    const std::string& p = r.path;
    const std::string boards = "/v1/leaderboards/", players = "/v1/players/";
    if (p == "/v1/health" && r.method == "GET") {
        route = "/v1/health";
        return Ok({{"status", "ok"}, {"store", store_.Dialect()}, {"version", 1}});
    }
    if (p == "/v1/metrics" && r.method == "GET") {
        route = "/v1/metrics";
        // The metrics come as JSON text, which is parsed again here so that the store's dialect
        // can be added as one more member.
        json j = json::parse(metrics_.Json());
        j["store"] = store_.Dialect();
        return Ok(j);
    }
    if (p == "/v1/games" && r.method == "POST") {
        route = "/v1/games";
        return SubmitGame(r);
    }
    if (p == "/v1/player/name" && r.method == "PUT") {
        route = "/v1/player/name";
        return SetName(r);
    }
    // rfind with position 0 can match only at the start, so this is a prefix test. A known path
    // with another method passes every branch and ends in the 404 at the bottom.
    if (p.rfind(boards, 0) == 0 && r.method == "GET") {
        route = "/v1/leaderboards";
        const std::string name = p.substr(boards.size());
        GameMode mode;
        if (ParseMode(name.c_str(), mode)) return Leaderboard(r, name);
        // The date is read and written out again so that the board's name has the same form as the
        // one SubmitGame stores under.
        if (name.rfind("daily/", 0) == 0 && ParseDate(name.substr(6))) return Leaderboard(r, "daily/" + FormatDate(*ParseDate(name.substr(6))));
        return Refuse(404, "not_found", "no such leaderboard: a mode (Classic, Timed, Move, OneStage) or daily/YYYY-MM-DD");
    }
    // 13 is the length of "/achievements", and the size test demands at least one character
    // between prefix and suffix. With a 64-digit key the path has 12 + 64 + 13 = 89 characters,
    // and substr(12, 64) cuts out the key.
    if (p.rfind(players, 0) == 0 && p.size() > players.size() + 13 && r.method == "GET" &&
        p.compare(p.size() - 13, 13, "/achievements") == 0) {
        route = "/v1/players/achievements";
        return PlayerAchievements(p.substr(players.size(), p.size() - players.size() - 13));
    }
    return Refuse(404, "not_found", "no such route: " + r.method + " " + p);
}

// Returns nullopt when the request passes. The nonce is only parsed here; whether it was used
// before is decided by the store, when Record or SetName is called with it.
std::optional<ApiResponse> Api::CheckSigned(const ApiRequest& r, std::string& key, std::uint64_t& nonce) {
    const std::string* keyHex = Header(r, kKeyHeader);
    const std::string* nonceText = Header(r, kNonceHeader);
    const std::string* signature = Header(r, kSignatureHeader);
    if (!keyHex || !IsKeyHex(*keyHex))
        return Refuse(400, "bad_key", std::string("the ") + kKeyHeader + " header holds the player's public key in 64 hex digits");
    const std::optional<std::uint64_t> n = nonceText ? ParseNonce(*nonceText) : std::nullopt;
    if (!n) return Refuse(400, "bad_nonce", std::string("the ") + kNonceHeader + " header holds a number above the last one sent");
    // The signature covers the method, path, nonce and body, so none of them can change after
    // signing. The query is not part of the signed message, so a signed route must not take its
    // input from there.
    if (!signature || !VerifySignature(*keyHex, *signature, SignedMessage(r.method, r.path, *n, r.body)))
        return Refuse(401, "bad_signature", "the signature does not match this key and request");
    key = FoldedName(*keyHex);  // keys are kept in lower case
    // The key's allowance is charged only after the signature has matched; otherwise anyone could
    // use up a player's allowance by sending that player's public key.
    if (!byKey_.Allow(key, options_.nowMs())) return Refuse(429, "rate_limited", "too many requests from this player");
    nonce = *n;
    return std::nullopt;
}

std::optional<ApiResponse> Api::ReadSigned(const ApiRequest& r, std::string& key, std::uint64_t& nonce, json& body) {
    if (auto refused = CheckSigned(r, key, nonce)) return refused;
    // With exceptions turned off, broken JSON gives a discarded value, which is answered with a
    // 400 instead of reaching Handle's catch as a 500. Parsing waits until the signature has been
    // checked.
    body = json::parse(r.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) return Refuse(400, "bad_json", "the body is not a JSON object");
    return std::nullopt;
}

ApiResponse Api::SubmitGame(const ApiRequest& r) {
    std::string key;
    std::uint64_t nonce = 0;
    json body;
    // Until store_.Record below, nothing here calls the store, so a refusal on the way there
    // leaves no trace in it and does not spend the nonce.
    if (auto refused = ReadSigned(r, key, nonce, body)) return *refused;

    SubmittedGame game;
    std::string board;
    // A daily date takes precedence: "mode" and "seed" are not read then, as the date alone fixes
    // the board.
    if (body.contains("daily")) {
        const auto& d = body["daily"];
        const std::optional<CivilDate> date = d.is_string() ? ParseDate(d.get<std::string>()) : std::nullopt;
        if (!date) return Refuse(400, "bad_request", "\"daily\" is a date, YYYY-MM-DD");
        // Days are compared as UTC day numbers, which makes the window plain arithmetic across
        // month and year ends. With a grace of 1 and today as day 100, days 99 to 101 are open.
        const std::int64_t today = DaysFromCivil(UtcDateOf(std::chrono::system_clock::time_point(std::chrono::milliseconds(options_.nowMs()))));
        const std::int64_t day = DaysFromCivil(*date);
        if (day < today - options_.dailyGraceDays || day > today + options_.dailyGraceDays)
            return Refuse(422, "wrong_day", "the daily board of " + FormatDate(*date) + " is not open today");
        game.daily = date;
        // The verifier refuses a daily game in any other mode.
        game.mode = GameMode::OneStage;
        board = "daily/" + FormatDate(*date);
    } else {
        // A missing "mode" becomes a null value, so the one is_string test covers both a missing
        // and a wrongly typed member.
        const auto& m = body.contains("mode") ? body["mode"] : json();
        if (!m.is_string() || !ParseMode(m.get<std::string>().c_str(), game.mode))
            return Refuse(400, "bad_request", "\"mode\" is Classic, Timed, Move or OneStage (or \"daily\" a date)");
        board = ModeName(game.mode);
        // contains is asked first because operator[] on this non-const object would insert a
        // missing member as null.
        if (!body.contains("seed") || !body["seed"].is_string()) return Refuse(400, "bad_request", "\"seed\" is a string");
        game.seed = body["seed"].get<std::string>();
    }
    if (!body.contains("score") || !body["score"].is_number_integer() || body["score"].get<std::int64_t>() < 0)
        return Refuse(400, "bad_request", "\"score\" is a whole number of points");
    game.claimedScore = body["score"].get<std::int64_t>();
    if (!body.contains("moves") || !body["moves"].is_array()) return Refuse(400, "bad_request", "\"moves\" is a list of moves");
    for (const json& move : body["moves"]) {
        GameMove m;
        if (auto problem = ReadMove(move, m)) return Refuse(400, "bad_request", *problem);
        // ReadMove clamps far values to -1 or 64, and both are caught here. Coordinates from 10 to
        // 63 also lie off the 10 by 10 board but go on to the verifier, whose answer names the
        // move.
        if (m.x < 0 || m.y < 0 || m.x > 63 || m.y > 63) return Refuse(422, "illegal_move", "a move falls off the board");
        game.moves.push_back(m);
    }

    const Verdict verdict = verifier_.Verify(game);
    if (!verdict.ok()) return Refuse(422, RefusalCode(verdict.refusal), verdict.detail);

    GameRecord record;
    record.key = key;
    record.nonce = nonce;
    record.game = GameText(board, game);
    record.digest = DigestHex(record.game);
    // The first board is the one named in the game's text; a daily game is ranked on two boards
    // from a single record.
    record.boards = {board};
    // A daily game is a OneStage game too, on that board as in the game's own records.
    if (game.daily) record.boards.push_back(ModeName(GameMode::OneStage));
    record.score = verdict.game->score;
    record.receivedMs = options_.nowMs();
    record.achievements = AchievementsOf(*verdict.game);
    const RecordResult stored = store_.Record(record);
    if (stored.outcome == WriteOutcome::ReplayedNonce)
        return Refuse(409, "replayed_nonce", "this nonce was used already: a request is accepted once");

    // The achievements in the reply are those the store reports as unlocked, not the full list
    // this game reached.
    json reply{{"verified", true}, {"score", record.score}, {"duplicate", stored.outcome == WriteOutcome::Duplicate},
               {"achievements", stored.unlocked}, {"boards", json::array()}};
    for (const std::string& b : record.boards) {
        // Asking for 0 top entries and 0 neighbours leaves just the number of players and this
        // player's own entry. It is read after Record, so "best" is the score the board now holds,
        // which need not be this game's.
        const BoardView view = store_.Board(b, 0, key, 0);
        json entry{{"board", b}, {"players", view.players}};
        if (view.player) {
            entry["rank"] = view.player->rank;
            entry["best"] = view.player->score;
        }
        reply["boards"].push_back(entry);
    }
    // 201 says that a new game was stored, 200 that the store already had it.
    return Ok(reply, stored.outcome == WriteOutcome::Duplicate ? 200 : 201);
}

ApiResponse Api::SetName(const ApiRequest& r) {
    std::string key;
    std::uint64_t nonce = 0;
    json body;
    if (auto refused = ReadSigned(r, key, nonce, body)) return *refused;
    if (!body.contains("name") || !body["name"].is_string()) return Refuse(400, "bad_request", "\"name\" is a string");
    const std::string name = body["name"].get<std::string>();
    if (auto problem = NameProblem(name)) return Refuse(400, "bad_name", *problem);
    // The nonce and the name go to the store in one call, which reports a replay or a taken name
    // as its outcome; other outcomes count as success.
    switch (store_.SetName(key, nonce, name, options_.nowMs())) {
        case WriteOutcome::ReplayedNonce:
            return Refuse(409, "replayed_nonce", "this nonce was used already: a request is accepted once");
        case WriteOutcome::NameTaken: return Refuse(409, "name_taken", "another player has this name");
        default: break;
    }
    return Ok({{"name", name}});
}

ApiResponse Api::Leaderboard(const ApiRequest& r, const std::string& board) {
    // Values out of range are refused, not clamped, so a client never gets fewer entries than it
    // asked for without being told why. `top` may be 0.
    const std::optional<int> top = QueryInt(r, "top", options_.defaultTop, options_.maxTop);
    const std::optional<int> around = QueryInt(r, "around", 0, options_.maxAround);
    if (!top || !around)
        return Refuse(400, "bad_request", "top is 0.." + std::to_string(options_.maxTop) + ", around 0.." +
                                              std::to_string(options_.maxAround));
    std::string key;
    // The key is optional and needs no signature, since this route only reads. It is folded to
    // lower case like the stored keys, so either case finds the player.
    if (auto it = r.query.find("key"); it != r.query.end()) {
        if (!IsKeyHex(it->second)) return Refuse(400, "bad_key", "key is a public key in 64 hex digits");
        key = FoldedName(it->second);
    }
    const BoardView view = store_.Board(board, *top, key, *around);
    json j{{"board", board}, {"players", view.players}, {"top", json::array()}};
    for (const BoardEntry& e : view.top) j["top"].push_back(EntryJson(e));
    // "player" and "around" are left out of the reply altogether when the store returns no entry
    // for the key, or when no key was given and none is found.
    if (view.player) {
        j["player"] = EntryJson(*view.player);
        j["around"] = json::array();
        for (const BoardEntry& e : view.around) j["around"].push_back(EntryJson(e));
    }
    return Ok(j);
}

ApiResponse Api::PlayerAchievements(const std::string& keyHex) {
    if (!IsKeyHex(keyHex)) return Refuse(400, "bad_key", "a player is named by a public key in 64 hex digits");
    json list = json::array();
    // The unlock time is reduced to its UTC date, so the time of day is not shown.
    for (const Unlocked& u : store_.Achievements(FoldedName(keyHex)))
        list.push_back({{"id", u.id}, {"unlocked", FormatDate(UtcDateOf(std::chrono::system_clock::time_point(
                                                          std::chrono::milliseconds(u.unlockedMs))))}});
    return Ok({{"key", FoldedName(keyHex)}, {"achievements", list}});
}

}  // namespace tf::server
