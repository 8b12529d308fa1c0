// Sound bank: every sound the game plays, synthesized in code so the build ships no audio files.
// Invariants: names are unique; each sound is mono 16-bit on bus "SFX" or "Bgm"; building is
// deterministic (same samples every run) and looping sounds wrap seamlessly end-to-start.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

struct SoundData {
    std::string name;
    std::string bus;   // "SFX" or "Bgm"
    bool loop = false;
    int sampleRate = 0;
    std::vector<std::int16_t> samples;  // mono
};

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

// The whole bank, synthesized on first use and kept for the life of the process.
const std::vector<SoundData>& GameSounds();

// Synthesizes a fresh copy of the bank; GameSounds() caches one of these.
std::vector<SoundData> BuildGameSounds();

}  // namespace tf
