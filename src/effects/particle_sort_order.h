// ParticleSortOrder: puts the particle renderers of its object and all its
// children (inactive ones too) on the "Foreground" sorting layer when it starts.
#pragma once
#include "platform/core/behaviour.h"

namespace tf {

class ParticleSortOrder : public Cloneable<ParticleSortOrder, Behaviour> {
public:
    void Start() override;
};

}  // namespace tf
