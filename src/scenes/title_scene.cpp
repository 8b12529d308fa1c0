// The title scene: the game's name built from blocks, the four mode buttons with
// their description line, a large Play button, the sound switch, the continue
// offer and the quit confirmation.
#include "frontend/fading.h"
#include "frontend/popup_manager.h"
#include "frontend/setting_pop.h"
#include "frontend/title_main.h"
#include "frontend/ui_manager.h"
#include "scenes/game_scene.h"
#include "scenes/scene_kit.h"

namespace tf::scenes {
namespace {

// "TILEFALL" spelt in 3 x 5 block letters.
void BuildLogo(Engine& e, GameObject* parent) {
    struct Glyph { const char* rows[5]; };
    static const Glyph T{{"111", "010", "010", "010", "010"}}, I{{"111", "010", "010", "010", "111"}},
        L{{"100", "100", "100", "100", "111"}}, E{{"111", "100", "110", "100", "111"}},
        F{{"111", "100", "110", "100", "100"}}, A{{"010", "101", "111", "101", "101"}};
    const Glyph* word[] = {&T, &I, &L, &E, &F, &A, &L, &L};
    const float cell = 19;
    float x0 = -((8 * 4 - 1) * cell) / 2;
    for (int letter = 0; letter < 8; ++letter)
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col) {
                if (word[letter]->rows[row][col] != '1') continue;
                Image* block = MakeImage(e, parent, "Logo Block", art::Block((letter + row) % 5, false),
                                         {x0 + (letter * 4 + col) * cell, (2 - row) * cell, 0}, {"UI", 2});
                block->gameObject()->SetLocalScale({cell / 64.0f, cell / 64.0f, 1});
            }
}

}  // namespace

