// The self-player taps through input: what covers a button takes its tap, as it
// would take a finger's.
#include <gtest/gtest.h>

#include "app/auto_player.h"
#include "game_fixture.h"
#include "scenario_harness.h"
#include "trace_log.h"

namespace tf::test {
namespace {

TEST(AutoPlayer, ItsTapsMeetWhatCoversTheButton) {
    for (bool covered : {false, true}) {
        SCOPED_TRACE(covered ? "covered" : "open");
        GameFixture f(GameMode::OneStage);
        // One yellow pair at the top ends the board with its pop.
        std::vector<std::string> rows = CheckerRows();
        rows[0] = "44" + rows[0].substr(2);
        f.SetBoard(rows);
        Recorder rec(f.engine);
        AutoPlayer* player = EnableAutoPlay(f.engine);
        // A blocker over the whole screen, above every popup, once the game is over.
        GameObject* cover = f.engine.CreateObject("Cover");
        auto* image = cover->AddComponent<Image>();
        image->sortingLayer = "Top";
        image->raycastTarget = true;
        image->SetSize({4000, 4000});
        cover->SetActive(false);
        for (int i = 0; i < 60 * 30 && rec.Count("log", "\"Restart game\"") == 0; ++i) {
            if (covered && f.main->_gameOver) cover->SetActive(true);
            f.Frames(1);
        }
        EXPECT_GE(rec.Count("sound", "\"Bubble pop\""), 2u) << "the pair was popped by taps on its cells";
        EXPECT_EQ(rec.Count("popup-show", "\"Game Over Popup\""), 1u);
        if (covered) {
            EXPECT_EQ(rec.Count("log", "\"Restart game\""), 0u) << "the cover took the tap";
            EXPECT_EQ(rec.Count("click", "\"Restart Button\""), 0u);
        } else {
            EXPECT_EQ(rec.Count("click", "\"Restart Button\""), 1u);
            EXPECT_EQ(player->gamesStarted, 1);
        }
    }
}

}  // namespace
}  // namespace tf::test
