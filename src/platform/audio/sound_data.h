// One sound as the audio service plays it, and where the service gets its sounds:
// the program hands it the game's bank, so the engine layer knows no sound of its own.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tf {

struct SoundData {
    std::string name;
    std::string bus;   // "SFX" or "Bgm"
    bool loop = false;
    int sampleRate = 0;
    std::vector<std::int16_t> samples;  // mono
};

// Returns the bank; called once when a service starts. The bank must outlive the service.
using SoundBankSource = std::function<const std::vector<SoundData>&()>;

}  // namespace tf
