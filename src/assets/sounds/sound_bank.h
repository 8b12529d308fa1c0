// Sound bank: every sound the game plays, synthesized in code so the build ships no audio files.
// Invariants: names are unique; each sound is mono 16-bit on bus "SFX" or "Bgm"; building is
// deterministic (same samples every run) and looping sounds wrap seamlessly end-to-start.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/sound_data.h"

namespace tf {

// What the bank holds, known without synthesizing anything: each sound's name, bus,
// loop flag and the function that synthesizes it.
struct SoundEntry {
    std::string name, bus;
    bool loop = false;
    std::function<SoundData()> build;
};
const std::vector<SoundEntry>& GameSoundList();

// One sound, synthesized the first time it is asked for and kept for the life of
// the process (the same samples as in the whole bank); null for an unknown name.
// Main thread only.
const SoundData* GameSound(std::string_view name);

// The bank as an audio service takes it: listed at once, each sound synthesized when
// it is first played.
SoundBankSource LazyGameSounds();

// The whole bank, synthesized on first use and kept for the life of the process.
const std::vector<SoundData>& GameSounds();

// Synthesizes a fresh copy of the bank; GameSounds() caches one of these.
std::vector<SoundData> BuildGameSounds();

}  // namespace tf
