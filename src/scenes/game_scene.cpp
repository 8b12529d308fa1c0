// The game scene: its parts in the order the scene holds them (game_scene_parts.h),
// the controller between the parts it is wired to and the parts that call it.
#include "scenes/game_scene.h"

#include "frontend/fading.h"
#include "frontend/play_options.h"
#include "frontend/save_notice.h"
#include "game/main.h"
#include "scenes/game_scene_parts.h"
#include "scenes/hint_parts.h"

namespace tf::scenes {

void BuildGameScene(Engine& e) {
    using namespace game_parts;
    const bool shapes = PlayOptions::shapesOnBlocks();
    const bool calm = PlayOptions::reducedMotion();

    const Backdrop backdrop = BuildBackdrop(e);
    GameObject* canvas = backdrop.canvas;
    const ScoreLine line = BuildScoreLine(e, canvas, Main::gameMode);
    const Panels panels = BuildPanels(e, canvas);

    GameObject* mainGo = MakeObject(e, nullptr, "Main", {0, 0, 0});
    auto* fading = mainGo->AddComponent<Fading>();
    fading->fadeOutTexture = art::Solid(Rgba(8, 6, 24));
    Main* main = mainGo->AddComponent<Main>();
    main->boardSurface = backdrop.boardSurface;

    const Controls controls = BuildControls(e, canvas, main);
    const Popups popups = BuildPopups(e, canvas, main);
    BuildKeyboard(e, canvas, main, controls, popups);
    BuildTemplates(e, main, shapes, calm);
    BuildSelectionMarker(canvas, main, line, calm);
    WireToController(main, backdrop, line, panels);
    CreateSaveNotice(e, canvas, -490);
    BuildHintParts(e, canvas, popups.gameOver, main, kBoxFill);
}

void RegisterScenes(Engine& engine) {
    engine.RegisterScene(kTitleScene, BuildTitleScene);
    engine.RegisterScene(kGameScene, BuildGameScene);
}

}  // namespace tf::scenes
