// The title's About popup: the game's version, a line on it, its credits, and the
// third-party parts it ships with their licences (the list of the notices file
// installed with the game, compiled in from that same file).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace tf::scenes {

struct ShippedPart {
    std::string name, where, licence;
};
// The notices file's list of parts, in its order.
std::vector<ShippedPart> ShippedParts();
// Where the full notices are: the installed file, or the file beside the web page.
std::string NoticesLocation();

// Fills `panel` (a popup panel with its heading) with the About text and a Close
// button that calls `close`.
void FillAboutPopup(Engine& e, GameObject* panel, float height, std::function<void()> close);

}  // namespace tf::scenes
