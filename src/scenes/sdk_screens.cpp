// The desktop SDKs' screens. The leaderboard and achievement screens are shown
// through the scene's popup presenter, so they open and close like the game's
// own popups (button, a tap beside them, the back key). The consent form and the
// full-screen adverts sit on the top layer over a blocker that takes every tap.
#include "scenes/sdk_screens.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "frontend/popup_manager.h"
#include "scenes/advertised_mode.h"
#include "scenes/scene_kit.h"

namespace tf::scenes {
namespace {

// Panel and border repeat the colours of the game scene's popups and the guide, so these screens
// look like part of the game. A change there has to be made here too.
const Color kPanel = Rgba(58, 46, 120, 250);
const Color kPanelBorder = Rgba(255, 255, 255, 90);
const Color kRow = Rgba(255, 255, 255, 26);
const Color kCaption = Rgba(200, 210, 255);
const Color kGold = Rgba(255, 214, 92);

// Where the camera looks and how many world units one point of the display covers
// (a screen pixel in a window, a CSS pixel on a page).
struct View {
    Vec3 centre{0, 0, 0};
    float unitsPerPixel = 1;
    // These defaults hold when there is no main camera: a view centred on the origin, 1155.2 units
    // high.
    float halfHeight = 577.6f;
};
// A snapshot: screens built from it don't follow a later move of the camera or a change of the
// window's size.
View ViewOf(Engine& e) {
    View v;
    if (Camera* cam = Camera::main()) {
        v.centre = cam->gameObject()->position();
        v.halfHeight = cam->orthographicSize;
    }
    // View height over screen height, times the display's scale. With a half height of 577.6 and
    // 722 pixels this is 1155.2 / 722 = 1.6 units, and 3.2 on a display of scale 2. A height of 0
    // counts as 1 to avoid dividing by zero, and a scale below 1 counts as 1.
    v.unitsPerPixel = 2 * v.halfHeight / static_cast<float>(std::max(1, e.screenHeight())) * std::max(1.0f, e.displayScale);
    return v;
}

// If the screen is the presenter's current popup, the presenter has to close it, as it also holds
// the dimming and the button behind. Otherwise the screen is just switched off, which covers one
// that ShowAsPopup activated without a presenter.
void ClosePopup(Ref<GameObject> root) {
    PopupManager* popups = PopupManager::instance.get();
    if (popups && popups->currentPopup == root.get())
        popups->closeCurrentPopup();
    else if (GameObject* go = root.get())
        go->SetActive(false);
}

// The leaderboard screen's tabs: one board listed at a time.
class LeaderboardTabs : public Behaviour {
public:
    // A copy, because the tabs read it long after BuildLeaderboards has returned. Entry i of tabs
    // belongs to entry i of boards.
    std::vector<LeaderboardView> boards;
    std::vector<Image*> tabs;
    GameObject* list = nullptr;
    // Rebuilds the list from nothing on each call: marks the tab, destroys the old rows, then lays
    // out the chosen board. The list object must be set before the first call.
    void Select(std::size_t index) {
        for (std::size_t i = 0; i < tabs.size(); ++i) tabs[i]->SetAlpha(i == index ? 1.0f : 0.4f);
        Engine& e = *gameObject()->engine();
        // Copied on purpose: destroying a row may change the list's own children while the loop is
        // still walking through them.
        const std::vector<GameObject*> old = list->children();
        for (GameObject* row : old) e.Destroy(row);
        // Reached with an index past the end, as when there are no boards at all and Select(0) is
        // called. The old rows are gone by then, so the list is left empty.
        if (index >= boards.size()) return;
        const LeaderboardView& b = boards[index];
        Look look{"Popup", 7};
        if (b.entries.empty()) {
            MakeText(e, list, "Empty", "No scores yet: play a " + b.title + " game!", {0, -120, 0}, 28, kCaption, look);
            return;
        }
        // Entries are shown in the order given, with rank i + 1 and gold for the first, so they
        // must arrive best first; nothing sorts them here.
        for (std::size_t i = 0; i < b.entries.size(); ++i) {
            // Rows go down from the list's origin in steps of 29, so the tenth is at -261. The
            // stripes are 27 high, which leaves 2 units between neighbours.
            const float y = -static_cast<float>(i) * 29.0f;
            GameObject* row = MakeObject(e, list, "Row " + std::to_string(i + 1), {0, y, 0});
            if (i % 2 == 0) MakeImage(e, row, "Stripe", art::Solid(kRow, 440, 27), {0, 0, 0}, {"Popup", 6});
            const Color c = i == 0 ? kGold : Color::White();
            // The x values and alignments of the three columns repeat those of the headings in
            // BuildLeaderboards: -190 from the left, 40 and 200 from the right. Move them
            // together.
            MakeText(e, row, "Rank", std::to_string(i + 1) + ".", {-190, 0, 0}, 20, c, look, TextAlign::Left);
            MakeText(e, row, "Score", std::to_string(b.entries[i].score), {40, 0, 0}, 22, c, look, TextAlign::Right);
            MakeText(e, row, "Date", b.entries[i].date, {200, 0, 0}, 18, kCaption, look, TextAlign::Right);
        }
    }
};

// Counts down, then lets the close button work and shows its cross.
class AdCountdown : public Behaviour {
public:
    // In seconds. BuildFullScreenAd replaces it and fills in the three pointers, which Show uses
    // without a check.
    float remaining = 3;
    TextLabel* number = nullptr;
    GameObject* cross = nullptr;
    Button* button = nullptr;
    // Shows the first number and locks the button at once, not only after the first frame's tick.
    void Start() override { Show(); }
    void Update() override {
        if (remaining <= 0) return;
        // Unscaled time, so the countdown goes on even if the game's own time is slowed or
        // stopped.
        remaining -= gameObject()->engine()->clock().unscaledDeltaTime;
        Show();
    }

private:
    void Show() {
        // One test drives number, cross and button together, so the cross appears exactly when the
        // button starts to work. They share one centre, hence the number is emptied as the cross
        // comes.
        const bool done = remaining <= 0;
        // Rounded up, so 2.1 reads "3" and 0.2 still reads "1"; a "0" isn't shown, as the text is
        // empty from then on.
        number->SetText(done ? "" : std::to_string(static_cast<int>(std::ceil(remaining))));
        cross->SetActive(done);
        button->interactable = done;
    }
};

// A few blocks in the mode's spirit, as the advert's picture.
void MiniBoard(Engine& e, GameObject* parent, Vec3 centre, float cell, int seed, const std::string& layer, int order) {
    static const char* kRows[] = {"0012344", "1022334", "1122340", "3312040", "3314400"};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 7; ++c) {
            // The seed shifts all the colours and wraps at five: digit 4 with seed 2 gives 6 % 5 =
            // 1. So one pattern yields a different picture for each mode.
            const int colour = (kRows[r][c] - '0' + seed) % 5;
            Image* b = MakeImage(e, parent, "Ad Block", art::Block(colour, r == 2 && c >= 2 && c <= 4),
                                 {centre.x + (c - 3.5f) * cell, centre.y + (2 - r) * cell - cell / 2, 0}, {layer, order});
            // The art is made for 64-unit cells, so the scale has to follow the spacing: cells of
            // 56 need 0.875.
            b->gameObject()->SetLocalScale({cell / 64.0f, cell / 64.0f, 1});
        }
}

}  // namespace