void BuildTitleScene(Engine& e) {
    GameObject* cameraGo = MakeObject(e, nullptr, "Main Camera", {0, 0, -10});
    auto* camera = cameraGo->AddComponent<Camera>();
    camera->backgroundColor = Rgba(14, 16, 48);
    camera->orthographicSize = 64980.0f / (static_cast<float>(e.screenWidth()) / static_cast<float>(e.screenHeight())) / 200.0f;
    SpriteRenderer* bg = MakeSprite(e, nullptr, "Background", art::Background(), {0, 0, 200}, {"Background", 0});
    bg->gameObject()->AddComponent<ScalesWithView>();
    float s = camera->orthographicSize / 570.0f;
    bg->gameObject()->SetLocalScale({s, s, 1});

    GameObject* canvas = MakeObject(e, nullptr, "Canvas", {0, 0, 0});
    GameObject* logo = MakeObject(e, canvas, "Logo", {0, 360, 0});
    BuildLogo(e, logo);
    MakeText(e, canvas, "Tagline", "pop the blocks, chase the best", {0, 262, 0}, 26, Rgba(200, 210, 255));

    GameObject* mainGo = MakeObject(e, nullptr, "Main", {0, 0, 0});
    auto* fading = mainGo->AddComponent<Fading>();
    fading->fadeOutTexture = art::Solid(Rgba(8, 6, 24));
    auto* title = mainGo->AddComponent<TitleMain>();

    struct ModeButton { const char* name; const char* caption; art::Icon icon; GameMode mode; Color face; };
    const ModeButton modes[] = {
        {"Classic Button", "Classic", art::Icon::Classic, GameMode::Classic, Rgba(70, 160, 250)},
        {"Timed Button", "Timed", art::Icon::Timed, GameMode::Timed, Rgba(250, 150, 60)},
        {"Moves Button", "Moves", art::Icon::Move, GameMode::Move, Rgba(90, 200, 120)},
        {"1 Stage Button", "1 Stage", art::Icon::OneStage, GameMode::OneStage, Rgba(200, 90, 240)},
    };
    for (int i = 0; i < 4; ++i) {
        art::Icon icon = modes[i].icon;
        GameMode mode = modes[i].mode;
        float x = (i % 2 == 0) ? -140.0f : 140.0f;
        float y = (i < 2) ? 120.0f : 0.0f;
        Button* b = MakeButton(e, canvas, modes[i].name, {x, y, 0}, {260, 100}, modes[i].face,
                               [title, mode] { title->SetGameMode(mode); }, {"UI", 4}, &icon, modes[i].caption, 34);
        title->modeButtons[i] = b->gameObject()->GetComponent<Image>();
    }
    title->modeDescription = MakeText(e, canvas, "Mode Description", "", {0, -82, 0}, 26, Color::White());

    art::Icon play = art::Icon::Play;
    MakeButton(e, canvas, "Play Button", {0, -220, 0}, {380, 130}, Rgba(255, 92, 140), [title] { title->OnPlayButton(); },
               {"UI", 4}, &play, "PLAY", 54);

    Toggle* sound = MakeIconToggle(e, canvas, "Sound Toggle", {-250, -420, 0}, 84, Rgba(255, 255, 255, 40),
                                   art::Icon::SoundOff, art::Icon::SoundOn, {"UI", 4});
    title->soundToggle = sound;
    struct Corner { const char* name; art::Icon icon; float x; std::function<void()> onClick; };
    const Corner corners[] = {{"Leaderboard Button", art::Icon::Leaderboard, -84, [title] { title->OnRankingButton(); }},
                              {"Achievements Button", art::Icon::Achievements, 84, [title] { title->OnAchievementButton(); }},
                              {"Settings Button", art::Icon::Settings, 250, [title] { title->OnSettingsButton(); }}};
    for (const Corner& c : corners) {
        art::Icon icon = c.icon;
        MakeButton(e, canvas, c.name, {c.x, -420, 0}, {84, 84}, Rgba(255, 255, 255, 40), c.onClick, {"UI", 4}, &icon);
    }

    // The settings popup: a template copied at every opening (dismissal destroys it).
    GameObject* uiGo = MakeObject(e, nullptr, "UIManager", {0, 0, 0});
    auto* ui = uiGo->AddComponent<UIManager>();
    Image* settingsDim = MakeImage(e, canvas, "Settings Dimming", art::Solid(Rgba(6, 4, 20, 170), 800, 1400), {0, 0, -15}, {"Popup", 0});
    settingsDim->raycastTarget = true;
    settingsDim->gameObject()->SetActive(false);
    ui->popup_dimming = settingsDim->gameObject();
    GameObject* settings = e.CreateTemplate("Settings Popup");
    settings->SetPosition({0, 0, -20});
    {
        auto* panel = settings->AddComponent<Image>();
        panel->SetSprite(art::RoundedRect(480, 460, 48, Rgba(58, 46, 120, 250), Rgba(255, 255, 255, 90), 4));
        panel->sortingLayer = "Popup";
        panel->sortingOrder = 5;
        panel->raycastTarget = true;
        settings->AddComponent<SettingPop>();
        Look inner{"Popup", 7};
        MakeText(e, settings, "Title", "SETTINGS", {0, 170, 0}, 44, Color::White(), inner);
        MakeText(e, settings, "Music Label", "Music", {-40, 70, 0}, 36, Color::White(), inner, TextAlign::Left);
        MakeText(e, settings, "Sound Label", "Sound effects", {-40, -30, 0}, 36, Color::White(), inner, TextAlign::Left);
        Toggle* bgm = MakeIconToggle(e, settings, "BGM checkbox", {-110, 70, 0}, 72, Rgba(80, 200, 120), art::Icon::Check,
                                     art::Icon::Close, {"Popup", 8});
        Toggle* sfx = MakeIconToggle(e, settings, "SFX checkbox", {-110, -30, 0}, 72, Rgba(80, 200, 120), art::Icon::Check,
                                     art::Icon::Close, {"Popup", 8});
        (void)bgm;
        (void)sfx;
        MakeButton(e, settings, "Close Button", {0, -150, 0}, {240, 90}, Rgba(250, 110, 90), [] {}, {"Popup", 8}, nullptr,
                   "Close", 36);
    }
    title->settingsPopTemplate = settings;
    title->popupParent = canvas;

    // Popups.
    MakePopupPresenter(e, canvas, [title] { title->OnHiddenButton(); });

    auto popup = [&](const char* name, const char* heading) {
        Image* panel = MakeImage(e, canvas, name, art::RoundedRect(480, 420, 48, Rgba(58, 46, 120, 250), Rgba(255, 255, 255, 90), 4),
                                 {0, 0, -20}, {"Popup", 5});
        panel->raycastTarget = true;
        MakeText(e, panel->gameObject(), "Title", heading, {0, 140, 0}, 40, Color::White(), {"Popup", 7});
        panel->gameObject()->SetActive(false);
        return panel->gameObject();
    };
    Look popButton{"Popup", 8};
    GameObject* cont = popup("Continue Popup", "Continue?");
    MakeText(e, cont, "Stage Caption", "Your run reached stage", {0, 70, 0}, 28, Rgba(200, 210, 255), {"Popup", 7});
    MakeText(e, cont, "Stage Lb", "", {0, 10, 0}, 64, Rgba(255, 214, 92), {"Popup", 7});
    MakeButton(e, cont, "Yes Button", {-110, -120, 0}, {190, 96}, Rgba(80, 200, 120), [title] { title->OnYesOfContinueStage(); },
               popButton, nullptr, "Yes", 38);
    MakeButton(e, cont, "No Button", {110, -120, 0}, {190, 96}, Rgba(250, 110, 90), [title] { title->OnNoOfContinueStage(); },
               popButton, nullptr, "New", 38);
    title->continuePop = cont;

    GameObject* quit = popup("Quit Popup", "Leave the game?");
    MakeButton(e, quit, "Quit Button", {-110, -60, 0}, {190, 96}, Rgba(250, 110, 90), [title] { title->OnQuitConfirmButton(); },
               popButton, nullptr, "Quit", 38);
    MakeButton(e, quit, "Cancel Button", {110, -60, 0}, {190, 96}, Rgba(80, 200, 120), [title] { title->OnQuitCancelButton(); },
               popButton, nullptr, "Stay", 38);
    title->gameQuitPop = quit;
}

}  // namespace tf::scenes
