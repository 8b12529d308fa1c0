// ParticleSortOrder: particle renderers onto the "Foreground" layer.
#include "effects/particle_sort_order.h"

#include "platform/core/log.h"
#include "platform/render/components.h"

namespace tf {

void ParticleSortOrder::Start() {
    for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) {
        log::Info("Changing sortingLayerName of " + ps->gameObject()->name() + " to Foreground");
        ps->sortingLayer = "Foreground";
    }
}

}  // namespace tf