// Mode 1 and any number not listed get the Classic look, so callers needn't check the range.
ModeLook LookOf(int mode) {
    switch (mode) {
        case 2: return {art::Icon::Timed, Rgba(250, 150, 60), "Timed"};
        case 3: return {art::Icon::Move, Rgba(90, 200, 120), "Moves"};
        case 4: return {art::Icon::OneStage, Rgba(200, 90, 240), "1 Stage"};
        default: return {art::Icon::Classic, Rgba(70, 160, 250), "Classic"};
    }
}

// With a presenter the screen gets its dimming and closes on a tap beside it; without one it is
// only switched on. ClosePopup above handles both cases.
void ShowAsPopup(GameObject* root) {
    if (PopupManager* popups = PopupManager::instance.get())
        popups->showThisPop(root, false);
    else
        root->SetActive(true);
}

// Returns the panel switched off, for the caller to fill and then pass to ShowAsPopup. It is hung
// under the object named "Canvas", so that name has to exist in the scene.
GameObject* ScreenPanel(Engine& e, const std::string& name, const std::string& heading, art::Icon icon, Vec2 size) {
    GameObject* canvas = e.Find("Canvas");
    Image* panel = MakeImage(e, canvas, name, art::RoundedRect(size.x, size.y, 48, kPanel, kPanelBorder, 4), {0, 0, -20},
                             {"Popup", 5});
    panel->raycastTarget = true;
    GameObject* root = panel->gameObject();
    // Heading and close button are placed from the panel's size: at 500 x 900 the heading lies at
    // y = 388 and the button at -380. Callers keep their content between the two.
    const float top = size.y / 2;
    MakeImage(e, root, "Heading Icon", art::IconSprite(icon, 52, kGold), {-size.x / 2 + 60, top - 62, 0}, {"Popup", 7});
    MakeText(e, root, "Title", heading, {-size.x / 2 + 100, top - 62, 0}, 40, Color::White(), {"Popup", 7}, TextAlign::Left);
    // The click holds a Ref and not a plain pointer, so ClosePopup can find out that the screen no
    // longer exists.
    Ref<GameObject> self(root);
    MakeButton(e, root, "Close Button", {0, -top + 70, 0}, {240, 86}, Rgba(250, 110, 90), [self] { ClosePopup(self); },
               {"Popup", 8}, nullptr, "Close", 36);
    root->SetActive(false);
    return root;
}

