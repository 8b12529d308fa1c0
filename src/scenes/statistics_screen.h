// The statistics screen of the title: one mode's figures at a time under four
// tabs, and the daily board's streak. Built with the title, filled afresh from the
// records store each time it opens.
#pragma once
#include "platform/engine.h"

namespace tf::scenes {

// Returns the action that opens the screen.
std::function<void()> BuildStatisticsScreen(Engine& e);

}  // namespace tf::scenes
