// The audio service, the persistent store and the games service as game code
// reaches them: the current engine's. A missing one stops the program with a
// message on standard error (every program and test runs in the host).
#pragma once
#include "platform/audio/audio_service.h"
#include "platform/sdk/games_service.h"
#include "platform/store/store.h"

namespace tf {
AudioService& Audio();
Store& Prefs();
GamesService& Games();
}  // namespace tf