GameObject* GameStyleSdkScreens::BuildLeaderboards(Engine& e, const std::vector<LeaderboardView>& boards) {
    GameObject* root = ScreenPanel(e, "Leaderboard Screen", "LEADERBOARDS", art::Icon::Leaderboard, {500, 900});
    auto* tabs = root->AddComponent<LeaderboardTabs>();
    tabs->boards = boards;
    // The first row sits at this origin, 36 units below the column headings at 248.
    tabs->list = MakeObject(e, root, "Scores", {0, 212, 0});
    MakeText(e, root, "Column Rank", "#", {-190, 248, 0}, 18, kCaption, {"Popup", 7}, TextAlign::Left);
    MakeText(e, root, "Column Score", "SCORE", {40, 248, 0}, 18, kCaption, {"Popup", 7}, TextAlign::Right);
    MakeText(e, root, "Column Date", "DATE", {200, 248, 0}, 18, kCaption, {"Popup", 7}, TextAlign::Right);
    // Board i stands for mode i + 1, so boards must come in mode order. Four tabs of 112 units at
    // x = -180, -60, 60 and 180 fill the panel's width with gaps of 8; further boards get no tab.
    for (std::size_t i = 0; i < boards.size() && i < 4; ++i) {
        ModeLook look = LookOf(static_cast<int>(i) + 1);
        const float x = -180 + static_cast<float>(i) * 120;
        Button* tab = MakeButton(e, root, std::string(look.name) + " Tab", {x, 300, 0}, {112, 60}, look.face,
                                 [tabs, i] { tabs->Select(i); }, {"Popup", 8}, nullptr, look.name, 22);
        // Only the button's face is kept: its alpha is what Select changes to mark the open tab.
        tabs->tabs.push_back(tab->gameObject()->GetComponent<Image>());
    }
    // No board is asked for: open on the first one that has scores.
    std::size_t first = 0;
    while (first < boards.size() && boards[first].entries.empty()) ++first;
    // Comes after the loop, because Select marks the tabs collected there. If the first two boards
    // are empty it opens the third; if all are, it opens the first with its invitation to play.
    tabs->Select(first < boards.size() ? first : 0);
    ShowAsPopup(root);
    return root;
}

