// Where a house advert's call to action takes the player: on the title, the
// advertised mode becomes the chosen one (its mode button pressed); in the game
// scene a new game of that mode starts, through the screen fade as from the title.
#pragma once

namespace tf {
class Engine;
}

namespace tf::scenes {

// `mode` as the house adverts number them: 1 Classic, 2 Timed, 3 Moves, 4 One stage.
void GoToAdvertisedMode(Engine& e, int mode);

}  // namespace tf::scenes
