// The audio service and the persistent store as game code reaches them: the
// engine's, or, when a program or test installed none, a silent audio service and
// an in-memory store, so game code never meets a missing service.
#pragma once
#include "platform/audio/audio_service.h"
#include "platform/sdk/games_service.h"
#include "platform/store/store.h"

namespace tf {
AudioService& Audio();
Store& Prefs();
GamesService& Games();
}  // namespace tf