GameObject* GameStyleSdkScreens::BuildAchievements(Engine& e, const std::vector<AchievementView>& achievements) {
    GameObject* root = ScreenPanel(e, "Achievements Screen", "ACHIEVEMENTS", art::Icon::Achievements, {500, 820});
    Look look{"Popup", 7};
    const float top = 270;
    for (std::size_t i = 0; i < achievements.size(); ++i) {
        const AchievementView& a = achievements[i];
        // Cards are 94 high and 106 apart, which leaves 12 between them. Five fit above the close
        // button, whose upper edge lies at -297; a sixth would reach down to -307.
        const float y = top - static_cast<float>(i) * 106;
        GameObject* row = MakeObject(e, root, "Achievement " + std::to_string(i + 1), {0, y, 0});
        MakeImage(e, row, "Card", art::RoundedRect(440, 94, 22, a.unlocked ? Rgba(255, 214, 92, 46) : kRow), {0, 0, 0},
                  {"Popup", 6});
        Image* star = MakeImage(e, row, "Badge", art::IconSprite(art::Icon::Star, 56, a.unlocked ? kGold : Rgba(150, 150, 190)),
                                {-178, 0, 0}, look);
        star->SetAlpha(a.unlocked ? 1.0f : 0.5f);
        MakeText(e, row, "Name", a.title, {-138, 18, 0}, 26, a.unlocked ? Color::White() : kCaption, look, TextAlign::Left);
        MakeText(e, row, "Description", a.description, {-138, -12, 0}, 18, kCaption, look, TextAlign::Left);
        MakeText(e, row, "State", a.unlocked ? "Unlocked " + a.date : "Locked", {-138, -34, 0}, 16,
                 a.unlocked ? kGold : Rgba(190, 190, 230), look, TextAlign::Left);
    }
    ShowAsPopup(root);
    return root;
}

GameObject* GameStyleSdkScreens::BuildConsentForm(Engine& e, std::function<void(bool)> answer) {
    View v = ViewOf(e);
    // Stands outside the canvas and is centred on the camera's position, so the form covers the
    // view wherever the camera looks.
    GameObject* root = MakeObject(e, nullptr, "Consent Form", {v.centre.x, v.centre.y, -40});
    Image* dim = MakeImage(e, root, "Consent Dimming", art::Solid(Rgba(6, 4, 20, 200), 900, 1500), {0, 0, 0}, {"Top", 0});
    // The dimming takes the presses that miss the two buttons, so nothing behind the form reacts
    // until it is answered.
    dim->raycastTarget = true;
    MakeImage(e, root, "Consent Panel", art::RoundedRect(500, 600, 48, kPanel, kPanelBorder, 4), {0, 0, 0}, {"Top", 1});
    Look look{"Top", 2};
    MakeImage(e, root, "Consent Icon", art::IconSprite(art::Icon::Info, 64, kGold), {0, 220, 0}, look);
    MakeText(e, root, "Consent Title", "Your privacy", {0, 150, 0}, 42, Color::White(), look);
    const char* lines[] = {"Tilefall shows adverts", "for its own game modes.", "May it show them to you?", "",
                           "Your answer stays on this device;", "change it any time in Settings."};
    // Lines are 34 units apart, from 90 down to -80. The first three are the question, large and
    // white; the empty fourth leaves a gap before the smaller note. The count must match lines.
    for (int i = 0; i < 6; ++i)
        MakeText(e, root, "Consent Text", lines[i], {0, 90 - i * 34.0f, 0}, i < 3 ? 28.0f : 22.0f,
                 i < 3 ? Color::White() : kCaption, look);
    // Two buttons need the one callback: it is moved once into shared storage, and each click
    // keeps a pointer to it. It must not be empty, as the clicks call it unchecked. Nothing here
    // removes the form after an answer; that is left to the callback.
    auto shared = std::make_shared<std::function<void(bool)>>(std::move(answer));
    MakeButton(e, root, "Consent Button", {0, -150, 0}, {380, 86}, Rgba(80, 200, 120), [shared] { (*shared)(true); },
               {"Top", 3}, nullptr, "Consent", 36);
    MakeButton(e, root, "Do Not Consent Button", {0, -248, 0}, {380, 76}, Rgba(255, 255, 255, 40),
               [shared] { (*shared)(false); }, {"Top", 3}, nullptr, "Do not consent", 30);
    root->AddComponent<ModalScreen>();  // the form wants an answer: the back key does nothing
    return root;
}

