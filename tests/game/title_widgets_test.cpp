// The title scene driven directly: its creation settings, the advertising
// controller kept across visits, the mode buttons handed an object that is not one
// of them, the two other-games popups as built, and the mode icon of the game scene.
#include <gtest/gtest.h>

#include "frontend/fading.h"
#include "frontend/mode_image.h"
#include "frontend/mode_select.h"
#include "frontend/store_links.h"
#include "frontend/title_main.h"
#include "platform/audio/audio_service.h"
#include "platform/core/log.h"
#include "platform/engine.h"
#include "platform/sdk/games_service.h"
#include "platform/sdk/local_sdks.h"
#include "platform/store/store.h"
#include "assets/sounds/sound_bank.h"
#include "scenes/game_scene.h"
#include "services/ad_manager.h"
#include "trace_log.h"

namespace tf::test {
namespace {

// Members are destroyed in reverse order, so the engine, declared last, goes before the audio,
// store and online objects whose raw pointers it was given. Keep it last.
struct TitleFixture {
    std::unique_ptr<AudioService> audio;
    std::unique_ptr<Store> store = CreateMemoryStore();
    std::unique_ptr<LocalSdks> online = LocalSdks::InMemory(nullptr, {}, false, std::chrono::system_clock::time_point{});
    Engine engine;

    TitleFixture() {
        AudioOptions o;
        o.output = AudioOptions::Output::Silent;
        o.sounds = GameSounds;
        audio = CreateAudioService(o);
        // This assignment replaces the whole services struct, so it has to come before Install;
        // done afterwards it would overwrite what Install put there.
        engine.services = {audio.get(), store.get()};
        online->Install(engine.services);
        scenes::RegisterScenes(engine);
        // These two flags are static and outlive a fixture, so each fixture sets them again and a
        // test does not depend on which test ran before it.
        TitleMain::initialSceneLoaded = true;
        TitleMain::moreGamesShown = false;
    }
    // Advances simulated time by n sixtieths of a second without waiting: 90 frames are 1.5
    // seconds, 200 about 3.3.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60.0);
    }
    // Searches on every call rather than caching, so the fixture holds no pointer to an object of
    // a scene that has since been left.
    TitleMain* title() const { return engine.FindObjectOfType<TitleMain>(); }
    ModeSelect* modes() const { return engine.FindObjectOfType<ModeSelect>(); }
};

TEST(TitleWidgets, CreationSwitchesVsyncAndLogOutputOffAndAllowsOneTouch) {
    TitleFixture f;
    // Vsync, multi-touch and logging all start at the opposite of what is expected, so the checks
    // cannot pass on values that were already there.
    f.engine.vSyncCount = 1;
    f.engine.multiTouchEnabled = true;
    // The log switch is shared by the whole process, so its old value is put back at the end for
    // the tests that follow.
    const bool logWas = log::IsEnabled();
    log::SetEnabled(true);
    f.engine.LoadSceneNow(scenes::kTitleScene);
    EXPECT_EQ(f.engine.vSyncCount, 0);
    EXPECT_EQ(f.engine.targetFrameRate, 60);
    EXPECT_FALSE(f.engine.multiTouchEnabled);
    EXPECT_FALSE(log::IsEnabled()) << "for the whole process, not just this scene";
    f.engine.LoadScene(scenes::kGameScene);
    f.Frames(2);
    EXPECT_FALSE(log::IsEnabled());
    log::SetEnabled(logWas);
}

TEST(TitleWidgets, TheAdvertisingControllerIsCreatedOnceAndKeptAcrossVisits) {
    TitleFixture f;
    f.engine.LoadSceneNow(scenes::kTitleScene);
    f.Frames(2);
    // Kept as a raw pointer to compare identity after the round trip: an equal but newly built
    // controller would fail.
    AdManager* first = AdManager::instance.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name(), "AdManager");
    f.engine.LoadScene(scenes::kGameScene);
    f.Frames(2);
    f.engine.LoadScene(scenes::kTitleScene);
    f.Frames(2);
    EXPECT_EQ(AdManager::instance.get(), first);
    EXPECT_EQ(f.engine.Find("AdManager"), first->gameObject());
}

TEST(TitleWidgets, PlayFadesTheTitleTowardsCovered) {
    TitleFixture f;
    f.engine.LoadSceneNow(scenes::kTitleScene);
    // The fade direction is read before and after the click with no frame in between, so the
    // change from -1 to 1 comes from OnPlayButton itself.
    f.Frames(90);
    Fading* fading = f.title()->gameObject()->GetComponent<Fading>();
    ASSERT_NE(fading, nullptr);
    EXPECT_EQ(fading->fadeDir, -1);
    f.title()->OnPlayButton();
    EXPECT_EQ(fading->fadeDir, 1);
}

