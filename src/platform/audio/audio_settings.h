// Persisted audio volumes: the small "key=value" text file behind AudioOptions::settingsFile.
// Invariants: loading never throws and never yields a non-finite or negative volume; saving
// replaces the file atomically, so a crash mid-save leaves either the old file or the new one.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace tf::audio {

struct StoredVolumes {
    std::optional<float> sfx;    // key "SFX"
    std::optional<float> bgm;    // key "Bgm"
    std::optional<float> music;  // key "music"
};

struct LoadResult {
    StoredVolumes volumes;
    std::string problem;  // empty when the file was fine or absent; otherwise why it was ignored
};

// A missing file is a first run, not a problem. Any malformed line discards the whole file,
// so a half-understood file never mixes with defaults.
LoadResult LoadVolumes(const std::filesystem::path& file);

// Writes only the keys that hold a value. Returns an empty string on success, else the reason.
std::string SaveVolumes(const std::filesystem::path& file, const StoredVolumes& volumes);

}  // namespace tf::audio