GameObject* GameStyleSdkScreens::BuildBanner(Engine& e, const HouseAd& ad) {
    View v = ViewOf(e);
    // 320 x 50 points, as the advertising SDKs' banners, shrunk only on a screen
    // narrower than that.
    const float viewWidth = 2 * v.halfHeight * static_cast<float>(e.screenWidth()) / static_cast<float>(std::max(1, e.screenHeight()));
    // With a half height of 577.6, a 400 x 600 window gives 1.93 units a point and a banner 616
    // wide in a view of 770. At 300 x 600 the view is only 577.6 wide, so u drops to 1.805 and the
    // banner just fills it.
    const float u = std::min(v.unitsPerPixel, viewWidth / 320);
    const float w = 320 * u, h = 50 * u;
    ModeLook look = LookOf(ad.mode);
    look.face = FaceUnderWhite(look.face);  // white words on it
    // Half its own height above the view's lower edge, so the banner sits flush with the bottom,
    // centred across.
    GameObject* root = MakeObject(e, nullptr, "House Banner", {v.centre.x, v.centre.y - v.halfHeight + h / 2, -30});
    Image* face = MakeImage(e, root, "Banner Face", art::RoundedRect(w, h, 10 * u, look.face, Rgba(255, 255, 255, 120), 2 * u),
                            {0, 0, 0}, {"Top", 0});
    // Stops taps from reaching the game below. No Button is attached here, so reacting to a click
    // is up to the caller.
    face->raycastTarget = true;
    Look inner{"Top", 1};
    MakeImage(e, root, "Banner Icon", art::IconSprite(look.icon, 34 * u), {-w / 2 + 26 * u, 0, 0}, inner);
    MakeText(e, root, "Banner Headline", ad.headline, {-w / 2 + 50 * u, 8 * u, 0}, 15 * u, Color::White(), inner, TextAlign::Left);
    MakeText(e, root, "Banner Pitch", ad.pitch, {-w / 2 + 50 * u, -10 * u, 0}, 10 * u, Color::White(), inner,
             TextAlign::Left);
    MakeImage(e, root, "Banner Play", art::RoundedRect(54 * u, 28 * u, 14 * u, Color::White()), {w / 2 - 36 * u, 0, 0}, inner);
    // Written in the face's colour on the white pill, one order above it. As the face was darkened
    // for white words, the reverse reads just as well.
    MakeText(e, root, "Banner Play Label", "PLAY", {w / 2 - 36 * u, 0, 0}, 12 * u, look.face, {"Top", 2});
    MakeText(e, root, "Banner Tag", "Ad", {w / 2 - 8 * u, h / 2 - 8 * u, 0}, 7 * u, Color::White(), inner);
    // Returned switched off, unlike the full-screen advert, which is active from the start.
    root->SetActive(false);
    return root;
}