TEST(TitleWidgets, ASenderThatIsNotAModeButtonResetsEveryFaceAndChangesNothingElse) {
    TitleFixture f;
    f.engine.LoadSceneNow(scenes::kTitleScene);
    f.Frames(2);
    ModeSelect* modes = f.modes();
    ASSERT_NE(modes, nullptr);
    // The code below indexes buttons 0 to 3, so a wrong count must stop the test here.
    ASSERT_EQ(modes->modeButtons.size(), 4u);
    // Timed is chosen first because an unknown index falls back to Classic; a sender wrongly
    // treated that way would change the mode and be noticed.
    modes->OnModeButtonClicked(modes->modeButtons[1]);
    ASSERT_EQ(f.title()->gameMode, GameMode::Timed);
    // Created after the Timed click, so that click's log and text lines are not counted and the
    // zeros below concern the Play Button alone.
    Recorder rec(f.engine);
    GameObject* play = f.engine.Find("Play Button");
    ASSERT_NE(play, nullptr);
    modes->OnModeButtonClicked(play);
    // The one sender line proves the handler ran, which gives the zero counts after it their
    // meaning.
    EXPECT_EQ(rec.Count("log", "\"sender:Play Button\""), 1u);
    EXPECT_EQ(rec.Count("log", "SetGameMode"), 0u);
    EXPECT_EQ(rec.Count("text"), 0u);
    // The Timed button loses its selected face too, although Timed remains the current mode.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(modes->modeButtons[i]->GetComponent<Image>()->sprite(), modes->unselectedSprite[i]) << i;
    EXPECT_EQ(f.title()->gameMode, GameMode::Timed);
    EXPECT_EQ(modes->modeText->text(), "TIMED - 60 seconds");
    // Nothing at all is no different.
    modes->OnModeButtonClicked(nullptr);
    EXPECT_EQ(f.title()->gameMode, GameMode::Timed);
}

TEST(TitleWidgets, IndexesPastTheLastButtonMeanClassic) {
    // Valid indexes are 0 to 3, so 4 is the first one past the end and 7 lies well beyond it.
    EXPECT_EQ(ModeSelect::EntryFor(4).mode, GameMode::Classic);
    EXPECT_STREQ(ModeSelect::EntryFor(7).description, "CLASSIC - meet the stage target");
}

// Looks at direct children only and keeps their order, so comparing the result with the configured
// links checks order as well as names.
std::vector<std::string> StoreButtons(GameObject* pop) {
    std::vector<std::string> names;
    for (GameObject* child : pop->children())
        if (child->GetComponent<Button>() && child->name() != "Close Button") names.push_back(child->name());
    return names;
}

TEST(TitleWidgets, TheOtherGamesPopupsHoldTheConfiguredStoreButtonsAndStayHidden) {
    TitleFixture f;
    f.engine.LoadSceneNow(scenes::kTitleScene);
    f.Frames(200);
    TitleMain* title = f.title();
    ASSERT_NE(title->moreGamePop, nullptr);
    ASSERT_NE(title->moreGamePop_ios, nullptr);
    const StoreLinks& links = ShippedStoreLinks();
    EXPECT_TRUE(links.problems.empty());
    std::vector<std::string> android, ios;
    for (const StoreLink& l : links.android) android.push_back(l.name);
    for (const StoreLink& l : links.ios) ios.push_back(l.name);
    // The fixed sizes keep two empty lists from comparing equal and passing.
    EXPECT_EQ(android.size(), 6u);
    EXPECT_EQ(ios.size(), 4u);
    EXPECT_EQ(StoreButtons(title->moreGamePop), android);
    EXPECT_EQ(StoreButtons(title->moreGamePop_ios), ios);
    EXPECT_FALSE(title->moreGamePop->activeSelf());
    EXPECT_FALSE(title->moreGamePop_ios->activeSelf());
}

TEST(TitleWidgets, TheModeIconKeepsItsSpriteForOneStage) {
    TitleFixture f;
    f.engine.LoadSceneNow(scenes::kTitleScene);
    GameObject* go = f.engine.CreateObject("Mode Icon");
    auto* image = go->AddComponent<Image>();
    auto* icon = go->AddComponent<ModeImage>();
    // Each sprite is a separate allocation, so the three differ by identity even though their
    // contents are the same.
    icon->targetSprite = std::make_shared<SpriteData>();
    icon->timeSprite = std::make_shared<SpriteData>();
    icon->moveSprite = std::make_shared<SpriteData>();
    // The order matters: OneStage follows Timed once and Classic once, and each time expects the
    // sprite left by the step before, which rules out a fixed sprite of its own.
    const std::pair<GameMode, Sprite> steps[] = {{GameMode::Timed, icon->timeSprite},
                                                 {GameMode::OneStage, icon->timeSprite},
                                                 {GameMode::Move, icon->moveSprite},
                                                 {GameMode::Classic, icon->targetSprite},
                                                 {GameMode::OneStage, icon->targetSprite}};
    for (const auto& [mode, expected] : steps) {
        icon->setModeImage(mode);
        EXPECT_EQ(image->sprite(), expected) << ModeName(mode);
    }
}

}  // namespace
}  // namespace tf::test
