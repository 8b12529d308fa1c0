// The game scene's popups: the presenter, pause, game over (with the best line, the
// "New best!" ribbon and the daily board's card), the end of a watched game and
// the quit question.
#include <string>

#include "frontend/game_over_best.h"
#include "frontend/popup_manager.h"
#include "game/main.h"
#include "platform/service_locator.h"
#include "scenes/game_scene_parts.h"

namespace tf::scenes::game_parts {
namespace {

// A rounded popup panel with a title; buttons are added by the caller.
GameObject* MakePopup(Engine& e, GameObject* canvas, const char* name, const char* title) {
    // Everything on the popup hangs from this panel, so positions passed by callers count from its
    // centre: x from -240 to 240, y from -280 to 280. Order 5 puts it over the presenter's dimming
    // (0) and Hidden Button (1), and its z of -20 goes past their -15 and -16.
    Image* panel = MakeImage(e, canvas, name, art::RoundedRect(480, 560, 48, Rgba(58, 46, 120, 250), Rgba(255, 255, 255, 90), 4),
                             {0, 40, -20}, {"Popup", 5});
    // The panel takes presses itself. Without this, a tap between two buttons would fall through
    // to the full-screen Hidden Button behind the popup and count as a tap beside it.
    panel->raycastTarget = true;
    GameObject* pop = panel->gameObject();
    // Centred on the panel's top edge (560 / 2 = 280), so half of the ribbon's 86 units stand
    // above the panel.
    MakeImage(e, pop, "Ribbon", art::RoundedRect(360, 86, 40, Rgba(255, 92, 140), Rgba(255, 255, 255, 110), 3),
              {0, 280, 0}, {"Popup", 6});
    TextLabel* t = MakeText(e, pop, "Title", title, {0, 280, 0}, 46, Color::White(), {"Popup", 7});
    t->outline = Rgba(120, 20, 60, 200);
    // Returned switched off; callers go on adding children to it, and it appears only once
    // something activates it.
    pop->SetActive(false);
    return pop;
}

// Closes whichever popup the presenter holds as current, not a given one, and does nothing when
// there is no presenter. It takes no arguments, so it can be passed to MakeButton as the click
// itself.
void ClosePopup() {
    if (PopupManager* p = PopupManager::instance.get()) p->closeCurrentPopup();
}

// MakeButton draws icon and caption one order above its face, so buttons with this look use orders
// 8 and 9, clear of the title and texts at 7.
const Look kPopButton{"Popup", 8};

void BuildPausePopup(Engine& e, GameObject* canvas, Main* main) {
    GameObject* pause = MakePopup(e, canvas, "Pause Popup", "PAUSED");
    // MakeButton takes the icon by pointer and reads it during the call without keeping it, so
    // these locals may end with the function.
    art::Icon play = art::Icon::Play, restart = art::Icon::Restart, home = art::Icon::Home;
    MakeButton(e, pause, "Resume Button", {0, 120, 0}, {340, 104}, Rgba(80, 200, 120), ClosePopup, kPopButton, &play, "Resume", 38);
    // The popup closes before the restart, so that closeCurrentPopup meets this popup and not one
    // that the new game might bring up. The click holds a plain Main pointer: Main has to live as
    // long as the button.
    MakeButton(e, pause, "Restart Button", {0, -10, 0}, {340, 104}, Rgba(70, 160, 250), [main] {
        ClosePopup();
        main->RestartGame();
    }, kPopButton, &restart, "Restart", 38);
    MakeButton(e, pause, "Home Button", {0, -140, 0}, {340, 104}, Rgba(250, 110, 90), [main] {
        ClosePopup();
        main->GotoMainMenu();
    }, kPopButton, &home, "Menu", 38);
    main->pausePop = pause;
}

// A daily game's result line, to copy and share, on a card of its own under the
// panel (the panel's middle holds the best and its ribbon).
void BuildDailyResult(Engine& e, GameObject* over, Main* main) {
    // An empty parent at the panel's centre: one SetActive shows or hides card, lines and copy
    // button together, while their positions still count from the panel.
    GameObject* dailyResult = MakeObject(e, over, "Daily Result", {0, 0, 0});
    // The card spans y from -296 to -396, which leaves 16 units below the panel's lower edge at
    // -280.
    Image* dailyCard = MakeImage(e, dailyResult, "Daily Card",
                                 art::RoundedRect(480, 100, 36, Rgba(58, 46, 120, 250), Rgba(255, 255, 255, 90), 4),
                                 {0, -346, 0}, {"Popup", 5});
    // The card lies outside the panel, so it has to stop presses on its own; otherwise a tap on it
    // would reach the Hidden Button.
    dailyCard->raycastTarget = true;
    // The 21 asked for here and the 19 of the streak line are both raised to 24 by MakeText, so
    // the two lines, 30 units apart, are drawn in one size.
    main->dailyResultText = MakeText(e, dailyResult, "Daily Line", "", {0, -332, 0}, 21, Color::White(), {"Popup", 7});
    MakeText(e, dailyResult, "Daily Streak", "", {0, -362, 0}, 19, kCaption, {"Popup", 7});
    // Placed at the panel's upper right, beside the score, not on the card; as a child of the
    // result it is still hidden with it.
    MakeButton(e, dailyResult, "Copy Result Button", {170, 196, 0}, {110, 56}, Rgba(80, 200, 120),
               [main] { main->OnCopyResultButton(); }, kPopButton, nullptr, "Copy", 26);
    // Off by default, so a game without a daily result shows no empty card; main->dailyResultGo is
    // the handle for turning it on.
    dailyResult->SetActive(false);
    main->dailyResultGo = dailyResult;
}

// Main must be set before any click or callback runs, as none of them checks it. The panel goes
// out twice, to Main and to popups, and both point at the same object.
void BuildGameOverPopup(Engine& e, GameObject* canvas, Main* main, Popups& popups) {
    GameObject* over = MakePopup(e, canvas, "Game Over Popup", "GAME OVER");
    MakeText(e, over, "Score Caption", "SCORE", {0, 200, 0}, 28, kCaption, {"Popup", 7});
    TextLabel* finalScore = MakeText(e, over, "Score", "0", {0, 140, 0}, 84, kGold, {"Popup", 7});
    finalScore->outline = Rgba(120, 60, 0, 200);
    TextLabel* overBest = MakeText(e, over, "Best Score", "BEST 0", {0, 72, 0}, 30, kCaption, {"Popup", 7});
    // The ribbon wears the celebration's gold and stars.
    Image* newBest = MakeImage(e, over, "New Best", art::RoundedRect(260, 54, 27, kGold, Rgba(255, 255, 255, 200), 3), {0, 18, 0},
                               {"Popup", 7});
    MakeText(e, newBest->gameObject(), "New Best Label", "New best!", {0, 0, 0}, 32, Rgba(110, 40, 0), {"Popup", 8});
    // The ribbon reaches 130 units to each side; a star 34 wide at 108 ends at 125, just inside
    // it.
    for (float x : {-108.0f, 108.0f})
        MakeImage(e, newBest->gameObject(), "New Best Star", art::IconSprite(art::Icon::Star, 34, Rgba(255, 250, 220)), {x, 0, 0},
                  {"Popup", 8});
    // GameOverBest gets this object below as newBestGo; it starts hidden so that the ribbon isn't
    // seen before a best is established.
    newBest->gameObject()->SetActive(false);
    auto* best = over->AddComponent<GameOverBest>();
    // These are callbacks and not values because the popup is built before the game is played:
    // each reads Main at the moment it is called.
    best->finalScore = [main] { return main->score; };
    best->bestAtStart = [main] { return main->bestScore; };
    best->storedBest = [main] {
        // An empty key means there is no stored best to look up; 0 is returned without asking
        // Prefs.
        std::string key = main->BestScoreKey();
        return key.empty() ? 0 : Prefs().GetInt(key);
    };
    best->assisted = [main] { return main->assisted; };
    best->bestText = overBest;
    best->newBestGo = newBest->gameObject();
    art::Icon restart = art::Icon::Restart, home = art::Icon::Home;
    MakeButton(e, over, "Restart Button", {0, -80, 0}, {340, 104}, Rgba(70, 160, 250), [main] {
        ClosePopup();
        main->RestartGame();
    }, kPopButton, &restart, "Play Again", 36);
    // Unlike the other buttons, this one is also handed out through popups, so the scene can reach
    // it later.
    popups.gameOverHome = MakeButton(e, over, "Home Button", {0, -200, 0}, {340, 104}, Rgba(250, 110, 90), [main] {
        ClosePopup();
        main->GotoMainMenu();
    }, kPopButton, &home, "Menu", 38);
    BuildDailyResult(e, over, main);
    main->gameOverPop = over;
    popups.gameOver = over;
}

// The end of a watched game: its score, or that it did not play as kept.
void BuildWatchPopup(Engine& e, GameObject* canvas, Main* main) {
    // Score and message start empty, as neither is known when the scene is built.
    GameObject* watchEnd = MakePopup(e, canvas, "Watch Popup", "REPLAY");
    MakeText(e, watchEnd, "Watch Caption", "SCORE", {0, 200, 0}, 28, kCaption, {"Popup", 7});
    MakeText(e, watchEnd, "Watch Score", "", {0, 140, 0}, 72, kGold, {"Popup", 7})->outline = Rgba(120, 60, 0, 200);
    MakeText(e, watchEnd, "Watch Message", "", {0, 50, 0}, 26, Color::White(), {"Popup", 7});
    art::Icon home = art::Icon::Home;
    // Main decides the whole way out here: unlike the other Menu buttons, the click doesn't close
    // the popup first.
    MakeButton(e, watchEnd, "Watch Home Button", {0, -140, 0}, {340, 104}, Rgba(250, 110, 90),
               [main] { main->OnLeaveWatchButton(); }, kPopButton, &home, "Menu", 38);
    main->watchResultPop = watchEnd;
}

// Ctrl+Q asks first, as on the title.
GameObject* BuildQuitPopup(Engine& e, GameObject* canvas, Main* main) {
    GameObject* quit = MakePopup(e, canvas, "Quit Popup", kQuitHeading);
    MakeText(e, quit, "Quit Caption", kQuitCaption, {0, 120, 0}, 30, Color::White(), {"Popup", 7});
    art::Icon leave = art::Icon::Close, play = art::Icon::Play;
    // The game is saved before the flag is raised, so the state is already stored when the engine
    // notices quitRequested. The popup is left open, since the program is about to end.
    MakeButton(e, quit, "Quit Button", {0, -10, 0}, {340, 104}, Rgba(250, 110, 90), [main] {
        main->saveCurrentState();
        main->gameObject()->engine()->quitRequested = true;
    }, kPopButton, &leave, "Quit", 38);
    MakeButton(e, quit, "Cancel Button", {0, -140, 0}, {340, 104}, Rgba(80, 200, 120), ClosePopup, kPopButton, &play, "Stay", 38);
    return quit;
}

// Ctrl+N and F2 while a game runs: a new game of this mode, by the pause popup's
// restart, once the player says so.
GameObject* BuildNewGamePopup(Engine& e, GameObject* canvas, Main* main) {
    GameObject* newGame = MakePopup(e, canvas, "New Game Popup", "NEW GAME?");
    MakeText(e, newGame, "New Game Caption", "This game ends here", {0, 120, 0}, 36, Color::White(), {"Popup", 7});
    art::Icon restart = art::Icon::Restart, play = art::Icon::Play;
    // Same steps as the pause popup's restart; keep the two in line if restarting ever needs more.
    MakeButton(e, newGame, "New Game Button", {0, -10, 0}, {340, 104}, Rgba(70, 160, 250), [main] {
        ClosePopup();
        main->RestartGame();
    }, kPopButton, &restart, "New game", 38);
    // The caption starts at x = -71 beside the icon, which leaves about 241 units to the button's
    // edge; hence 34 here and not 38 for the longer words.
    MakeButton(e, newGame, "Keep Playing Button", {0, -140, 0}, {340, 104}, Rgba(80, 200, 120), ClosePopup, kPopButton,
               &play, "Keep playing", 34);
    return newGame;
}

}  // namespace

// Results leave by two ways: the pause and watch popups only through Main's fields, quit and new
// game only through the returned struct, and game over through both. A new popup needs one of
// these, or nothing can show it.
Popups BuildPopups(Engine& e, GameObject* canvas, Main* main) {
    // The presenter is made first, but ClosePopup looks it up at click time, so the popups below
    // don't depend on this order.
    MakePopupPresenter(e, canvas, [main] { main->OnHiddenButton(); });
    Popups popups;
    BuildPausePopup(e, canvas, main);
    BuildGameOverPopup(e, canvas, main, popups);
    BuildWatchPopup(e, canvas, main);
    popups.quit = BuildQuitPopup(e, canvas, main);
    popups.newGame = BuildNewGamePopup(e, canvas, main);
    return popups;
}

}  // namespace tf::scenes::game_parts
