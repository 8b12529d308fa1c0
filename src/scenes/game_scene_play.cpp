// The game scene's parts of play: the corner buttons and the bar of a watched game,
// keyboard play, the templates (blocks, bursts, flying numbers, the tap ripple) and
// the selection's outline with the status line.
#include <algorithm>

#include "effects/particle_sort_order.h"
#include "effects/selection_marker.h"
#include "frontend/popup_manager.h"
#include "game/main.h"
#include "scenes/game_scene_parts.h"

namespace tf::scenes::game_parts {
namespace {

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

}  // namespace

Controls BuildControls(Engine& e, GameObject* canvas, Main* main) {
    Controls controls;
    // ---- top corners
    controls.sound = MakeIconToggle(e, canvas, "Sound Toggle", {-270, kTopRowY, 0}, 68, kBoxFill, art::Icon::SoundOff,
                                    art::Icon::SoundOn, {"UI", 3});
    controls.sound->onValueChanged = [main](bool on) { main->OnSoundToggle(on); };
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

    main->soundToggle = controls.sound;
    main->pauseButtonGo = pauseButton->gameObject();
    main->watchBarGo = watchBar;
    main->speedText = speed->gameObject()->Find("Label") ? speed->gameObject()->Find("Label")->GetComponent<TextLabel>() : nullptr;
    return controls;
}

void BuildKeyboard(Engine& e, GameObject* canvas, Main* main, const Controls& controls, const Popups& popups) {
    KeyboardNavigator* keys = MakeKeyboardNavigator(e, canvas);
    keys->muteToggle = controls.sound;
    keys->onPauseKey = [main] { main->OnPauseButton(); };
    keys->onQuitKey = [main, quit = popups.quit] {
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
    keys->onNewGameKey = [main, newGame = popups.newGame, over = popups.gameOver] {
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
    keys->backButtons = {{popups.gameOver, popups.gameOverHome}};
    // A light ring inside a dark band: one of the two stands out on every block colour.
    keys->boardCursor = MakeSprite(e, nullptr, "Board Cursor",
                                   art::RoundedRect(70, 70, 20, Rgba(255, 255, 255, 40), Rgba(255, 226, 92), 5),
                                   {0, 0, -1}, {"UI", 9})
                            ->gameObject();
    MakeSprite(e, keys->boardCursor, "Board Cursor Band", art::RoundedRect(80, 80, 25, Rgba(0, 0, 0, 0), Rgba(28, 12, 56, 235), 5),
               {0, 0, 0}, {"UI", 8});
    keys->boardCursor->SetActive(false);
    keys->onBoardTap = [main](int x, int y) {
        // The same road as a touch: screen point, the board's gate, cell.
        Camera* cam = Camera::main();
        if (!cam) return;
        Vec3 at = cam->WorldToScreenPoint(Main::CellPosition(x, y, 0) + Vec3{Main::BLOCK_SIZE / 2, Main::BLOCK_SIZE / 2, 0});
        main->HandleTouchEnded({at.x, at.y});
    };
}

void BuildTemplates(Engine& e, Main* main, bool shapes, bool reducedMotion) {
    main->block_blue = MakeBlockTemplate(e, "block_blue", 0, shapes);
    main->block_green = MakeBlockTemplate(e, "block_green", 1, shapes);
    main->block_purple = MakeBlockTemplate(e, "block_purple", 2, shapes);
    main->block_red = MakeBlockTemplate(e, "block_red", 3, shapes);
    main->block_yellow = MakeBlockTemplate(e, "block_yellow", 4, shapes);
    // Reduced motion: fewer, slower and shorter-lived particles (the effects'
    // lifetimes on screen are the game's and stay as they are).
    const float m = reducedMotion ? 0.45f : 1.0f;
    auto count = [reducedMotion](int n) { return reducedMotion ? std::max(4, n / 3) : n; };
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
}

void BuildSelectionMarker(GameObject* canvas, Main* main, const ScoreLine& line, bool reducedMotion) {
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
    marker->tag = line.tag;
    marker->tagPanel = line.tagPanel;
    marker->reducedMotion = reducedMotion;
    main->onCannotPop = [marker](int x, int y) { marker->ShakeLoneBlock(x, y); };
}

}  // namespace tf::scenes::game_parts
