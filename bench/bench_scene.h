// The benchmarks' game scene: the tests' fixture, its own lay-in finished and its
// diagnostics kept quiet.
#pragma once
#include "game_fixture.h"
#include "platform/core/log.h"

namespace tf::bench {

struct Scene : test::GameFixture {
    explicit Scene(GameMode mode) : GameFixture(mode) {
        log::SetEnabled(false);
        for (int i = 0; i < 600 && (i < 2 || main->_onProcessing); ++i) Frames(1);
    }
};

}  // namespace tf::bench
