// The service locator: the audio service, the persistent store, the records store
// and the games service as game code reaches them, the current engine's. A missing one stops the program with a
// message on standard error (every program and test runs in the host).
#pragma once
#include "platform/audio/audio_service.h"
#include "platform/sdk/games_service.h"
#include "platform/store/store.h"

namespace tf {
AudioService& Audio();
Store& Prefs();
// Statistics and daily records, kept apart from the save: the engine's records store.
Store& Records();
GamesService& Games();
}  // namespace tf
