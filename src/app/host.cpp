// The host: the services it is handed, then the engine, then the game installed in it.
#include "app/host.h"

#include <chrono>

namespace tf {

Host::Host(GameServices services, double clockStepSeconds) : services_(std::move(services)) {
    InstallGame(engine_, services_);
    if (clockStepSeconds > 0 && services_.online && services_.online->manualClock()) {
        ManualWallClock* clock = services_.online->manualClock();
        auto step = std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double>(clockStepSeconds));
        std::function<void()> installed = engine_.onFrameEnd;
        engine_.onFrameEnd = [installed, clock, step] {
            if (installed) installed();
            clock->Advance(step);
        };
    }
}

void Host::ReplaceStore(std::unique_ptr<Store> store) {
    services_.store = std::move(store);
    engine_.services.store = services_.store.get();
}

Host::~Host() = default;  // members go in reverse: the engine first, then the services

}  // namespace tf
