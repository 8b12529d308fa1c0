// Local games service. Store keys, all of them this service's own:
//   "lb/<board>/count", "lb/<board>/<i>/score", "lb/<board>/<i>/date"   best first
//   "ach/<achievement>"                                                  unlock date
// Dates are kept as YYYYMMDD integers of the device clock (UTC).
#include "platform/sdk/local_games_service.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>

#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/engine.h"

namespace tf {
namespace {

// Keeps ranked scores and achievement unlock dates as integers in a key-value store and builds the
// screens from them. ReportScore and ReportProgress write only while signedIn_ is set, which
// happens when Authenticate's queued completion runs. Results go back through Later, never from
// inside the call. Leaderboard and Achievements read the store afresh, and the two Show methods
// hand what they return to the screen builder, sharing screen_ so that one replaces the other.
std::string Key(const std::string& board, int i, const char* field) {
    return "lb/" + board + "/" + std::to_string(i) + "/" + field;
}

// Packs the UTC date into one integer that fits the store: 24 December 2026 has tm_year 126 and
// tm_mon 11, which gives 20261224.
int DateNumber(WallClock::time_point t) {
    std::time_t s = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    gmtime_r(&s, &tm);
    return (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
}

// Undoes DateNumber: 20261224 / 10000 is 2026, 202612 % 100 is 12 and 20261224 % 100 is 24. Zero
// or less means no date and gives an empty string.
std::string DateText(int yyyymmdd) {
    if (yyyymmdd <= 0) return "";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100);
    return buf;
}

}  // namespace

LocalGamesService::LocalGamesService(LocalGamesServiceOptions options) : o_(std::move(options)) {}

// The queue holds alive_ weakly and skips the item once this service is gone, which is why
// completions may capture this.
void LocalGamesService::Later(std::function<void()> fn) { o_.queue->Post(alive_, std::move(fn)); }

std::string LocalGamesService::Today() const { return DateText(DateNumber(o_.clock->Now())); }

void LocalGamesService::Activate() { trace::Emit("sdk", "games.Activate"); }

void LocalGamesService::Authenticate(std::function<void(bool)> done) {
    trace::Emit("sdk", "games.Authenticate");
    const bool ok = o_.signInSucceeds;
    // signedIn_ changes when the completion runs, on the second RunReady after this call, so
    // IsAuthenticated keeps its old value until then.
    Later([this, ok, done = std::move(done)] {
        signedIn_ = ok;
        if (done) done(ok);
    });
}

void LocalGamesService::ReportScore(std::int64_t score, const std::string& leaderboardId, std::function<void(bool)> done) {
    trace::Emit("sdk", "games.ReportScore " + std::to_string(score) + " " + trace::Quote(leaderboardId));
    // Judged at the time of the call: a score reported before the sign-in completion has run is
    // not stored, and done gets false.
    bool ok = signedIn_ && !leaderboardId.empty();
    if (ok) {
        struct Row {
            std::int32_t score, date;
        };
        Store& st = *o_.store;
        const std::string countKey = "lb/" + leaderboardId + "/count";
        std::vector<Row> rows;
        // The clamp keeps a damaged count from reading a negative number of rows or more than
        // kTopScores.
        const int count = std::clamp(st.GetInt(countKey), 0, kTopScores);
        for (int i = 0; i < count; ++i)
            rows.push_back({st.GetInt(Key(leaderboardId, i, "score")), st.GetInt(Key(leaderboardId, i, "date"))});
        // The store holds 32-bit integers, so a larger score is kept as 2147483647 and a negative
        // one as 0.
        const auto clamped = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(score, 0, std::numeric_limits<std::int32_t>::max()));
        // A new score goes below equal ones: the earlier of two equal scores ranks first.
        auto below = [](std::int32_t s, const Row& r) { return s > r.score; };
        // Rows run from high to low, and upper_bound stops at the first row the new score beats.
        // With 90, 50, 30 stored, a new 50 lands at index 2, after the old 50.
        auto at = std::upper_bound(rows.begin(), rows.end(), clamped, below);
        rows.insert(at, {clamped, DateNumber(o_.clock->Now())});
        // A full board drops its last row, which may be the new score itself; done still gets
        // true.
        if (rows.size() > static_cast<std::size_t>(kTopScores)) rows.resize(kTopScores);
        // Every row is written again because an insertion shifts all those below it.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            st.SetInt(Key(leaderboardId, static_cast<int>(i), "score"), rows[i].score);
            st.SetInt(Key(leaderboardId, static_cast<int>(i), "date"), rows[i].date);
        }
        st.SetInt(countKey, static_cast<std::int32_t>(rows.size()));
        st.Save();
    }
    Later([ok, done = std::move(done)] { if (done) done(ok); });
}

