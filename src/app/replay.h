// Replays: the seed, mode and board taps of a run's first finished game, written as
// a scenario that plays the game again frame for frame and checks that it ends
// with the same score and board. A replay is recorded only for a run that starts
// in the game scene, so the seed alone rebuilds every board it draws.
//
// The file (any scenario command works in it; see docs/scenario.md):
//   seed 5
//   mode OneStage
//   scene 1
//   frames 371        # so that the next tap's release falls on its recorded frame
//   tap 3 0
//   ...
//   expect-end 2395 0123...   # score, then the board (rows top first, joined by '/')
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/types.h"
#include "platform/core/behaviour.h"

namespace tf {

class Engine;

struct ReplayTap {
    std::uint64_t frame;  // the frame whose input step took the tap
    int x, y;
};

struct Replay {
    std::uint64_t seed = 1;
    GameMode mode = GameMode::Classic;
    std::vector<ReplayTap> taps;
    int score = 0;
    std::string board;  // rows top first joined by '/', as `expect-end` reads them
};

// The scenario text of a replay. `exact` is false when two taps came too close for
// scripted taps (two frames each) to land on their frames.
std::string ReplayScenario(const Replay& replay, bool* exact = nullptr);

// Records the board taps from the start of the run and writes the replay file when
// the first game's result is shown.
class ReplayRecorder : public Behaviour {
public:
    std::string path;
    Replay replay;
    bool written = false;
    void Update() override;
    void OnDestroy() override;
};

// Starts recording on an engine whose game scene has not run a frame yet.
ReplayRecorder* EnableReplayRecording(Engine& engine, std::uint64_t seed, const std::string& path);

// The board as `expect-end` writes it: rows top first joined by '/', '.' for empty.
std::string BoardText(const class Main& main);

}  // namespace tf
