// Replays: the seed, mode and moves of a run's first finished game, written as a
// replay file (rules/replay_file.h) when its result shows. A replay is recorded
// only for a run that starts in the game scene, so the seed alone rebuilds every
// board it draws. The seed is read when the file is written, so a scenario may name
// its seed before or after asking for the recording.
#pragma once
#include <cstdint>
#include <string>

#include "game/types.h"
#include "platform/core/behaviour.h"
#include "rules/replay_file.h"

namespace tf {

class Engine;

// Writes the replay file when the first game's result is shown.
class ReplayRecorder : public Behaviour {
public:
    std::string path;
    std::uint64_t seed = 1;
    bool written = false;
    void Update() override;
};

// Starts recording on an engine whose game scene has not run a frame yet.
ReplayRecorder* EnableReplayRecording(Engine& engine, std::uint64_t seed, const std::string& path);

// The board as a replay writes it: rows top first joined by '/', '.' for empty.
std::string BoardText(const class Main& main);

}  // namespace tf