void LocalGamesService::ReportProgress(const std::string& achievementId, double percent, std::function<void(bool)> done) {
    trace::Emit("sdk", "games.ReportProgress " + trace::Quote(achievementId) + " " + trace::Num(percent));
    const bool ok = signedIn_ && !achievementId.empty();
    // An achievement keeps the date it was first unlocked.
    const std::string key = "ach/" + achievementId;
    // Progress below 100 is accepted but not stored, so done gets true and the achievement stays
    // locked.
    if (ok && percent >= 100 && !o_.store->HasKey(key)) {
        o_.store->SetInt(key, DateNumber(o_.clock->Now()));
        o_.store->Save();
    }
    Later([ok, done = std::move(done)] { if (done) done(ok); });
}

LeaderboardView LocalGamesService::Leaderboard(const std::string& leaderboardId) const {
    LeaderboardView view;
    // A board missing from the catalogue is shown under its identifier.
    view.title = leaderboardId;
    for (const auto& b : o_.catalogue.boards)
        if (b.id == leaderboardId) view.title = b.title;
    const int count = std::clamp(o_.store->GetInt("lb/" + leaderboardId + "/count"), 0, kTopScores);
    for (int i = 0; i < count; ++i)
        view.entries.push_back({o_.store->GetInt(Key(leaderboardId, i, "score")),
                                DateText(o_.store->GetInt(Key(leaderboardId, i, "date")))});
    return view;
}

std::vector<AchievementView> LocalGamesService::Achievements() const {
    std::vector<AchievementView> out;
    for (const auto& a : o_.catalogue.achievements) {
        const std::string key = "ach/" + a.id;
        const bool unlocked = o_.store->HasKey(key);
        out.push_back({a.title, a.description, unlocked, unlocked ? DateText(o_.store->GetInt(key)) : ""});
    }
    return out;
}

GameObject* LocalGamesService::openScreen() const {
    GameObject* go = screen_.get();
    // A closed screen may still exist but be inactive; it then counts as not open, though screen_
    // keeps it until the next Show call destroys it.
    return go && go->activeInHierarchy() ? go : nullptr;
}

void LocalGamesService::ShowAchievementsUI() {
    trace::Emit("sdk", "games.ShowAchievementsUI");
    if (!o_.screens || !Engine::HasCurrent()) return;
    if (GameObject* old = screen_.get()) old->engine()->Destroy(old);
    screen_ = Ref<GameObject>(o_.screens->BuildAchievements(Engine::Current(), Achievements()));
}

void LocalGamesService::ShowLeaderboardUI() {
    trace::Emit("sdk", "games.ShowLeaderboardUI");
    if (!o_.screens || !Engine::HasCurrent()) return;
    std::vector<LeaderboardView> boards;
    for (const auto& b : o_.catalogue.boards) boards.push_back(Leaderboard(b.id));
    if (GameObject* old = screen_.get()) old->engine()->Destroy(old);
    screen_ = Ref<GameObject>(o_.screens->BuildLeaderboards(Engine::Current(), boards));
}

}  // namespace tf
