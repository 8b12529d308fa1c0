// The title scene: the game's name on falling blocks, the four mode buttons with
// their description line, a large Play button, the sound switch, the info,
// leaderboard, achievements and settings buttons, and the popups: continue offer,
// quit confirmation, settings and the two other-games popups.
#include "assets/art/title_art.h"
#include "frontend/fading.h"
#include "frontend/mode_select.h"
#include "frontend/popup_manager.h"
#include "frontend/save_notice.h"
#include "frontend/setting_pop.h"
#include "frontend/store_links.h"
#include "frontend/title_main.h"
#include "frontend/ui_manager.h"
#include "frontend/play_options.h"
#include "scenes/game_scene.h"
#include "scenes/about_popup.h"
#include "scenes/guide_popup.h"
#include "scenes/scene_kit.h"
#include "scenes/statistics_screen.h"
#include "scenes/free_play_screen.h"

namespace tf::scenes {
namespace {

// Builds the title's objects, most of them under one canvas, and ties the controls to TitleMain's
// handlers. BuildTitleScene makes TitleMain before the helpers that need it, because they store
// popups, sprites and toggles in its fields and capture its pointer in their click handlers.
// Popups made by PopupPanel start hidden and are shown later, while the settings popup is handed
// over as a template. The keyboard is wired last, since it looks up the Play button by name and
// takes the sound toggle that BuildTitleButtons returns.
const Color kPanel = Rgba(58, 46, 120, 250);
const Color kPanelRim = Rgba(255, 255, 255, 90);
const Color kSoftText = Rgba(214, 220, 255);
const Color kYes = Rgba(80, 200, 120);
const Color kNo = Rgba(250, 110, 90);

// "TILEFALL", one letter on each block, the blocks a little out of line as if
// still settling.
void BuildLogo(Engine& e, GameObject* parent) {
    const char* word = "TILEFALL";
    // One colour per letter: the array and the loop both rely on the word having eight letters.
    const int colours[] = {0, 3, 4, 1, 2, 0, 3, 4};
    const float tile = 66, step = 70;
    // Centres the eight letters: 3.5 steps of 70 put the first at -245 and the last at 245.
    const float x0 = -step * 3.5f;
    for (int i = 0; i < 8; ++i) {
        float x = x0 + step * static_cast<float>(i);
        float y = (i % 2 == 0) ? 8.0f : -8.0f;
        GameObject* letter = MakeObject(e, parent, std::string("Logo ") + word[i], {x, y, 0});
        // The block sprite's pivot is its lower-left corner.
        Image* block = MakeImage(e, letter, "Block", art::Block(colours[i], false), {-tile / 2, -tile / 2, 0}, {"UI", 2});
        // Treats the sprite as 64 units wide and enlarges it to 66, a factor of about 1.03. The
        // offset of -33 above then centres it on the letter, and the step of 70 leaves a gap of 4.
        block->gameObject()->SetLocalScale({tile / 64, tile / 64, 1});
        MakeImage(e, letter, "Letter", art::Lettering(std::string(1, word[i]), 38, 44, Color::White(), Rgba(30, 20, 70)),
                  {0, 2, 0}, {"UI", 3});
    }
}

// Returns the panel inactive, so callers can add their contents before anything is seen. The
// layers run upwards from the panel at 5 through texts at 7 to buttons at 8; contents placed below
// 5 would vanish behind the panel.
GameObject* PopupPanel(Engine& e, GameObject* canvas, const char* name, const char* heading, Vec2 size) {
    Image* panel = MakeImage(e, canvas, name, art::RoundedRect(size.x, size.y, 48, kPanel, kPanelRim, 4), {0, 0, -20},
                             {"Popup", 5});
    // Lets the panel itself receive taps, so that one on its empty area does not count as a tap
    // beside the popup.
    panel->raycastTarget = true;
    MakeText(e, panel->gameObject(), "Title", heading, {0, size.y / 2 - 62, 0}, 42, Color::White(), {"Popup", 7});
    panel->gameObject()->SetActive(false);
    return panel->gameObject();
}

// An other-games popup: a grid of store buttons, two a row, and a close button.
GameObject* BuildStorePopup(Engine& e, GameObject* canvas, TitleMain* title, const char* name,
                            const std::vector<StoreLink>& links) {
    // Rounds up so that an odd last link gets a row of its own: five links make three rows and a
    // height of 500, and an empty list makes no rows and a height of 200.
    const int rows = static_cast<int>((links.size() + 1) / 2);
    const float rowStep = 100;
    const float height = 200 + rowStep * static_cast<float>(rows);
    GameObject* pop = PopupPanel(e, canvas, name, "MORE TILEFALL", {520, height});
    Look inner{"Popup", 7}, button{"Popup", 8};
    MakeText(e, pop, "Caption", "Find the game on these stores", {0, height / 2 - 118, 0}, 28, kSoftText, inner);
    const Color faces[] = {Rgba(70, 160, 250), Rgba(250, 150, 60), Rgba(90, 200, 120), Rgba(200, 90, 240),
                           Rgba(255, 92, 140), Rgba(60, 190, 200)};
    // Centre of the first row. At a height of 500 it is 60, and the rows below follow at -40 and
    // -140, clear of the bottom edge at -250.
    float top = height / 2 - 190;
    for (std::size_t i = 0; i < links.size(); ++i) {
        // The handler captures this copy, not a reference into the list, so it does not depend on
        // the loop or the vector.
        const StoreLink link = links[i];
        float x = (i % 2 == 0) ? -118.0f : 118.0f;
        float y = top - rowStep * static_cast<float>(i / 2);
        // The six faces repeat from the seventh link on, so a longer list never reads past the
        // array.
        MakeButton(e, pop, link.name, {x, y, 0}, {220, 84}, faces[i % 6],
                   [title, link] { title->OnOtherGameButton(link.name, link.address); }, button, nullptr, link.caption, 30);
    }
    art::Icon close = art::Icon::Close;
    // Sits 46 in from the right edge (260 - 46 = 214) and 46 down from the top, so the horizontal
    // place must change with the panel's width of 520, while the vertical one follows the height.
    MakeButton(e, pop, "Close Button", {214, height / 2 - 46, 0}, {64, 64}, Rgba(255, 255, 255, 40),
               [title] { title->OnHiddenButton(); }, button, &close);
    return pop;
}

void BuildSettingsTemplate(Engine& e, GameObject* canvas, TitleMain* title) {
    GameObject* uiGo = MakeObject(e, nullptr, "UIManager", {0, 0, 0});
    auto* ui = uiGo->AddComponent<UIManager>();
    // Order 0 and a depth of -15 keep the dimming behind the settings panel, which has order 5 and
    // a depth of -20. It must take taps itself, or the button added to it below could not close
    // the popup.
    Image* settingsDim = MakeImage(e, canvas, "Settings Dimming", art::Solid(Rgba(6, 4, 20, 170), 800, 1400), {0, 0, -15}, {"Popup", 0});
    settingsDim->raycastTarget = true;
    // A tap beside the settings popup closes it, as beside any other popup.
    auto* settingsOutside = settingsDim->gameObject()->AddComponent<Button>();
    settingsOutside->showsStates = false;
    settingsOutside->onClick = [ui] { ui->CloseForBack(); };
    settingsDim->gameObject()->SetActive(false);
    // UIManager gets the dimming while it is still inactive; nothing in this builder shows it.
    ui->popup_dimming = settingsDim->gameObject();
    // Assembled by hand instead of through PopupPanel, which would put a hidden live panel on the
    // canvas. Corner radius, colours, layer and order repeat the values used there, so a change of
    // look has to be made in both places.
    GameObject* settings = e.CreateTemplate("Settings Popup");
    settings->SetPosition({0, 0, -20});
    auto* panel = settings->AddComponent<Image>();
    panel->SetSprite(art::RoundedRect(480, 820, 48, kPanel, kPanelRim, 4));
    panel->sortingLayer = "Popup";
    panel->sortingOrder = 5;
    panel->raycastTarget = true;
    settings->AddComponent<SettingPop>();
    settings->AddComponent<PlayOptionsPop>();
    Look inner{"Popup", 7};
    MakeText(e, settings, "Title", "SETTINGS", {0, 340, 0}, 44, Color::White(), inner);
    MakeText(e, settings, "Music Label", "Music", {-40, 240, 0}, 36, Color::White(), inner, TextAlign::Left);
    MakeText(e, settings, "Sound Label", "Sound effects", {-40, 150, 0}, 36, Color::White(), inner, TextAlign::Left);
    // The five checkboxes stand 90 apart, from 240 down to -120, each at the height of its label.
    // A box 72 wide centred at -110 ends at -74, which leaves 34 before the label starts at -40.
    MakeCheckbox(e, settings, "BGM checkbox", {-110, 240, 0}, 72, {"Popup", 8});
    MakeCheckbox(e, settings, "SFX checkbox", {-110, 150, 0}, 72, {"Popup", 8});
    // Advert choices: house adverts on or off, and the consent form again.
    MakeText(e, settings, "Ads Label", "House adverts", {-40, 60, 0}, 36, Color::White(), inner, TextAlign::Left);
    MakeCheckbox(e, settings, "Ads checkbox", {-110, 60, 0}, 72, {"Popup", 8});
    // Display choices, read when a game scene is built.
    MakeText(e, settings, "Shapes Label", "Shapes on blocks", {-40, -30, 0}, 36, Color::White(), inner, TextAlign::Left);
    MakeText(e, settings, "Motion Label", "Reduced motion", {-40, -120, 0}, 36, Color::White(), inner, TextAlign::Left);
    MakeCheckbox(e, settings, "Shapes checkbox", {-110, -30, 0}, 72, {"Popup", 8});
    MakeCheckbox(e, settings, "Motion checkbox", {-110, -120, 0}, 72, {"Popup", 8});
    art::Icon privacy = art::Icon::Info;
    MakeButton(e, settings, "Privacy Button", {0, -225, 0}, {300, 76}, Rgba(255, 255, 255, 40), [] {}, {"Popup", 8},
               &privacy, "Advert consent", 28);
    MakeButton(e, settings, "Close Button", {0, -330, 0}, {240, 90}, kNo, [] {}, {"Popup", 8}, nullptr, "Close", 36);
    // The template alone has no place on the canvas, so TitleMain is given the parent along with
    // it.
    title->settingsPopTemplate = settings;
    title->popupParent = canvas;
}

// Mode buttons: equal faces on a two-by-two grid, Classic first, and the line
// that describes the chosen mode.
void BuildModeButtons(Engine& e, GameObject* canvas) {
    GameObject* modeGo = MakeObject(e, canvas, "Mode Select", {0, 0, 0});
    auto* modes = modeGo->AddComponent<ModeSelect>();
    struct ModeButton { const char* name; const char* caption; art::Icon icon; Color face; };
    // The order here fixes both the place on the grid and the index in ModeSelect's lists: the
    // first two entries fill the upper row, the last two the lower.
    const ModeButton buttons[] = {
        {"Classic Button", "Classic", art::Icon::Classic, Rgba(70, 160, 250)},
        {"Timed Button", "Timed", art::Icon::Timed, Rgba(250, 150, 60)},
        {"Moves Button", "Moves", art::Icon::Move, Rgba(90, 200, 120)},
        {"1 Stage Button", "1 Stage", art::Icon::OneStage, Rgba(200, 90, 240)},
    };
    const Vec2 modeSize{272, 104};
    for (int i = 0; i < 4; ++i) {
        art::Icon icon = buttons[i].icon;
        // Entries 0 to 3 land at (-142, 136), (142, 136), (-142, 16) and (142, 16). With faces of
        // 272 by 104 that leaves gaps of 12 across and 16 down.
        float x = (i % 2 == 0) ? -142.0f : 142.0f;
        float y = (i < 2) ? 136.0f : 16.0f;
        // Made with an empty handler because the real one needs the button's own object, which
        // exists only after this call; it is set just below.
        Button* b = MakeButton(e, modeGo, buttons[i].name, {x, y, 0}, modeSize, buttons[i].face, {}, {"UI", 4}, &icon,
                               buttons[i].caption, 34);
        GameObject* go = b->gameObject();
        b->onClick = [modes, go] { modes->OnModeButtonClicked(go); };
        // The button and its two sprites are pushed in the same pass, so one index means the same
        // mode in all three lists. Adding to one list alone would pair buttons with the wrong
        // faces.
        modes->modeButtons.push_back(go);
        const Color face = FaceUnderWhite(buttons[i].face);
        modes->selectedSprite.push_back(art::ModeButtonFace(modeSize.x, modeSize.y, face, true));
        modes->unselectedSprite.push_back(art::ModeButtonFace(modeSize.x, modeSize.y, face, false));
        // All four start unselected; marking the chosen one and filling the description line is
        // left to ModeSelect.
        go->GetComponent<Image>()->SetSprite(modes->unselectedSprite.back());
    }
    modes->modeText = MakeText(e, canvas, "Mode Text", "", {0, -78, 0}, 30, Color::White());

}

// Play, the daily board, the sound switch and the round corner buttons.
Toggle* BuildTitleButtons(Engine& e, GameObject* canvas, TitleMain* title) {
    art::Icon play = art::Icon::Play;
    MakeButton(e, canvas, "Play Button", {0, -222, 0}, {380, 130}, Rgba(255, 92, 140), [title] { title->OnPlayButton(); },
               {"UI", 4}, &play, "PLAY", 54);

    // Beside the modes, not among them: today's board for everyone, and free play.
    art::Icon daily = art::Icon::Star;
    MakeButton(e, canvas, "Daily Button", {-132, -336, 0}, {250, 66}, Rgba(255, 180, 60), [title] { title->OnDailyButton(); },
               {"UI", 4}, &daily, "Daily", 32);
    art::Icon free = art::Icon::Classic;
    MakeButton(e, canvas, "Free Play Button", {132, -336, 0}, {250, 66}, Rgba(60, 190, 200),
               [title] { title->OnFreePlayButton(); }, {"UI", 4}, &free, "Free play", 32);

    // The sound switch: its "Background" child shows the face TitleMain picks.
    const Color roundFace = Rgba(255, 255, 255, 40);
    GameObject* soundGo = MakeObject(e, canvas, "Sound Toggle", {-250, -430, 0});
    auto* sound = soundGo->AddComponent<Toggle>();
    // The toggle's picture is on a child object, so the touch area is given here, at the same 84
    // as the face.
    sound->hitSize = {84, 84};
    // Both faces are stored before the child image is made, as that image starts out with the "on"
    // face taken from the title.
    title->soundOnImage = art::SoundSwitchFace(true, 84, roundFace);
    title->soundOffImage = art::SoundSwitchFace(false, 84, roundFace);
    MakeImage(e, soundGo, "Background", title->soundOnImage, {0, 0, 0}, {"UI", 4});
    sound->onValueChanged = [title](bool on) { title->OnSoundToggle(on); };
    title->soundToggle = sound;

    // The corner buttons differ only in these fields. The three of size 84 share the bottom row at
    // -430 with the sound switch, spaced at -250, -84, 84 and 250; the two of size 64 sit at the
    // top.
    struct Corner { const char* name; art::Icon icon; Vec3 at; float size; std::function<void()> onClick; };
    const Corner corners[] = {
        {"Leaderboard Button", art::Icon::Leaderboard, {-84, -430, 0}, 84, [title] { title->OnRankingButton(); }},
        {"Achievements Button", art::Icon::Achievements, {84, -430, 0}, 84, [title] { title->OnAchievementButton(); }},
        {"Settings Button", art::Icon::Settings, {250, -430, 0}, 84, [title] { title->OnSettingsButton(); }},
        {"Info Button", art::Icon::Info, {262, 512, 0}, 64, [title] { title->OnInfoButton(); }},
        {"Statistics Button", art::Icon::Stats, {-262, 512, 0}, 64, [title] { title->OnStatisticsButton(); }},
    };
    for (const Corner& c : corners) {
        art::Icon icon = c.icon;
        MakeButton(e, canvas, c.name, c.at, {c.size, c.size}, roundFace, c.onClick, {"UI", 4}, &icon);
    }

    // Handed back so that the mute key can work the same toggle as a tap.
    return sound;
}

// Popups, shown one at a time by the popup presenter.
void BuildTitlePopups(Engine& e, GameObject* canvas, TitleMain* title) {
    // Dismissing a popup through the presenter runs the same handler as the Close buttons of the
    // about and store popups, so both ways out end in one place.
    MakePopupPresenter(e, canvas, [title] { title->OnHiddenButton(); });
    Look inner{"Popup", 7}, popButton{"Popup", 8};

    GameObject* cont = PopupPanel(e, canvas, "Continue Popup", "CONTINUE?", {500, 460});
    MakeText(e, cont, "Stage Caption", "Your Classic run is at stage", {0, 84, 0}, 30, kSoftText, inner);
    // Left empty because the saved stage is not read while the scene is built.
    MakeText(e, cont, "Stage Lb", "", {0, 8, 0}, 72, Rgba(255, 214, 92), inner);
    MakeButton(e, cont, "Yes Button", {-114, -136, 0}, {204, 96}, kYes, [title] { title->OnYesOfContinueStage(); },
               popButton, nullptr, "Continue", 34);
    MakeButton(e, cont, "No Button", {114, -136, 0}, {204, 96}, kNo, [title] { title->OnNoOfContinueStage(); },
               popButton, nullptr, "New run", 34);
    title->continuePop = cont;

    GameObject* quit = PopupPanel(e, canvas, "Quit Popup", kQuitHeading, {500, 380});
    MakeText(e, quit, "Quit Caption", kQuitCaption, {0, 44, 0}, 30, kSoftText, inner);
    // The colours are swapped against the continue popup: here the button on the left, Quit, is
    // red and Stay is green, so green marks the choice that keeps the player in the game.
    MakeButton(e, quit, "Quit Button", {-114, -96, 0}, {204, 96}, kNo, [title] { title->OnQuitConfirmButton(); },
               popButton, nullptr, "Quit", 36);
    MakeButton(e, quit, "Cancel Button", {114, -96, 0}, {204, 96}, kYes, [title] { title->OnQuitCancelButton(); },
               popButton, nullptr, "Stay", 36);
    title->gameQuitPop = quit;

    // Goes to both the panel and the code that fills it, so the contents are laid out against the
    // panel's real height.
    const float aboutHeight = 1000;
    title->aboutPop = PopupPanel(e, canvas, "About Popup", "ABOUT", {580, aboutHeight});
    FillAboutPopup(e, title->aboutPop, aboutHeight, [title] { title->OnHiddenButton(); });
    CreateSaveNotice(e, canvas, -490);

    const StoreLinks& links = ShippedStoreLinks();
    // Both store popups are built on every platform, each from its own list; which one is shown is
    // not decided here.
    title->moreGamePop = BuildStorePopup(e, canvas, title, "More Games Popup", links.android);
    title->moreGamePop_ios = BuildStorePopup(e, canvas, title, "More Games Popup iOS", links.ios);

}

// The keyboard: Play has the focus first; M, Ctrl+N and Ctrl+Q.
void BuildTitleKeys(Engine& e, GameObject* canvas, TitleMain* title, Toggle* sound) {
    KeyboardNavigator* keys = MakeKeyboardNavigator(e, canvas);
    // Found by name, so the Play button must already exist and keep exactly this name.
    keys->defaultFocus = e.Find("Play Button");
    keys->muteToggle = sound;
    // A new game of the chosen mode, as Play starts it (a saved Classic run asks first).
    keys->onNewGameKey = [title] {
        PopupManager* popups = PopupManager::instance.get();
        // With a popup open the key does nothing, so a run can't start behind it. Without a
        // PopupManager there is no popup to respect and the game starts.
        if (!popups || !popups->isPopuped()) title->OnPlayButton();
    };
    keys->onQuitKey = [title] {
        // Ctrl+Q asks as the back key does; a settings popup goes first.
        if (UIManager* ui = UIManager::instance()) ui->CloseForBack();
        PopupManager* popups = PopupManager::instance.get();
        // Does nothing when the quit popup is already the current one, so pressing the keys again
        // does not show it a second time.
        if (popups && popups->currentPopup.get() != title->gameQuitPop) popups->showThisPop(title->gameQuitPop, false);
    };
}

}  // namespace

void BuildTitleScene(Engine& e) {
    GameObject* cameraGo = MakeObject(e, nullptr, "Main Camera", {0, 0, -10});
    auto* camera = cameraGo->AddComponent<Camera>();
    camera->backgroundColor = Rgba(14, 16, 48);
    // The screen's proportions are divided out so that the visible width stays fixed: half the
    // height is 324.9 / (width / height), which makes half the width 324.9 on every screen. At
    // 1080 by 1920 the ratio is 0.5625 and the size 577.6. The casts matter, since whole-number
    // division would give 0 for a portrait screen.
    camera->orthographicSize = 64980.0f / (static_cast<float>(e.screenWidth()) / static_cast<float>(e.screenHeight())) / 200.0f;
    SpriteRenderer* bg = MakeSprite(e, nullptr, "Background", art::Background(), {0, 0, 200}, {"Background", 0});
    bg->gameObject()->AddComponent<ScalesWithView>();
    // Enlarges the background along with the view, taking 570 as the size at which it is shown
    // unscaled; the 577.6 of a 1080 by 1920 screen gives about 1.013.
    float s = camera->orthographicSize / 570.0f;
    bg->gameObject()->SetLocalScale({s, s, 1});

    GameObject* canvas = MakeObject(e, nullptr, "Canvas", {0, 0, 0});
    GameObject* logo = MakeObject(e, canvas, "Logo", {0, 360, 0});
    BuildLogo(e, logo);
    MakeText(e, canvas, "Tagline", "pop the blocks, chase the best", {0, 272, 0}, 28, kSoftText);

    GameObject* mainGo = MakeObject(e, nullptr, "Main", {0, 0, 0});
    auto* fading = mainGo->AddComponent<Fading>();
    fading->fadeOutTexture = art::Solid(Rgba(8, 6, 24));
    auto* title = mainGo->AddComponent<TitleMain>();

    BuildModeButtons(e, canvas);
    Toggle* sound = BuildTitleButtons(e, canvas, title);

    BuildSettingsTemplate(e, canvas, title);
    // These two screens are built ahead of the popup presenter, which does no harm because a
    // presenter is needed only when the stored action runs. TitleMain keeps just those actions,
    // not the screens.
    title->openStatistics = BuildStatisticsScreen(e);
    title->openFreePlay = BuildFreePlayScreen(e);

    BuildTitlePopups(e, canvas, title);
    BuildGuide(e, canvas, {186, 512, 0});
    // Has to come after BuildTitleButtons, which creates the Play button and the toggle used here.
    BuildTitleKeys(e, canvas, title, sound);
}

}  // namespace tf::scenes
