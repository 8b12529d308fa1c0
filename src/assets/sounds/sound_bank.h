// Sound bank: every sound the game plays, synthesized in code so the build ships no audio files.
// Invariants: names are unique; each sound is mono 16-bit on bus "SFX" or "Bgm"; building is
// deterministic (same samples every run) and looping sounds wrap seamlessly end-to-start.
#pragma once
#include <vector>

#include "platform/audio/sound_data.h"

namespace tf {

// The game's sounds, synthesized on first use and kept for the life of the process.
const std::vector<SoundData>& GameSounds();

// Synthesizes a fresh copy of the bank; GameSounds() caches one of these.
std::vector<SoundData> BuildGameSounds();

}  // namespace tf
