// The remembered window: size, position and fullscreen state between runs, in a
// small "key=value" text file (window.cfg) beside the save. Loading never fails: a
// missing file is a first run, a damaged one is ignored with the reason given.
// Saving replaces the file atomically.
#pragma once
#include <filesystem>
#include <string>

namespace tf::sdl {

struct WindowSettings {
    int width = 0, height = 0;  // the windowed client size (kept while fullscreen)
    int x = 0, y = 0;
    bool hasSize = false, hasPosition = false;
    bool fullscreen = false;
    friend bool operator==(const WindowSettings&, const WindowSettings&) = default;
};

struct WindowSettingsLoad {
    WindowSettings settings;
    std::string problem;  // empty when the file was fine or absent
};

WindowSettingsLoad LoadWindowSettings(const std::filesystem::path& file);
// Empty string on success, else the reason.
std::string SaveWindowSettings(const std::filesystem::path& file, const WindowSettings& settings);

}  // namespace tf::sdl
