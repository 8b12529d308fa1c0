// The service locator: the services as game code reaches them, the current engine's. A missing one is
// the program's mistake (every program runs in a host that installs them all),
// so it stops the program loudly instead of quietly standing in for it.
#include "platform/service_locator.h"

#include <cstdio>
#include <cstdlib>

#include "platform/engine.h"

namespace tf {
namespace {

[[noreturn]] void Missing(const char* what) {
    std::fprintf(stderr, "tilefall: no %s installed in the engine (run the game in its host)\n", what);
    std::abort();
}

Services& Installed() {
    if (!Engine::HasCurrent()) Missing("engine, so no service is");
    return Engine::Current().services;
}

}  // namespace

AudioService& Audio() {
    if (AudioService* a = Installed().audio) return *a;
    Missing("audio service");
}

Store& Prefs() {
    if (Store* s = Installed().store) return *s;
    Missing("store");
}

Store& Records() {
    if (Store* s = Installed().records) return *s;
    Missing("records store");
}

GamesService& Games() {
    if (GamesService* g = Installed().games) return *g;
    Missing("games service");
}

}  // namespace tf
