// Settings file format: what well-formed files mean, and that a save reads back exactly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include "platform/audio/audio_settings.h"

namespace tf::audio {
namespace {

// Writes small settings files, loads them and compares each volume as an optional, so a key that
// is absent differs from one stored as 0. Saving is checked by loading the result again. The
// process id and a tag in each file name keep runs and cases apart, and the tests delete the files
// they wrote.
std::filesystem::path ScratchFile(const std::string& tag) {
    return std::filesystem::temp_directory_path() / ("tf_audio_settings_" + std::to_string(::getpid()) + "_" + tag);
}

struct ParseCase {
    const char* what;
    const char* contents;
    std::optional<float> sfx, bgm, music;
};
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.what; }

class SettingsParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SettingsParse, ReadsWellFormedFiles) {
    const ParseCase& c = GetParam();
    const auto file = ScratchFile(c.what);
    std::ofstream(file, std::ios::binary) << c.contents;
    const LoadResult r = LoadVolumes(file);
    // The result is already in r, so the file can go before the checks.
    std::filesystem::remove(file);
    EXPECT_EQ(r.problem, "");
    EXPECT_EQ(r.volumes.sfx, c.sfx);
    EXPECT_EQ(r.volumes.bgm, c.bgm);
    EXPECT_EQ(r.volumes.music, c.music);
}

// The rows accept a last line without a newline, blank lines, CRLF endings, spaces round keys and
// values, a leading plus and volumes above 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsParse,
    ::testing::Values(ParseCase{"AllKeys", "SFX=4\nBgm=2\nmusic=0.5\n", 4.0f, 2.0f, 0.5f},
                      ParseCase{"OneKey", "music=0.25", std::nullopt, std::nullopt, 0.25f},
                      ParseCase{"AnyOrderCrlfSpaces", " Bgm = 0.75\r\n\r\nSFX=+1\r\n", 1.0f, 0.75f, std::nullopt},
                      ParseCase{"Zero", "SFX=0\n", 0.0f, std::nullopt, std::nullopt},
                      ParseCase{"Empty", "", std::nullopt, std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(SettingsFile, MissingFileIsAFirstRunNotAProblem) {
    const LoadResult r = LoadVolumes(ScratchFile("never_written"));
    EXPECT_EQ(r.problem, "");
    EXPECT_FALSE(r.volumes.sfx || r.volumes.bgm || r.volumes.music);
}

TEST(SettingsFile, SaveReadsBackExactlyAndReplacesTheOldFile) {
    const auto file = ScratchFile("roundtrip");
    std::ofstream(file) << "garbage that is about to be replaced\n";
    // Neither 0.1 nor a third is exact in binary, so the equality checks below pass only if enough
    // digits are saved.
    const StoredVolumes saved{0.1f, std::nullopt, 1.0f / 3.0f};
    ASSERT_EQ(SaveVolumes(file, saved), "");
    const LoadResult r = LoadVolumes(file);
    EXPECT_EQ(r.problem, "");
    EXPECT_EQ(r.volumes.sfx, saved.sfx);
    // A volume that was never set must stay absent, not come back as a default.
    EXPECT_EQ(r.volumes.bgm, std::nullopt);
    EXPECT_EQ(r.volumes.music, saved.music);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace tf::audio
