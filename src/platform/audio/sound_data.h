// One sound as the audio service plays it, and where the service gets its sounds:
// the program hands it the game's bank, so the engine layer knows no sound of its own.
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

// What a sound is, known without synthesizing it.
struct SoundListing {
    std::string name, bus;
    bool loop = false;
};

// Where a service gets its sounds: what each one is, at once, and its samples when
// it is first played. Either a whole bank, made when the service starts, or a
// listing with a function that makes one sound on demand (so a program's first
// frame does not wait for sounds it does not play). What it hands out must outlive
// the service.
class SoundBankSource {
public:
    using Whole = const std::vector<SoundData>& (*)();
    using One = std::function<const SoundData*(std::string_view)>;
    SoundBankSource() = default;
    SoundBankSource(Whole whole) : whole_(whole) {}  // NOLINT: a bank function reads as a source
    SoundBankSource(std::vector<SoundListing> listing, One one) : listing_(std::move(listing)), one_(std::move(one)) {}
    explicit operator bool() const { return whole_ || one_; }

    const std::vector<SoundListing>& listing() const {
        if (whole_ && listing_.empty())
            for (const SoundData& s : whole_()) listing_.push_back({s.name, s.bus, s.loop});
        return listing_;
    }
    // The sound's samples (made now if need be); null for a name it does not hold.
    const SoundData* Get(std::string_view name) const {
        if (one_) return one_(name);
        if (whole_)
            for (const SoundData& s : whole_())
                if (s.name == name) return &s;
        return nullptr;
    }

private:
    Whole whole_ = nullptr;
    mutable std::vector<SoundListing> listing_;
    One one_;
};

}  // namespace tf
