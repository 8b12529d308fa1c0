// The daily result's Copy button says "Copied" only once the clipboard has taken
// the line: a page's clipboard answers frames later, and may refuse.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "platform/render/components.h"

namespace tf::test {
namespace {

struct CopyResult : ::testing::Test {
    GameFixture g{GameMode::OneStage};
    std::vector<std::string> copied;
    std::function<void(bool)> answer;

    void SetUp() override {
        g.engine.clipboardSetter = [this](const std::string& text, std::function<void(bool)> done) {
            copied.push_back(text);
            answer = std::move(done);
        };
        g.Frames(1);
        g.main->dailyGame = true;
        g.main->dailyDate = CivilDate{2026, 12, 31};
    }
    std::string Caption() {
        GameObject* label = g.main->dailyResultGo ? g.main->dailyResultGo->Find("Copy Result Button/Label") : nullptr;
        auto* text = label ? label->GetComponent<TextLabel>() : nullptr;
        return text ? text->text() : "(no label)";
    }
};

TEST_F(CopyResult, TheCaptionWaitsForTheClipboardAndTellsWhetherItTookTheLine) {
    struct Case {
        bool taken;
        const char* caption;
    };
    std::string before = Caption();
    for (const Case c : {Case{false, "Not copied"}, Case{true, "Copied"}}) {
        copied.clear();
        g.main->OnCopyResultButton();
        ASSERT_EQ(copied.size(), 1u);
        EXPECT_EQ(copied[0].rfind("Daily 2026-12-31: ", 0), 0u) << copied[0];
        g.Frames(3);
        EXPECT_EQ(Caption(), before) << "before the clipboard answered";
        answer(c.taken);
        EXPECT_EQ(Caption(), c.caption);
        before = Caption();
    }
}

TEST_F(CopyResult, AnAnswerAfterTheSceneIsGoneTouchesNothing) {
    g.main->OnCopyResultButton();
    ASSERT_TRUE(answer);
    g.engine.LoadSceneNow(0);
    answer(true);  // the game scene and its Main are gone (the sanitizer build would see a stale write)
    g.Frames(2);
    EXPECT_EQ(g.engine.FindObjectOfType<Main>(), nullptr);
    EXPECT_EQ(g.engine.Find("Copy Result Button"), nullptr);
}

}  // namespace
}  // namespace tf::test
