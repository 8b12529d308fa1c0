// The game scene: camera, background, board panel, score line, intro and bonus
// panels, result banner, praise picture, popups and every template of play.
#include "scenes/game_scene.h"

#include "effects/particle_sort_order.h"
#include "frontend/fading.h"
#include "frontend/mode_image.h"
#include "frontend/popup_manager.h"
#include "frontend/save_notice.h"
#include "game/main.h"
#include "scenes/hint_parts.h"
#include "scenes/scene_kit.h"

namespace tf::scenes {
namespace {

const Color kBoxFill = Rgba(255, 255, 255, 34);
const Color kBoxBorder = Rgba(255, 255, 255, 70);
const Color kCaption = Rgba(200, 210, 255);
const Color kGold = Rgba(255, 214, 92);

GameObject* MakeBlockTemplate(Engine& e, const char* name, int colorType) {
    GameObject* tpl = e.CreateTemplate(name);
    auto* sprite = tpl->AddComponent<SpriteRenderer>();
    sprite->SetSprite(art::Block(colorType, false));
    auto* block = tpl->AddComponent<Block>();
    block->normalSprite = art::Block(colorType, false);
    block->selectedSprite = art::Block(colorType, true);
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
    label->sortingLayer = "UI";
    label->sortingOrder = 20;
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
    GameObject* cameraGo = MakeObject(e, nullptr, "Main Camera", {0, 0, -10});
    auto* camera = cameraGo->AddComponent<Camera>();
    camera->backgroundColor = Rgba(14, 16, 48);

    SpriteRenderer* bg = MakeSprite(e, nullptr, "Background", art::Background(), {0, 0, 200}, {"Background", 0});
    MakeSprite(e, nullptr, "Board Panel",
               art::RoundedRect(664, 664, 30, Rgba(255, 255, 255, 22), Rgba(255, 255, 255, 50), 3), {0, 0, 150},
               {"Background", 1});

    GameObject* canvas = MakeObject(e, nullptr, "Canvas", {0, 0, 0});

    // ---- score line
    Look box{"UI", 0}, onBox{"UI", 1}, onBox2{"UI", 2};
    Image* modeBox = MakeImage(e, canvas, "Mode Box", art::RoundedRect(200, 100, 30, kBoxFill, kBoxBorder, 3), {-214, 440, 0}, box);
    Image* modeIcon = MakeImage(e, modeBox->gameObject(), "Mode Icon", art::IconSprite(art::Icon::Classic, 60), {-56, 0, 0}, onBox);
    auto* modeImage = modeIcon->gameObject()->AddComponent<ModeImage>();
    modeImage->targetSprite = art::IconSprite(art::Icon::Classic, 60);
    modeImage->timeSprite = art::IconSprite(art::Icon::Timed, 60);
    modeImage->moveSprite = art::IconSprite(art::Icon::Move, 60);
    TextLabel* modeNumber = MakeText(e, modeBox->gameObject(), "Mode Number", "", {30, 0, 0}, 38, Color::White(), onBox2);

    Image* stageBox = MakeImage(e, canvas, "Stage Box", art::RoundedRect(150, 100, 30, kBoxFill, kBoxBorder, 3), {-12, 440, 0}, box);
    MakeText(e, stageBox->gameObject(), "Stage Caption", "STAGE", {0, 24, 0}, 20, kCaption, onBox);
    TextLabel* stageText = MakeText(e, stageBox->gameObject(), "Stage Number", "1", {0, -12, 0}, 40, Color::White(), onBox);

    Image* scoreBox = MakeImage(e, canvas, "Score Box", art::RoundedRect(200, 100, 30, kBoxFill, kBoxBorder, 3), {204, 440, 0}, box);
    MakeText(e, scoreBox->gameObject(), "Score Caption", "SCORE", {0, 26, 0}, 20, kCaption, onBox);
    TextLabel* scoreText = MakeText(e, scoreBox->gameObject(), "Score Number", "0", {0, -10, 0}, 40, Color::White(), onBox);
    MakeText(e, scoreBox->gameObject(), "Best Caption", "BEST", {-40, -74, 0}, 20, kCaption, onBox);
    TextLabel* bestText = MakeText(e, scoreBox->gameObject(), "Best Number", "0", {-10, -74, 0}, 24, kGold, onBox, TextAlign::Left);

    // ---- intro panel, bonus panel, result banner, praise, stage-clear icon
    Image* info = MakeImage(e, canvas, "Stage Info", art::RoundedRect(560, 320, 44, Rgba(40, 30, 100, 235), Rgba(255, 255, 255, 90), 4),
                            {0, 40, -5}, {"UI", 10});
    GameObject* infoGo = info->gameObject();
    TextLabel* l1 = MakeText(e, infoGo, "Line1", "", {0, 90, 0}, 46, Color::White(), {"UI", 11});
    TextLabel* l2 = MakeText(e, infoGo, "Line2", "", {0, 0, 0}, 38, kCaption, {"UI", 11});
    TextLabel* l3 = MakeText(e, infoGo, "Line3", "", {0, -90, 0}, 60, kGold, {"UI", 11});
    for (TextLabel* l : {l1, l2, l3}) l->outline = Rgba(20, 10, 60, 200);
    infoGo->SetActive(false);

    Image* bonus = MakeImage(e, canvas, "Bonus Panel", art::RoundedRect(520, 170, 40, Rgba(40, 30, 100, 235), Rgba(255, 255, 255, 90), 4),
                             {0, 190, -5}, {"UI", 10});
    GameObject* bonusGo = bonus->gameObject();
    MakeText(e, bonusGo, "Bonus Score", "", {0, 34, 0}, 42, kGold, {"UI", 11})->outline = Rgba(20, 10, 60, 200);
    MakeText(e, bonusGo, "Remain Block", "", {0, -36, 0}, 32, Color::White(), {"UI", 11});
    bonusGo->SetActive(false);

    Image* banner = MakeImage(e, canvas, "Result Banner", art::Lettering("", 600, 150, Color::White(), Color{0, 0, 0, 1}),
                              {0, 760, -6}, {"UI", 12});

    Image* praise = MakeImage(e, canvas, "Praise", art::Lettering("Good!", 560, 150, kGold, Rgba(120, 20, 60)), {0, 120, -6}, {"UI", 13});
    praise->gameObject()->SetActive(false);

    Image* stageClear = MakeImage(e, canvas, "Stage Clear Icon", art::IconSprite(art::Icon::Star, 90, kGold), {-224, 386, -6}, {"UI", 14});
    MakeText(e, stageClear->gameObject(), "Clear Caption", "CLEAR", {0, -4, 0}, 18, Rgba(120, 60, 0), {"UI", 15});
    stageClear->gameObject()->SetActive(false);

    // ---- controller
    GameObject* mainGo = MakeObject(e, nullptr, "Main", {0, 0, 0});
    auto* fading = mainGo->AddComponent<Fading>();
    fading->fadeOutTexture = art::Solid(Rgba(8, 6, 24));
    Main* main = mainGo->AddComponent<Main>();

    // ---- top corners
    Toggle* sound = MakeIconToggle(e, canvas, "Sound Toggle", {-268, 528, 0}, 76, Rgba(255, 255, 255, 40), art::Icon::SoundOff,
                                   art::Icon::SoundOn, {"UI", 3});
    sound->onValueChanged = [main](bool on) { main->OnSoundToggle(on); };
    art::Icon pauseIcon = art::Icon::Pause;
    MakeButton(e, canvas, "Pause Button", {268, 528, 0}, {76, 76}, Rgba(255, 255, 255, 40), [main] { main->OnPauseButton(); },
               {"UI", 3}, &pauseIcon);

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
    MakeText(e, over, "Score Caption", "SCORE", {0, 150, 0}, 28, kCaption, {"Popup", 7});
    TextLabel* finalScore = MakeText(e, over, "Score", "0", {0, 80, 0}, 84, kGold, {"Popup", 7});
    finalScore->outline = Rgba(120, 60, 0, 200);
    MakeButton(e, over, "Restart Button", {0, -60, 0}, {340, 104}, Rgba(70, 160, 250), [main, close] {
        close();
        main->RestartGame();
    }, popButton, &restart, "Play Again", 36);
    Button* overHome = MakeButton(e, over, "Home Button", {0, -190, 0}, {340, 104}, Rgba(250, 110, 90), [main, close] {
        close();
        main->GotoMainMenu();
    }, popButton, &home, "Menu", 38);

    // Ctrl+Q asks first, as on the title.
    GameObject* quit = MakePopup(e, canvas, "Quit Popup", "LEAVE?");
    MakeText(e, quit, "Quit Caption", "Quit Tilefall?", {0, 120, 0}, 36, Color::White(), {"Popup", 7});
    art::Icon leave = art::Icon::Close;
    MakeButton(e, quit, "Quit Button", {0, -10, 0}, {340, 104}, Rgba(250, 110, 90), [main] {
        main->saveCurrentState();
        main->gameObject()->engine()->quitRequested = true;
    }, popButton, &leave, "Quit", 38);
    MakeButton(e, quit, "Cancel Button", {0, -140, 0}, {340, 104}, Rgba(80, 200, 120), close, popButton, &play, "Stay", 38);

    // ---- keyboard: a cursor over the board, the popups' buttons, the shortcut keys
    KeyboardNavigator* keys = MakeKeyboardNavigator(e, canvas);
    keys->muteToggle = sound;
    keys->onPauseKey = [main] { main->OnPauseButton(); };
    keys->onQuitKey = [main, quit] {
        PopupManager* popups = PopupManager::instance.get();
        // A finished game keeps its game-over popup: Menu leads on to the title, where Ctrl+Q asks.
        if (!popups || popups->currentPopup.get() == main->gameOverPop || popups->currentPopup.get() == quit) return;
        popups->showThisPop(quit, false);
    };
    keys->backButtons = {{over, overHome}};
    keys->boardCursor = MakeSprite(e, nullptr, "Board Cursor",
                                   art::RoundedRect(70, 70, 20, Rgba(255, 255, 255, 40), Rgba(255, 226, 92), 6),
                                   {0, 0, -1}, {"UI", 9})
                            ->gameObject();
    keys->boardCursor->SetActive(false);
    keys->onBoardTap = [main](int x, int y) {
        // The same road as a touch: screen point, popup test, cell.
        Camera* cam = Camera::main();
        if (!cam) return;
        Vec3 at = cam->WorldToScreenPoint(Main::CellPosition(x, y, 0) + Vec3{Main::BLOCK_SIZE / 2, Main::BLOCK_SIZE / 2, 0});
        main->HandleTouchEnded({at.x, at.y});
    };

    // ---- templates
    main->block_blue = MakeBlockTemplate(e, "block_blue", 0);
    main->block_green = MakeBlockTemplate(e, "block_green", 1);
    main->block_purple = MakeBlockTemplate(e, "block_purple", 2);
    main->block_red = MakeBlockTemplate(e, "block_red", 3);
    main->block_yellow = MakeBlockTemplate(e, "block_yellow", 4);
    main->bubbleFxPrefab = MakeBurstTemplate(e, "Bubble Fx", {0, 0, -1}, 16, 300, 0.75f, art::SoftDot(), false, 12, 30);
    main->excellentPsPrefab = MakeBurstTemplate(e, "Excellent Fx", {0, 120, -7}, 70, 560, 1.4f, art::Sparkle(), true, 18, 40);
    main->clearedPsPrefab = MakeBurstTemplate(e, "Cleared Fx", {0, 300, -7}, 110, 650, 2.2f, art::Sparkle(), true, 18, 44);
    main->scoreFxPrefab = MakeScoreTemplate(e, "Score Fx", 30, Color::White())->gameObject();
    main->scoreBigFxPrefab = MakeScoreTemplate(e, "Score Big Fx", 64, kGold)->gameObject();

    // ---- the controller's scene-configured references
    main->pausePop = pause;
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
    main->modeGo = modeBox->gameObject();
    main->stageGo = stageBox->gameObject();
    main->scoreGo = scoreBox->gameObject();
    main->resultImageGo = banner;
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
    BuildHintParts(e, canvas, over, main);
}

void RegisterScenes(Engine& engine) {
    engine.RegisterScene(kTitleScene, BuildTitleScene);
    engine.RegisterScene(kGameScene, BuildGameScene);
}

}  // namespace tf::scenes
