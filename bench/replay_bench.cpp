// Verified replays a second on one core: a kept OneStage game (seed + moves) played
// on the session model alone and compared with its recorded result.
#include <chrono>
#include <cstdio>

#include "rules/replay_file.h"
#include "rules/session.h"

namespace {

// A OneStage game played to its end by taking the largest group each time.
tf::ReplayFile GreedyGame(std::uint64_t seed) {
    tf::ReplayFile r;
    r.seed = seed;
    r.mode = tf::GameMode::OneStage;
    tf::Session s(r.Start());
    s.LayBoard();
    double t = 6;
    while (!s.over()) {
        const tf::BoardGroup g = s.board().LargestGroup();
        for (int k = 0; k < 2; ++k) {
            r.moves.push_back({t += 0.5, g.cell.row, g.cell.col});
            s.Tap(r.moves.back());
        }
    }
    r.score = s.score();
    r.board = s.result().board;
    return r;
}

}  // namespace

int main() {
    std::vector<tf::ReplayFile> games;
    for (std::uint64_t seed = 1; seed <= 64; ++seed) games.push_back(GreedyGame(seed));
    std::size_t moves = 0;
    for (const auto& g : games) moves += g.moves.size();
    const auto start = std::chrono::steady_clock::now();
    long verified = 0, failed = 0;
    double seconds = 0;
    while (seconds < 2.0) {
        for (const auto& g : games) (g.Reproduces() ? verified : failed)++;
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::printf("replay_verify OneStage: %.0f verified replays/s on one core (%zu moves a game on average, %ld failed)\n",
                static_cast<double>(verified) / seconds, moves / games.size(), failed);
    return failed == 0 ? 0 : 1;
}
