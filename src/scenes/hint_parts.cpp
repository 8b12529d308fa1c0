// The hint's objects in the game scene.
#include "scenes/hint_parts.h"

#include "game/hint.h"
#include "game/main.h"
#include "scenes/scene_kit.h"

namespace tf::scenes {

void BuildHintParts(Engine& e, GameObject* canvas, GameObject* gameOverPop, Main* main, Color face) {
    Hint* hint = main->gameObject()->AddComponent<Hint>();
    hint->main = main;
    // Left of the pause button, in the same quiet face as the corner buttons.
    Button* button = MakeButton(e, canvas, "Hint Button", {164, 528, 0}, {112, 68}, face,
                                [hint] { hint->Ask(); }, {"UI", 3}, nullptr, "Hint", 30);
    hint->button = button->gameObject();

    TextLabel* mark = MakeText(e, gameOverPop, "Assisted", "ASSISTED · a hint was used", {0, 16, 0}, 26,
                               Rgba(200, 210, 255), {"Popup", 7});
    mark->gameObject()->SetActive(false);
    main->assistedMark = mark->gameObject();
}

}  // namespace tf::scenes
