// window.cfg: one "key=value" per line; keys width, height, x, y, fullscreen.
#include "platform/backend/sdl/window_settings.h"

#include <charconv>
#include <sstream>

#include "platform/store/data_files.h"

namespace tf::sdl {
namespace {

constexpr std::size_t kMaxBytes = 1024;  // anything bigger is not ours
// Bounds what a file can put into window arithmetic: sums such as x + w / 2 stay far inside int.
constexpr int kLargestCoordinate = 1 << 20;

// Accepts only a complete number: from_chars skips no leading space or plus sign and must stop at
// the very end, so "12px" and an empty value both fail. On failure out keeps its old value.
bool ParseInt(std::string_view text, int lo, int hi, int& out) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace

// Parses into a local copy that reaches the result only after the last line passed, so every early
// return hands back plain defaults with hasSize and hasPosition false.
WindowSettingsLoad LoadWindowSettings(const std::filesystem::path& file) {
    WindowSettingsLoad result;
    std::string bytes;
    const FileRead read = ReadSmallFile(file, kMaxBytes, bytes, LinkRule::kRefuse);
    if (read.missing) return result;
    if (!read.ok) {
        result.problem = "not a window settings file (" + read.problem + ")";
        return result;
    }
    std::istringstream text(bytes);
    WindowSettings s;
    bool w = false, h = false, x = false, y = false;
    std::string line;
    int number = 0;
    while (std::getline(text, line)) {
        ++number;
        // getline removes only the line feed; a carriage return left by CRLF endings would make
        // ParseInt refuse the value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        auto eq = line.find('=');
        std::string_view key = std::string_view(line).substr(0, eq == std::string::npos ? line.size() : eq);
        // A line without '=' gets an empty value, which no key accepts, so a bare "width" is a bad
        // line.
        std::string_view value = eq == std::string::npos ? std::string_view{} : std::string_view(line).substr(eq + 1);
        int fs = 0;
        // The inner assignments note that a key was read as well as whether it parsed. An unknown
        // key or a value out of range, such as width=0, rejects the file; of repeated keys the
        // last one counts.
        bool ok = key == "width"        ? (w = ParseInt(value, 1, kLargestCoordinate, s.width))
                  : key == "height"     ? (h = ParseInt(value, 1, kLargestCoordinate, s.height))
                  : key == "x"          ? (x = ParseInt(value, -kLargestCoordinate, kLargestCoordinate, s.x))
                  : key == "y"          ? (y = ParseInt(value, -kLargestCoordinate, kLargestCoordinate, s.y))
                  : key == "fullscreen" ? ParseInt(value, 0, 1, fs)
                                        : false;
        if (!ok) {
            // Half a file is not mixed with defaults.
            result.problem = "bad line " + std::to_string(number);
            return result;
        }
        if (key == "fullscreen") s.fullscreen = fs == 1;
    }
    // Half a pair is useless: width without height leaves hasSize false.
    s.hasSize = w && h;
    s.hasPosition = x && y;
    result.settings = s;
    return result;
}

// Leaves out a pair that is not known, so loading brings its flag back as false; fullscreen is
// written every time.
std::string SaveWindowSettings(const std::filesystem::path& file, const WindowSettings& s) {
    std::string text;
    if (s.hasSize) text += "width=" + std::to_string(s.width) + "\nheight=" + std::to_string(s.height) + "\n";
    if (s.hasPosition) text += "x=" + std::to_string(s.x) + "\ny=" + std::to_string(s.y) + "\n";
    text += std::string("fullscreen=") + (s.fullscreen ? "1" : "0") + "\n";
    // A bare file name has an empty parent path, which here means the current folder.
    const auto dir = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    if (std::string err = MakeDataFolder(dir); !err.empty()) return err;
    // A copy killed while writing leaves its temporary; a day later it is surely dead.
    RemoveOldTemporaries(dir, file.filename().string(), kDeadTemporaryAge);
    return WriteDataFile(dir, file.filename().string(), {text});
}

}  // namespace tf::sdl
