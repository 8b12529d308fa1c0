// Persisted audio volumes: parse, and the write through the data folder's one way of replacing a file.
#include "platform/audio/audio_settings.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <string_view>
#include <system_error>

#include "platform/store/data_files.h"

namespace tf::audio {
namespace {

// Settings files are tiny; anything bigger is not ours.
constexpr std::size_t kMaxFileBytes = 4096;

// Returns a view into the caller's text, so nothing is copied and the text must outlive the
// result. Stripping '\r' lets files with CRLF line ends load too.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Locale-independent float text, the shortest that reads back equal. Libraries
// without floating-point to_chars/from_chars get the same results through the
// classic locale's streams.
bool ReadFloat(std::string_view text, float& v) {
#if defined(__cpp_lib_to_chars)
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be consumed: "0.5x" parses as 0.5 but stops at the 'x', so it is
    // refused.
    return ec == std::errc() && end == text.data() + text.size();
#else
    // A stream would skip leading spaces and take a '+', which from_chars does not, so the first
    // character is checked by hand.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.' || text.front() == '-'))
        return false;
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    in >> v;
    // fail() has to be tested first, because peek() on a stream already at its end sets the fail
    // bit itself.
    return !in.fail() && in.peek() == std::char_traits<char>::eof();
#endif
}

std::string WriteFloat(float v) {
#if defined(__cpp_lib_to_chars)
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string();
#else
    // Tries ever more digits until the text reads back equal: 0.75 fails with one digit and gives
    // "0.75" with two. Nine significant digits are enough for any finite IEEE float.
    for (int precision = 1; precision <= 9; ++precision) {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out.precision(precision);
        out << v;
        float back = 0;
        if (ReadFloat(out.str(), back) && back == v) return out.str();
    }
    return std::string();
#endif
}

// Leaves out untouched on failure. There is no upper limit here, so 1.5 is accepted.
bool ParseVolume(std::string_view text, float& out) {
    if (text.empty()) return false;
    if (text.front() == '+') text.remove_prefix(1);  // from_chars rejects a leading '+'
    float v = 0;
    if (!ReadFloat(text, v)) return false;
    // from_chars also accepts "inf" and "nan", so a successful parse is not yet a usable volume.
    if (!std::isfinite(v) || v < 0) return false;
    out = v;
    return true;
}

}  // namespace

LoadResult LoadVolumes(const std::filesystem::path& file) {
    LoadResult result;
    if (file.empty()) return result;
    std::string text;
    const FileRead read = ReadSmallFile(file, kMaxFileBytes, text, LinkRule::kRefuse);
    // Tested before ok, so that a first run returns with problem empty.
    if (read.missing) return result;
    if (!read.ok) {
        result.problem = read.problem;
        return result;
    }
    // Filled apart from the result and copied over only after the last line, so every early return
    // hands back no volumes at all.
    StoredVolumes volumes;
    std::size_t lineNo = 0;
    std::string_view rest = text;
    while (!rest.empty()) {
        const auto nl = rest.find('\n');
        std::string_view line = Trim(rest.substr(0, nl));
        rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
        // Counted before blank lines are skipped, so the number in a problem matches the line in
        // the file.
        ++lineNo;
        if (line.empty()) continue;
        const auto eq = line.find('=');
        float value = 0;
        // The split is at the first '=', so "SFX=1=2" leaves "1=2" as the value and is refused.
        if (eq == std::string_view::npos || !ParseVolume(Trim(line.substr(eq + 1)), value)) {
            result.problem = "bad line " + std::to_string(lineNo);
            return result;
        }
        const std::string_view key = Trim(line.substr(0, eq));
        std::optional<float>* slot = key == "SFX" ? &volumes.sfx
                                   : key == "Bgm" ? &volumes.bgm
                                   : key == "music" ? &volumes.music
                                                    : nullptr;
        if (!slot || slot->has_value()) {  // unknown or repeated key: not a file we wrote
            result.problem = "bad line " + std::to_string(lineNo);
            return result;
        }
        *slot = value;
    }
    result.volumes = volumes;
    return result;
}

std::string SaveVolumes(const std::filesystem::path& file, const StoredVolumes& volumes) {
    std::string text;
    auto put = [&text](const char* key, const std::optional<float>& v) {
        // A volume never set gets no line, and so loads back as empty rather than as a number.
        if (!v) return;
        const std::string written = WriteFloat(*v);  // shortest form that reads back equal
        if (written.empty()) return;
        text += key;
        text += '=';
        text += written;
        text += '\n';
    };
    put("SFX", volumes.sfx);
    put("Bgm", volumes.bgm);
    put("music", volumes.music);
    // A bare file name has an empty parent path, which here means the current folder.
    const auto dir = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    if (std::string err = MakeDataFolder(dir); !err.empty()) return err;
    // A copy killed while writing leaves its temporary; a day later it is surely dead.
    RemoveOldTemporaries(dir, file.filename().string(), kDeadTemporaryAge);
    return WriteDataFile(dir, file.filename().string(), {text});
}

}  // namespace tf::audio
