// The save notice: a failed save shows the player "Could not save — your progress is kept until
// the next try", the notice goes when a save succeeds (or after a few seconds), and the next save
// point that succeeds writes everything the failed one could not.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../store/faulty_file_system.h"
#include "frontend/save_notice.h"
#include "platform/core/save_report.h"
#include "game_fixture.h"
#include "scenario_harness.h"
#include "trace_log.h"

namespace tf::test {
namespace {

namespace fs = std::filesystem;

struct ScratchDir {
    fs::path path = fs::temp_directory_path() / ("tilefall-notice-" + std::to_string(::getpid()));
    ScratchDir() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

bool NoticeVisible(Engine& e) { return e.Find("Save Notice Label") != nullptr; }

TEST(SaveNotice, FailedSaveShowsTheNoticeAndTheNextSaveWritesEverything) {
    ScratchDir dir;
    store_test::FaultyFileSystem files;
    files.readOnly = true;  // a read-only filesystem: no permission bit stops root
    GameFixture fx(GameMode::OneStage);
    fx.UseStore(OpenFileStore({dir.path, "notice-test", &files}));
    Recorder trace(fx.engine);
    fx.Frames(2);
    EXPECT_FALSE(NoticeVisible(fx.engine));

    // A new best is a save point; the folder refuses it.
    fx.main->score = 777;
    fx.main->recordScore();
    fx.Frames(1);
    EXPECT_TRUE(NoticeVisible(fx.engine));
    EXPECT_EQ(trace.Count("save-notice", "shown"), 1u);
    EXPECT_EQ(trace.Count("store-save", "failed"), 1u);
    EXPECT_EQ(fx.engine.Find("Save Notice Label")->GetComponent<TextLabel>()->text(),
              "Could not save \u2014 your progress is kept until the next try");

    // The next save point (the app going to the background) finds the folder writable again.
    files.readOnly = false;
    fx.engine.QueueAppPause(true);
    fx.Frames(1);
    fx.engine.QueueAppPause(false);
    fx.Frames(1);
    EXPECT_FALSE(NoticeVisible(fx.engine));
    EXPECT_EQ(trace.Count("save-notice", "hidden"), 1u);
    EXPECT_EQ(OpenFileStore({dir.path, "notice-test"})->GetInt("bestScore_1stage"), 777);
}

TEST(SaveNotice, GoesAfterAFewSecondsEvenWhilePausedAndReturnsAtTheNextFailure) {
    ScratchDir dir;
    store_test::FaultyFileSystem files;
    files.readOnly = true;
    GameFixture fx(GameMode::Timed);
    fx.UseStore(OpenFileStore({dir.path, "notice-test", &files}));
    Recorder trace(fx.engine);
    fx.Frames(2);
    fx.store->Save();
    fx.Frames(1);
    ASSERT_TRUE(NoticeVisible(fx.engine));
    Time::SetTimeScale(0);  // as the pause popup does
    fx.Frames(60 * 4 + 2);
    EXPECT_FALSE(NoticeVisible(fx.engine));
    Time::SetTimeScale(1);
    fx.store->Save();
    fx.Frames(1);
    EXPECT_TRUE(NoticeVisible(fx.engine));
    EXPECT_EQ(trace.Count("save-notice", "shown"), 2u);
}

TEST(SaveNotice, ScenarioWithAnUnwritableFolderShowsIt) {
    // A data folder below a regular file cannot be made by anyone, root included.
    ScratchDir dir;
    std::ofstream(dir.path / "plain-file") << "x";
    RunResult t = RunTrace("scene 1\nwait 2\napp pause\nframes 2\napp resume\nframes 2\nwait 5\n",
                       (dir.path / "plain-file" / "data").string());
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    ASSERT_EQ(t.Count("store-save", "failed"), 1u);
    ASSERT_EQ(t.Count("save-notice", "shown"), 1u);
    EXPECT_GE(t.First("save-notice", "shown").frame, t.First("store-save", "failed").frame);
    EXPECT_EQ(t.Count("save-notice", "hidden"), 1u);
}

// A second copy of the game opened on the same data folder saves nothing: it says so on screen
// once, as it starts, and never claims that a failed save will be tried again.
TEST(SaveNotice, ASecondCopySaysOnceAtItsStartThatItWillNotSave) {
    ScratchDir dir;
    auto first = OpenFileStore({dir.path, ""});  // the copy that was opened first
    RunResult t = RunTrace("scene 0\nframes 2\ndump object Save Notice Label\nwait 7\nmode OneStage\nscene 1\n"
                           "wait 2\nstore-set bestScore_1stage 9\napp pause\nframes 2\napp resume\nwait 5\n",
                           dir.path.string());
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    ASSERT_GE(t.Count("store-save", "failed"), 1u);
    EXPECT_EQ(t.Count("save-notice", "read-only shown"), 1u);
    EXPECT_EQ(t.Count("save-notice", "shown"), t.Count("save-notice", "read-only shown"))
        << "the save notice was shown to a copy that never saves";
    EXPECT_NE(t.First("object", "Save Notice Label").detail.find("Another Tilefall is open \u2014 this one will not save"),
              std::string::npos)
        << t.First("object", "Save Notice Label").detail;
    EXPECT_LE(t.First("save-notice", "read-only shown").frame, 2);
}

}  // namespace
}  // namespace tf::test

namespace tf::test {
namespace {

// The records store (statistics, daily records, kept games) and the online services' own
// store (scores, unlocks, the consent answer) tell the player of a failed save as the save
// itself does.
struct SideStore {
    const char* folder;
    Store* Services::*slot;
};

class SaveNoticeOfSideStore : public ::testing::TestWithParam<SideStore> {};

TEST_P(SaveNoticeOfSideStore, AFailedSaveShowsTheNoticeAndAGoodOneTakesItAway) {
    ScratchDir dir;
    store_test::FaultyFileSystem files;
    files.readOnly = true;
    GameFixture fx(GameMode::OneStage);
    std::unique_ptr<Store> side = OpenFileStore({dir.path / GetParam().folder, "notice-test", &files});
    Store*& slot = fx.engine.services.*GetParam().slot;
    Store* before = slot;
    slot = side.get();
    Recorder trace(fx.engine);
    fx.Frames(2);
    EXPECT_FALSE(NoticeVisible(fx.engine));
    side->SetInt("played", 1);
    side->Save();
    fx.Frames(1);
    EXPECT_TRUE(NoticeVisible(fx.engine));
    EXPECT_EQ(trace.Count("save-notice", "shown"), 1u);
    files.readOnly = false;
    side->Save();
    fx.Frames(1);
    EXPECT_FALSE(NoticeVisible(fx.engine)) << "a save that succeeds takes the notice away";
    slot = before;
}

INSTANTIATE_TEST_SUITE_P(Stores, SaveNoticeOfSideStore,
                         ::testing::Values(SideStore{"records", &Services::records}, SideStore{"services", &Services::online}),
                         [](const auto& info) { return std::string(info.param.folder); });

}  // namespace
}  // namespace tf::test

namespace tf::test {
namespace {

// The sound settings (and the window's place) are files beside the save: a failed save
// of one shows the same notice, and its next good save takes it away.
TEST(SaveNotice, AFailedSaveOfTheSoundSettingsShowsTheNoticeToo) {
    ScratchDir dir;
    { std::ofstream(dir.path / "plain-file") << "x"; }
    AudioOptions o;
    o.output = AudioOptions::Output::Silent;
    o.settingsFile = dir.path / "plain-file" / "audio.cfg";  // under a file: it cannot be written
    std::unique_ptr<AudioService> audio = CreateAudioService(o);
    GameFixture fx(GameMode::OneStage);
    Recorder trace(fx.engine);
    fx.Frames(2);
    EXPECT_FALSE(NoticeVisible(fx.engine));
    const std::uint64_t before = save_report::Current().failures;
    audio->PersistBusVolume("SFX", 0.5f);
    EXPECT_EQ(save_report::Current().failures, before + 1);
    fx.Frames(1);
    EXPECT_TRUE(NoticeVisible(fx.engine));
    save_report::Record(save_report::File::SoundSettings, true);
    fx.Frames(1);
    EXPECT_FALSE(NoticeVisible(fx.engine));
}

}  // namespace
}  // namespace tf::test
