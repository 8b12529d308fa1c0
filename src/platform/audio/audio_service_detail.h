// Seam for tests: open the Device output on a named OpenAL device instead of the default one,
// so the "no device" fallback can be exercised on machines that do have audio.
// Invariant: behaves exactly like CreateAudioService for everything but the device name.
#pragma once
#include <memory>

#include "platform/audio/audio_service.h"

namespace tf::audio {

std::unique_ptr<AudioService> CreateAudioServiceOnDevice(const AudioOptions& options, const char* deviceName);

}  // namespace tf::audio
