// Shared helpers for the audio tests: a recording trace sink, loopback availability, and
// measurements over rendered stereo frames. Invariant: the recorder uninstalls itself on scope exit.
#pragma once
#include "assets/sounds/sound_bank.h"
#include <AL/alc.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/audio/audio_service.h"
#include "platform/core/trace.h"

namespace tf::testing {

// One recorder at a time: the constructor installs itself as the sink, and the destructor installs
// null rather than whatever was there before.
class TraceRecorder final : public trace::Sink {
public:
    TraceRecorder() { trace::SetSink(this); }
    ~TraceRecorder() override { trace::SetSink(nullptr); }
    void Record(std::string_view kind, std::string_view detail) override {
        // Both views are copied into strings, because the text they point at need not outlive the
        // call.
        events.emplace_back(std::string(kind), std::string(detail));
    }
    // Details recorded under one kind, in the order they came; empty when that kind never
    // occurred.
    std::vector<std::string> Of(std::string_view kind) const {
        std::vector<std::string> out;
        for (const auto& [k, d] : events)
            if (k == kind) out.push_back(d);
        return out;
    }
    std::vector<std::pair<std::string, std::string>> events;
};

// The null device asks about the library itself, so no device has to be opened first.
inline bool LoopbackAvailable() { return alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_TRUE; }

// A macro because GTEST_SKIP returns from the function it stands in: use it in the test body,
// since inside a helper it would leave only the helper.
#define TF_REQUIRE_LOOPBACK()                                                                       \
    do {                                                                                            \
        if (!::tf::testing::LoopbackAvailable())                                                    \
            GTEST_SKIP() << "this OpenAL has no ALC_SOFT_loopback, so the mix cannot be listened to"; \
    } while (0)

// GameSounds is handed over uncalled, so this line builds no bank.
inline std::unique_ptr<AudioService> MakeLoopback(std::filesystem::path settings = {}) {
    return CreateAudioService({AudioOptions::Output::Loopback, std::move(settings), GameSounds});
}

// Here and in Rms, from counts single floats, not stereo frames. Past the end gives 0.
inline float Peak(const std::vector<float>& s, std::size_t from = 0) {
    float p = 0;
    for (std::size_t i = from; i < s.size(); ++i) p = std::max(p, std::abs(s[i]));
    return p;
}

// Sums in double to keep precision over long renders. {3, 4} gives sqrt(25 / 2), about 3.54. The
// size check prevents both a division by zero and an unsigned wrap.
inline double Rms(const std::vector<float>& s, std::size_t from = 0) {
    double sum = 0;
    for (std::size_t i = from; i < s.size(); ++i) sum += double(s[i]) * s[i];
    return s.size() > from ? std::sqrt(sum / double(s.size() - from)) : 0.0;
}

// Below this a stereo float mix is inaudible (about -80 dBFS).
constexpr float kSilence = 1e-4f;

}  // namespace tf::testing
