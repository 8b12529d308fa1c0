// The games service's leaderboards and achievements as the game names them, for
// the local service's screens.
#pragma once
#include "platform/sdk/local_games_service.h"

namespace tf {
GamesCatalogue GameCatalogue();
}