GameObject* GameStyleSdkScreens::BuildFullScreenAd(Engine& e, const HouseAd& ad, float countdownSeconds,
                                                    std::function<void()> close, std::function<void()> clicked) {
    View v = ViewOf(e);
    ModeLook look = LookOf(ad.mode);
    look.face = FaceUnderWhite(look.face);  // white words on it
    GameObject* root = MakeObject(e, nullptr, "House Ad", {v.centre.x, v.centre.y, -50});
    // Orders from 10 up keep the advert over the banner and the consent form, which use the low
    // orders of the same layer. The backdrop takes the taps that miss the buttons.
    Image* back = MakeImage(e, root, "Ad Backdrop", art::Solid(Rgba(8, 6, 24, 245), 900, 1500), {0, 0, 0}, {"Top", 10});
    back->raycastTarget = true;
    MakeImage(e, root, "Ad Card", art::RoundedRect(520, 900, 56, look.face, Rgba(255, 255, 255, 140), 5), {0, -10, 0},
              {"Top", 11});
    Look inner{"Top", 12};
    MakeText(e, root, "Ad Tag", "Ad", {-222, 400, 0}, 20, Color::White(), inner, TextAlign::Left);
    MakeImage(e, root, "Ad Icon", art::IconSprite(look.icon, 150), {0, 270, 0}, inner);
    MakeImage(e, root, "Ad Headline", art::Lettering(ad.headline, 440, 110, Color::White(), Rgba(40, 20, 70)), {0, 130, 0}, inner);
    MakeText(e, root, "Ad Pitch", ad.pitch, {0, 55, 0}, 28, Color::White(), inner);
    MakeImage(e, root, "Ad Board Panel", art::RoundedRect(440, 320, 30, Rgba(20, 14, 50, 110)), {0, -140, 0}, inner);
    // The mode number is the seed for the colours. Seven by five cells of 56 take 392 x 280 units,
    // inside the 440 x 320 panel.
    MiniBoard(e, root, {0, -140, 0}, 56, ad.mode, "Top", 13);
    Image* play = MakeImage(e, root, "Ad Play", art::RoundedRect(380, 96, 48, Color::White()), {0, -355, 0}, inner);
    auto* playButton = play->gameObject()->AddComponent<Button>();
    // The click runs long after this function has returned, so the mode is copied out of ad and
    // the callback moved in; only the engine is held by reference and must outlive the button. The
    // callback may be empty, and runs before the change of mode. This button works during the
    // countdown too.
    playButton->onClick = [&e, clicked = std::move(clicked), mode = ad.mode] {
        if (clicked) clicked();
        GoToAdvertisedMode(e, mode);
    };
    std::string cta = std::string("PLAY ") + look.name;
    // The lambda takes unsigned char because toupper is undefined for negative values, which a
    // plain char can have. "PLAY 1 Stage" becomes "PLAY 1 STAGE".
    std::transform(cta.begin(), cta.end(), cta.begin(), [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    MakeText(e, root, "Ad Play Label", cta, {0, -355, 0}, 36, Rgba(40, 20, 70), {"Top", 13});
    MakeText(e, root, "Ad Maker", "A Tilefall mode", {0, -425, 0}, 20, Color::White(), inner);

    // The close button sits above the board's area, so a tap on it reaches nothing beneath.
    Image* face = MakeImage(e, root, "Ad Close Button", art::RoundedRect(72, 72, 36, Rgba(0, 0, 0, 120), Rgba(255, 255, 255, 200), 3),
                            {212, 400, 0}, {"Top", 14});
    auto* button = face->gameObject()->AddComponent<Button>();
    // The click calls close directly; it is AdCountdown, through interactable, that holds it back
    // until the time is up.
    button->onClick = std::move(close);
    Image* cross = MakeImage(e, face->gameObject(), "Cross", art::IconSprite(art::Icon::Close, 40), {0, 0, 0}, {"Top", 15});
    TextLabel* number = MakeText(e, face->gameObject(), "Countdown", "", {0, 0, 0}, 32, Color::White(), {"Top", 15});
    // Lives on the root, so it ends with the advert. All its fields are filled in here, before its
    // Start runs; a countdown of 0 or less lets the advert be closed from the start.
    auto* countdown = root->AddComponent<AdCountdown>();
    countdown->remaining = countdownSeconds;
    countdown->number = number;
    countdown->cross = cross->gameObject();
    countdown->button = button;
    // The back key closes the advert as its close button does, once that may.
    root->AddComponent<ModalScreen>()->backButton = button;
    return root;
}

}  // namespace tf::scenes
