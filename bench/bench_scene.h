// The benchmarks' game scene: the tests' fixture, its own lay-in finished and its
// diagnostics kept quiet.
#pragma once
#include "game_fixture.h"
#include "platform/core/log.h"

namespace tf::bench {

// A board whose bottom two rows hold a 20-block group over a checkerboard.
inline std::vector<std::string> TwentyGroupBoard() {
    std::vector<std::string> rows;
    for (int r = 0; r < 8; ++r) rows.push_back(r % 2 ? "0101010101" : "1010101010");
    rows.push_back("4444444444");
    rows.push_back("4444444444");
    return rows;
}

struct Scene : test::GameFixture {
    explicit Scene(GameMode mode) : GameFixture(mode) {
        log::SetEnabled(false);
        for (int i = 0; i < 600 && (i < 2 || main->_onProcessing); ++i) Frames(1);
    }
    // The board of TwentyGroupBoard, with moves enough to pop its group.
    void LayTwentyGroupBoard() {
        main->remainMoves = 40;
        SetBoard(TwentyGroupBoard());
    }
    // Selects and starts popping the 20-block group: its effects run over the next ~3 s.
    void PopTwentyGroup() {
        main->OnClick(0, 0);
        main->OnClick(0, 0);
    }
};

}  // namespace tf::bench
