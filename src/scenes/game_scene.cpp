// The game scene: camera, background, board panel, score line, intro and bonus
// panels, result banner, praise picture, popups and every template of play.
#include "scenes/game_scene.h"

#include <algorithm>

#include "effects/game_over_summary.h"
#include "effects/particle_sort_order.h"
#include "effects/selection_marker.h"
#include "frontend/play_options.h"
#include "frontend/fading.h"
#include "frontend/mode_image.h"
#include "frontend/popup_manager.h"
#include "frontend/save_notice.h"
#include "game/main.h"
#include "platform/services_access.h"
#include "scenes/hint_parts.h"
#include "scenes/scene_kit.h"

namespace tf::scenes {
namespace {

const Color kBoxFill = Rgba(52, 46, 120);
const Color kBoxBorder = Rgba(150, 140, 230);
const Color kCaption = Rgba(200, 210, 255);
const Color kGold = Rgba(255, 214, 92);

// Layout in world units (a 9:16 window shows x within +-324.9 and y within +-577.6).
constexpr float kHeaderBottom = 374;  // the board's frame ends at 323
constexpr float kLineY = 436, kBoxW = 296, kBoxH = 100, kBoxX = 160;
constexpr float kTopRowY = 528;
constexpr float kTagY = -372;
constexpr float kPraiseY = -140;
constexpr float kWatchBarY = -446;
// The banner's top edge lies 10 units below its position, clear of the header.
constexpr float kBannerPivotY = 1 + 10.0f / 130.0f;

const char* ModeCaption(GameMode mode) {
    switch (mode) {
        case GameMode::Classic: return "TARGET";
        case GameMode::Timed: return "TIME";
        case GameMode::Move: return "MOVES";
        case GameMode::OneStage: break;
    }
    return "";
}

GameObject* MakeBlockTemplate(Engine& e, const char* name, int colorType, bool shapes) {
    GameObject* tpl = e.CreateTemplate(name);
    auto* sprite = tpl->AddComponent<SpriteRenderer>();
    sprite->SetSprite(art::Block(colorType, false, shapes));
    auto* block = tpl->AddComponent<Block>();
    block->normalSprite = art::Block(colorType, false, shapes);
    block->selectedSprite = art::Block(colorType, true, shapes);
    block->colorType = colorType;
    return tpl;
}

GameObject* MakeBurstTemplate(Engine& e, const char* name, Vec3 at, int count, float speedMax, float lifeMax,
                              Sprite sprite, bool variety, float sizeMin, float sizeMax) {
    GameObject* tpl = e.CreateTemplate(name);
    tpl->SetPosition(at);
    auto* ps = tpl->AddComponent<ParticleSystem>();
    ps->burstCount = count;
    ps->speedMin = speedMax * 0.3f;
    ps->speedMax = speedMax;
    ps->lifetimeMin = lifeMax * 0.5f;
    ps->lifetimeMax = lifeMax;
    ps->particleSprite = std::move(sprite);
    ps->sizeMin = sizeMin;
    ps->sizeMax = sizeMax;
    ps->colorVariety = variety;
    if (variety)
        for (int c = 0; c < 5; ++c) ps->palette.push_back(art::BlockColor(c));
    tpl->AddComponent<ParticleSortOrder>();
    return tpl;
}

TextLabel* MakeScoreTemplate(Engine& e, const char* name, float size, Color color) {
    GameObject* tpl = e.CreateTemplate(name);
    auto* label = tpl->AddComponent<TextLabel>();
    label->fontSize = size;
    label->SetColor(color);
    label->outline = Rgba(60, 20, 90, 230);
    // Above the header and the score line's boxes, below their labels: a number
    // that lands in the score box slides under the score instead of covering it.
    label->sortingLayer = "UI";
    label->sortingOrder = 1;
    return label;
}

// A rounded popup panel with a title; buttons are added by the caller.
GameObject* MakePopup(Engine& e, GameObject* canvas, const char* name, const char* title) {
    Image* panel = MakeImage(e, canvas, name, art::RoundedRect(480, 560, 48, Rgba(58, 46, 120, 250), Rgba(255, 255, 255, 90), 4),
                             {0, 40, -20}, {"Popup", 5});
    panel->raycastTarget = true;
    GameObject* pop = panel->gameObject();
    MakeImage(e, pop, "Ribbon", art::RoundedRect(360, 86, 40, Rgba(255, 92, 140), Rgba(255, 255, 255, 110), 3),
              {0, 280, 0}, {"Popup", 6});
    TextLabel* t = MakeText(e, pop, "Title", title, {0, 280, 0}, 46, Color::White(), {"Popup", 7});
    t->outline = Rgba(120, 20, 60, 200);
    pop->SetActive(false);
    return pop;
}

}  // namespace

void BuildGameScene(Engine& e) {
    const bool shapes = PlayOptions::shapesOnBlocks();
    const bool calm = PlayOptions::reducedMotion();
    const GameMode mode = Main::gameMode;

    GameObject* cameraGo = MakeObject(e, nullptr, "Main Camera", {0, 0, -10});
    auto* camera = cameraGo->AddComponent<Camera>();
    camera->backgroundColor = Rgba(14, 16, 48);

    SpriteRenderer* bg = MakeSprite(e, nullptr, "Background", art::Background(), {0, 0, 200}, {"Background", 0});
    bg->gameObject()->AddComponent<ScalesWithView>();
    // 646 wide: inside the 649.8 units every window shows across, so the frame is whole.
    MakeSprite(e, nullptr, "Board Panel",
               art::RoundedRect(646, 646, 28, Rgba(255, 255, 255, 22), Rgba(255, 255, 255, 50), 3), {0, 0, 150},
               {"Background", 1});

    GameObject* canvas = MakeObject(e, nullptr, "Canvas", {0, 0, 0});

    // ---- header: an opaque shelf above the board, in front of the blocks and the
    // result banner, behind the score line. Blocks dropping in and banners flying
    // down come out from under its lower edge instead of crossing the score line.
    MakeSprite(e, canvas, "Header", art::HeaderBand(700, 260), {0, kHeaderBottom, 0}, {"Foreground", 20});
    MakeSprite(e, canvas, "Header Top", art::Solid(Rgba(12, 16, 54), 700, 900), {0, kHeaderBottom + 260 + 449, 0},
               {"Foreground", 20});

    // ---- score line: the mode box on the left and the score box on the right, each
    // with a caption; the Classic stage sits at the top between the corner buttons.
    // The mode box's object stands at the middle of the line and draws its panel to
    // the left, so in OneStage the score box, moved to the mode box's place, is centred.
    Look box{"UI", 0}, onBox{"UI", 3};
    GameObject* modeGo = MakeObject(e, canvas, "Mode Box", {0, kLineY, 0});
    Image* modePanel = MakeImage(e, modeGo, "Mode Panel", art::RoundedRect(kBoxW, kBoxH, 26, kBoxFill, kBoxBorder, 3),
                                 {-kBoxX, 0, 0}, box);
    GameObject* modePanelGo = modePanel->gameObject();
    MakeText(e, modePanelGo, "Mode Caption", ModeCaption(mode), {-kBoxW / 2 + 20, 31, 0}, 19, kCaption, onBox, TextAlign::Left);
    Image* modeIcon = MakeImage(e, modePanelGo, "Mode Icon", art::IconSprite(art::Icon::Classic, 46), {-kBoxW / 2 + 42, -6, 0}, onBox);
    auto* modeImage = modeIcon->gameObject()->AddComponent<ModeImage>();
    modeImage->targetSprite = art::IconSprite(art::Icon::Classic, 46);
    modeImage->timeSprite = art::IconSprite(art::Icon::Timed, 46);
    modeImage->moveSprite = art::IconSprite(art::Icon::Move, 46);
    TextLabel* modeNumber = MakeText(e, modePanelGo, "Mode Number", "", {-kBoxW / 2 + 78, -6, 0}, 44, Color::White(), onBox,
                                     TextAlign::Left);

    Image* stageBox = MakeImage(e, canvas, "Stage Box", art::RoundedRect(210, 62, 31, kBoxFill, kBoxBorder, 3), {0, kTopRowY, 0}, box);
    MakeText(e, stageBox->gameObject(), "Stage Caption", "STAGE", {-14, 0, 0}, 19, kCaption, onBox, TextAlign::Right);
    TextLabel* stageText = MakeText(e, stageBox->gameObject(), "Stage Number", "1", {0, 0, 0}, 36, Color::White(), onBox,
                                    TextAlign::Left);

    Image* scoreBox = MakeImage(e, canvas, "Score Box", art::RoundedRect(kBoxW, kBoxH, 26, kBoxFill, kBoxBorder, 3),
                                {kBoxX, kLineY, 0}, box);
    GameObject* scoreGo = scoreBox->gameObject();
    MakeText(e, scoreGo, "Score Caption", "SCORE", {-kBoxW / 2 + 20, 31, 0}, 19, kCaption, onBox, TextAlign::Left);
    // The flying numbers land 22 below the score's centre, inside the box's lower
    // half, and shrink to nothing there; the best sits in the upper corner, away from them.
    TextLabel* scoreText = MakeText(e, scoreGo, "Score Number", "0", {0, -6, 0}, 46, Color::White(), onBox);
    MakeText(e, scoreGo, "Best Caption", "BEST", {34, 31, 0}, 19, kCaption, onBox, TextAlign::Right);
    TextLabel* bestText = MakeText(e, scoreGo, "Best Number", "0", {42, 31, 0}, 22, kGold, onBox, TextAlign::Left);

    // ---- the status line under the board: the selected group's size and worth
    GameObject* tagPanel = MakeImage(e, canvas, "Selection Tag Panel", art::RoundedRect(330, 52, 26, kBoxFill, kBoxBorder, 2),
                                     {0, kTagY, 0}, box)->gameObject();
    TextLabel* tag = MakeText(e, canvas, "Selection Tag", "", {0, kTagY, 0}, 28, Color::White(), onBox);

    // The daily board's date and par, in the right-hand box's place: a daily game moves
    // the score box from the middle of the line to the left to make room for it.
    Image* dailyBox = MakeImage(e, canvas, "Daily Box", art::RoundedRect(kBoxW, kBoxH, 26, kBoxFill, kBoxBorder, 3),
                                {kBoxX, kLineY, 0}, box);
    TextLabel* dailyDate = MakeText(e, dailyBox->gameObject(), "Daily Date", "", {-kBoxW / 2 + 20, 31, 0}, 19, kCaption, onBox,
                                    TextAlign::Left);
    TextLabel* par = MakeText(e, dailyBox->gameObject(), "Par Number", "", {0, -6, 0}, 40, kGold, onBox);
    dailyBox->gameObject()->SetActive(false);

    // ---- intro panel, bonus panel, result banner, praise, stage-clear icon
    Image* info = MakeImage(e, canvas, "Stage Info", art::RoundedRect(560, 320, 44, Rgba(40, 30, 100, 235), Rgba(255, 255, 255, 90), 4),
                            {0, 40, -5}, {"UI", 10});
    GameObject* infoGo = info->gameObject();
    TextLabel* l1 = MakeText(e, infoGo, "Line1", "", {0, 90, 0}, 46, Color::White(), {"UI", 11});
    TextLabel* l2 = MakeText(e, infoGo, "Line2", "", {0, 0, 0}, 38, kCaption, {"UI", 11});
    TextLabel* l3 = MakeText(e, infoGo, "Line3", "", {0, -90, 0}, 60, kGold, {"UI", 11});
    for (TextLabel* l : {l1, l2, l3}) l->outline = Rgba(20, 10, 60, 200);
    infoGo->SetActive(false);

    // The bonus panel over the upper board and the praise over the lower board never
    // meet, though a praise may still be fading when the bonus panel opens.
    Image* bonus = MakeImage(e, canvas, "Bonus Panel", art::RoundedRect(520, 170, 40, Rgba(40, 30, 100, 235), Rgba(255, 255, 255, 90), 4),
                             {0, 190, -5}, {"UI", 10});
    GameObject* bonusGo = bonus->gameObject();
    MakeText(e, bonusGo, "Bonus Score", "", {0, 34, 0}, 42, kGold, {"UI", 11})->outline = Rgba(20, 10, 60, 200);
    MakeText(e, bonusGo, "Remain Block", "", {0, -36, 0}, 32, Color::White(), {"UI", 11});
    bonusGo->SetActive(false);

    // The banner hangs from its position: resting at y 380 it fills the space just
    // under the header instead of lying across the score line, and on its way down
    // it slides out from behind the header.
    Image* banner = MakeImage(e, canvas, "Result Banner", art::Lettering("", 600, 150, Color::White(), Color{0, 0, 0, 1}),
                              {0, 760, -6}, {"Foreground", 5});
    banner->usesOwnPivot = true;
    banner->SetPivot({0.5f, kBannerPivotY});

    Image* praise = MakeImage(e, canvas, "Praise", art::Lettering("Good!", 560, 150, kGold, Rgba(120, 20, 60)), {0, kPraiseY, -6},
                              {"UI", 13});
    praise->gameObject()->SetActive(false);

    Image* stageClear = MakeImage(e, canvas, "Stage Clear Icon", art::IconSprite(art::Icon::Star, 58, kGold), {-224, 386, -6}, {"UI", 14});
    MakeText(e, stageClear->gameObject(), "Clear Caption", "CLEAR", {0, -3, 0}, 12, Rgba(120, 60, 0), {"UI", 15});
    stageClear->gameObject()->SetActive(false);

    // ---- controller
    GameObject* mainGo = MakeObject(e, nullptr, "Main", {0, 0, 0});
    auto* fading = mainGo->AddComponent<Fading>();
    fading->fadeOutTexture = art::Solid(Rgba(8, 6, 24));
    Main* main = mainGo->AddComponent<Main>();

    // ---- top corners
    Toggle* sound = MakeIconToggle(e, canvas, "Sound Toggle", {-270, kTopRowY, 0}, 68, kBoxFill, art::Icon::SoundOff,
                                   art::Icon::SoundOn, {"UI", 3});
    sound->onValueChanged = [main](bool on) { main->OnSoundToggle(on); };
    art::Icon pauseIcon = art::Icon::Pause;
    Button* pauseButton = MakeButton(e, canvas, "Pause Button", {270, kTopRowY, 0}, {68, 68}, kBoxFill,
                                     [main] { main->OnPauseButton(); }, {"UI", 3}, &pauseIcon);

    // ---- watching a kept game: leave and speed under the board (the pause button,
    // whose popup would hold back the taps, is hidden), a ripple where each tap lands
    GameObject* watchBar = MakeObject(e, canvas, "Watch Bar", {0, kWatchBarY, 0});
    art::Icon homeIcon = art::Icon::Home;
    MakeButton(e, watchBar, "Leave Button", {-170, 0, 0}, {220, 64}, Rgba(250, 110, 90), [main] { main->OnLeaveWatchButton(); },
               {"UI", 3}, &homeIcon, "Leave", 28);
    MakeText(e, watchBar, "Watch Bar Caption", "REPLAY", {0, 0, 0}, 24, kGold, {"UI", 3});
    Button* speed = MakeButton(e, watchBar, "Speed Button", {170, 0, 0}, {160, 64}, Rgba(70, 160, 250),
                               [main] { main->OnSpeedButton(); }, {"UI", 3}, nullptr, "\u00d71", 30);
    watchBar->SetActive(false);

    // ---- popups
    MakePopupPresenter(e, canvas, [main] { main->OnHiddenButton(); });

    auto close = [] {
        if (PopupManager* p = PopupManager::instance.get()) p->closeCurrentPopup();
    };
    GameObject* pause = MakePopup(e, canvas, "Pause Popup", "PAUSED");
    art::Icon play = art::Icon::Play, restart = art::Icon::Restart, home = art::Icon::Home;
    Look popButton{"Popup", 8};
    MakeButton(e, pause, "Resume Button", {0, 120, 0}, {340, 104}, Rgba(80, 200, 120), close, popButton, &play, "Resume", 38);
    MakeButton(e, pause, "Restart Button", {0, -10, 0}, {340, 104}, Rgba(70, 160, 250), [main, close] {
        close();
        main->RestartGame();
    }, popButton, &restart, "Restart", 38);
    MakeButton(e, pause, "Home Button", {0, -140, 0}, {340, 104}, Rgba(250, 110, 90), [main, close] {
        close();
        main->GotoMainMenu();
    }, popButton, &home, "Menu", 38);

    GameObject* over = MakePopup(e, canvas, "Game Over Popup", "GAME OVER");
    MakeText(e, over, "Score Caption", "SCORE", {0, 200, 0}, 28, kCaption, {"Popup", 7});
    TextLabel* finalScore = MakeText(e, over, "Score", "0", {0, 140, 0}, 84, kGold, {"Popup", 7});
    finalScore->outline = Rgba(120, 60, 0, 200);
    TextLabel* overBest = MakeText(e, over, "Best Score", "BEST 0", {0, 72, 0}, 30, kCaption, {"Popup", 7});
    // The ribbon wears the celebration's gold and stars.
    Image* newBest = MakeImage(e, over, "New Best", art::RoundedRect(260, 54, 27, kGold, Rgba(255, 255, 255, 200), 3), {0, 18, 0},
                               {"Popup", 7});
    MakeText(e, newBest->gameObject(), "New Best Label", "New best!", {0, 0, 0}, 32, Rgba(110, 40, 0), {"Popup", 8});
    for (float x : {-108.0f, 108.0f})
        MakeImage(e, newBest->gameObject(), "New Best Star", art::IconSprite(art::Icon::Star, 34, Rgba(255, 250, 220)), {x, 0, 0},
                  {"Popup", 8});
    newBest->gameObject()->SetActive(false);
    auto* summary = over->AddComponent<GameOverSummary>();
    summary->finalScore = [main] { return main->score; };
    summary->bestAtStart = [main] { return main->bestScore; };
    summary->storedBest = [main] {
        std::string key = main->BestScoreKey();
        return key.empty() ? 0 : Prefs().GetInt(key);
    };
    summary->assisted = [main] { return main->assisted; };
    summary->bestText = overBest;
    summary->newBestGo = newBest->gameObject();
    MakeButton(e, over, "Restart Button", {0, -80, 0}, {340, 104}, Rgba(70, 160, 250), [main, close] {
        close();
        main->RestartGame();
    }, popButton, &restart, "Play Again", 36);
    Button* overHome = MakeButton(e, over, "Home Button", {0, -200, 0}, {340, 104}, Rgba(250, 110, 90), [main, close] {
        close();
        main->GotoMainMenu();
    }, popButton, &home, "Menu", 38);
    // A daily game's result line, to copy and share, on a card of its own under the
    // panel (the panel's middle holds the best and its ribbon).
    GameObject* dailyResult = MakeObject(e, over, "Daily Result", {0, 0, 0});
    Image* dailyCard = MakeImage(e, dailyResult, "Daily Card",
                                 art::RoundedRect(480, 100, 36, Rgba(58, 46, 120, 250), Rgba(255, 255, 255, 90), 4),
                                 {0, -346, 0}, {"Popup", 5});
    dailyCard->raycastTarget = true;
    TextLabel* resultLine = MakeText(e, dailyResult, "Daily Line", "", {0, -332, 0}, 21, Color::White(), {"Popup", 7});
    MakeText(e, dailyResult, "Daily Streak", "", {0, -362, 0}, 19, kCaption, {"Popup", 7});
    MakeButton(e, dailyResult, "Copy Result Button", {170, 196, 0}, {110, 56}, Rgba(80, 200, 120),
               [main] { main->OnCopyResultButton(); }, popButton, nullptr, "Copy", 26);
    dailyResult->SetActive(false);

    // The end of a watched game: its score, or that it did not play as kept.
    GameObject* watchEnd = MakePopup(e, canvas, "Watch Popup", "REPLAY");
    MakeText(e, watchEnd, "Watch Caption", "SCORE", {0, 200, 0}, 28, kCaption, {"Popup", 7});
    MakeText(e, watchEnd, "Watch Score", "", {0, 140, 0}, 72, kGold, {"Popup", 7})->outline = Rgba(120, 60, 0, 200);
    MakeText(e, watchEnd, "Watch Message", "", {0, 50, 0}, 26, Color::White(), {"Popup", 7});
    MakeButton(e, watchEnd, "Watch Home Button", {0, -140, 0}, {340, 104}, Rgba(250, 110, 90),
               [main] { main->OnLeaveWatchButton(); }, popButton, &home, "Menu", 38);

    // Ctrl+Q asks first, as on the title.
    GameObject* quit = MakePopup(e, canvas, "Quit Popup", kQuitHeading);
    MakeText(e, quit, "Quit Caption", kQuitCaption, {0, 120, 0}, 30, Color::White(), {"Popup", 7});
    art::Icon leave = art::Icon::Close;
    MakeButton(e, quit, "Quit Button", {0, -10, 0}, {340, 104}, Rgba(250, 110, 90), [main] {
        main->saveCurrentState();
        main->gameObject()->engine()->quitRequested = true;
    }, popButton, &leave, "Quit", 38);
    MakeButton(e, quit, "Cancel Button", {0, -140, 0}, {340, 104}, Rgba(80, 200, 120), close, popButton, &play, "Stay", 38);

    // Ctrl+N and F2 while a game runs: a new game of this mode, by the pause popup's
    // restart, once the player says so.
    GameObject* newGame = MakePopup(e, canvas, "New Game Popup", "NEW GAME?");
    MakeText(e, newGame, "New Game Caption", "This game ends here", {0, 120, 0}, 36, Color::White(), {"Popup", 7});
    MakeButton(e, newGame, "New Game Button", {0, -10, 0}, {340, 104}, Rgba(70, 160, 250), [main, close] {
        close();
        main->RestartGame();
    }, popButton, &restart, "New game", 38);
    MakeButton(e, newGame, "Keep Playing Button", {0, -140, 0}, {340, 104}, Rgba(80, 200, 120), close, popButton, &play,
               "Keep playing", 34);

    // ---- keyboard: a cursor over the board, the popups' buttons, the shortcut keys
    KeyboardNavigator* keys = MakeKeyboardNavigator(e, canvas);
    keys->muteToggle = sound;
    keys->onPauseKey = [main] { main->OnPauseButton(); };
    keys->onQuitKey = [main, quit] {
        // A watched game has nothing to keep, and a popup would hold back its taps.
        if (main->watching) {
            main->gameObject()->engine()->quitRequested = true;
            return;
        }
        PopupManager* popups = PopupManager::instance.get();
        // A finished game keeps its game-over popup: Menu leads on to the title, where Ctrl+Q asks.
        if (!popups || popups->currentPopup.get() == main->gameOverPop || popups->currentPopup.get() == quit) return;
        popups->showThisPop(quit, false);
    };
    keys->onNewGameKey = [main, newGame, over] {
        PopupManager* popups = PopupManager::instance.get();
        if (main->watching || !popups) return;
        // A finished game goes straight on, as Play Again does; one that runs asks.
        if (popups->currentPopup.get() == over) {
            popups->closeCurrentPopup();
            main->RestartGame();
            return;
        }
        if (main->_finished || main->_onProcessing || popups->currentPopup.get() == newGame) return;
        popups->showThisPop(newGame, false);
    };
    keys->backButtons = {{over, overHome}};
    // A light ring inside a dark band: one of the two stands out on every block colour.
    keys->boardCursor = MakeSprite(e, nullptr, "Board Cursor",
                                   art::RoundedRect(70, 70, 20, Rgba(255, 255, 255, 40), Rgba(255, 226, 92), 5),
                                   {0, 0, -1}, {"UI", 9})
                            ->gameObject();
    MakeSprite(e, keys->boardCursor, "Board Cursor Band", art::RoundedRect(80, 80, 25, Rgba(0, 0, 0, 0), Rgba(28, 12, 56, 235), 5),
               {0, 0, 0}, {"UI", 8});
    keys->boardCursor->SetActive(false);
    keys->onBoardTap = [main](int x, int y) {
        // The same road as a touch: screen point, popup test, cell.
        Camera* cam = Camera::main();
        if (!cam) return;
        Vec3 at = cam->WorldToScreenPoint(Main::CellPosition(x, y, 0) + Vec3{Main::BLOCK_SIZE / 2, Main::BLOCK_SIZE / 2, 0});
        main->HandleTouchEnded({at.x, at.y});
    };

    // ---- templates
    main->block_blue = MakeBlockTemplate(e, "block_blue", 0, shapes);
    main->block_green = MakeBlockTemplate(e, "block_green", 1, shapes);
    main->block_purple = MakeBlockTemplate(e, "block_purple", 2, shapes);
    main->block_red = MakeBlockTemplate(e, "block_red", 3, shapes);
    main->block_yellow = MakeBlockTemplate(e, "block_yellow", 4, shapes);
    // Reduced motion: fewer, slower and shorter-lived particles (the effects'
    // lifetimes on screen are the game's and stay as they are).
    const float m = calm ? 0.45f : 1.0f;
    auto count = [calm](int n) { return calm ? std::max(4, n / 3) : n; };
    main->bubbleFxPrefab = MakeBurstTemplate(e, "Bubble Fx", {0, 0, -1}, count(16), 300 * m, 0.75f * m, art::SoftDot(), false, 12, 30);
    main->excellentPsPrefab =
        MakeBurstTemplate(e, "Excellent Fx", {0, kPraiseY, -7}, count(70), 560 * m, 1.4f * m, art::Sparkle(), true, 18, 40);
    main->clearedPsPrefab = MakeBurstTemplate(e, "Cleared Fx", {0, 300, -7}, count(110), 650 * m, 2.2f * m, art::Sparkle(), true, 18, 44);
    main->scoreFxPrefab = MakeScoreTemplate(e, "Score Fx", 30, Color::White())->gameObject();
    // 56 high: over a block of the top row the group's total still ends under the header.
    main->scoreBigFxPrefab = MakeScoreTemplate(e, "Score Big Fx", 56, kGold)->gameObject();
    GameObject* ripple = e.CreateTemplate("Tap Ripple");
    auto* rippleSprite = ripple->AddComponent<SpriteRenderer>();
    rippleSprite->SetSprite(art::RoundedRect(84, 84, 42, Rgba(255, 226, 92, 40), Rgba(255, 236, 150, 255), 7));
    rippleSprite->sortingLayer = "UI";
    rippleSprite->sortingOrder = 9;
    main->rippleFxPrefab = ripple;

    // ---- selection outline and status line
    auto* marker = canvas->AddComponent<SelectionMarker>();
    marker->board.columns = Main::WIDTH;
    marker->board.rows = Main::HEIGHT;
    marker->board.blockAt = [main](int x, int y) -> GameObject* {
        Block* b = main->BlockAt(x, y);
        return b ? b->gameObject() : nullptr;
    };
    marker->board.selectedAt = [main](int x, int y) {
        Block* b = main->BlockAt(x, y);
        return b && b->state() != Block::StateType::STATE_NORMAL;
    };
    marker->board.inputOpen = [main] { return main->userInputEnabled; };
    marker->board.inPlay = [main] { return !main->_finished && !main->_onProcessing; };
    marker->board.gameOver = [main] { return main->_gameOver; };
    marker->tag = tag;
    marker->tagPanel = tagPanel;
    marker->reducedMotion = calm;
    main->onCannotPop = [marker](int x, int y) { marker->ShakeLoneBlock(x, y); };

    // ---- the controller's scene-configured references
    main->pausePop = pause;
    main->pauseButtonGo = pauseButton->gameObject();
    main->watchBarGo = watchBar;
    main->speedText = speed->gameObject()->Find("Label") ? speed->gameObject()->Find("Label")->GetComponent<TextLabel>() : nullptr;
    main->watchResultPop = watchEnd;
    main->gameOverPop = over;
    main->bonusScoreGo = bonusGo;
    main->stageInfoGo = infoGo;
    main->stageClearGo = stageClear->gameObject();
    main->bgObject = bg->gameObject();
    main->scoreText = scoreText;
    main->bestText = bestText;
    main->modeImage = modeImage;
    main->modeNumberText = modeNumber;
    main->stageText = stageText;
    main->soundToggle = sound;
    main->modeGo = modeGo;
    main->stageGo = stageBox->gameObject();
    main->scoreGo = scoreGo;
    main->resultImageGo = banner;
    main->dailyGo = dailyBox->gameObject();
    main->dailyDateText = dailyDate;
    main->parText = par;
    main->dailyResultGo = dailyResult;
    main->dailyResultText = resultLine;
    main->extraPopImageGo = praise;
    main->goodSprite = art::Lettering("Good!", 460, 130, kGold, Rgba(150, 40, 10));
    main->excellentSprite = art::Lettering("Excellent!", 560, 140, Rgba(120, 230, 255), Rgba(20, 40, 140));
    main->awesomeSprite = art::Lettering("Awesome!", 560, 140, Rgba(255, 140, 220), Rgba(110, 20, 90));
    main->unbelievableSprite = art::Lettering("Unbelievable!", 600, 140, Rgba(170, 255, 120), Rgba(20, 90, 30));
    main->clearTextSprite = art::Lettering("STAGE CLEAR!", 600, 130, kGold, Rgba(150, 60, 0));
    main->failedTextSprite = art::Lettering("FAILED", 520, 130, Rgba(255, 120, 140), Rgba(100, 10, 40));
    main->nomoremoveTextSprite = art::Lettering("NO MORE MOVES", 620, 120, Rgba(255, 190, 110), Rgba(110, 40, 0));
    main->timeoverTextSprite = art::Lettering("TIME OVER", 560, 130, Rgba(255, 190, 110), Rgba(110, 40, 0));
    CreateSaveNotice(e, canvas, -490);
    BuildHintParts(e, canvas, over, main, kBoxFill);
}

void RegisterScenes(Engine& engine) {
    engine.RegisterScene(kTitleScene, BuildTitleScene);
    engine.RegisterScene(kGameScene, BuildGameScene);
}

}  // namespace tf::scenes
