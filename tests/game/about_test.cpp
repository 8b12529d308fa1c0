// The title's info button: its log line and the About popup, whose list of parts
// is the one of the notices file installed with the game.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "scenario_harness.h"
#include "scenes/about_popup.h"

namespace tf::test {
namespace {

// The dumps run after the click and half a second of wait but before the back key, because the
// labels have to be read while the popup is still open.
TEST(About, TheInfoButtonOpensTheAboutPopupWithEveryShippedPartAndTheBackKeyClosesIt) {
    std::string dumps = "dump object About Popup/Version\n";
    const std::vector<scenes::ShippedPart> parts = scenes::ShippedParts();
    // Labels are numbered from 1 while the vector counts from 0, so parts[0] is dumped as "Part 1"
    // and "Licence 1".
    for (std::size_t i = 1; i <= parts.size(); ++i)
        dumps += "dump object About Popup/Part " + std::to_string(i) + "\ndump object About Popup/Licence " +
                 std::to_string(i) + "\n";
    RunResult t = RunTrace("scene 0\nwait 1\nclick Info Button\nwait 0.5\n" + dumps + "key back\nwait 0.5\n");
    ASSERT_EQ(t.exitCode, 0) << t.errors;
    EXPECT_EQ(t.Count("log", "\"OnInfoButton\""), 1u);
    EXPECT_EQ(t.Count("popup-show", "\"About Popup\""), 1u);
    EXPECT_EQ(t.Count("popup-close", "\"About Popup\""), 1u);
    // The pattern has no closing quote after the version, so the label may carry more text behind
    // it.
    EXPECT_NE(t.First("object", "\"About Popup/Version\"").detail.find(std::string("text=\"Tilefall ") + TILEFALL_VERSION),
              std::string::npos);
    // These names must be in the list itself; a name that no entry matches leaves shown false and
    // fails below.
    const char* mustShip[] = {"SDL2", "SDL_ttf", "FreeType", "HarfBuzz", "OpenAL Soft", "libsodium", "Quicksand font",
                              "Emscripten"};
    for (const char* name : mustShip) {
        SCOPED_TRACE(name);
        bool shown = false;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (parts[i].name != name) continue;
            const std::string n = std::to_string(i + 1);
            // Here the closing quote is part of the pattern, so the label has to equal the whole
            // name or licence, not merely start with it.
            shown = t.First("object", "\"About Popup/Part " + n + "\"").detail.find("text=\"" + parts[i].name + "\"") !=
                        std::string::npos &&
                    t.First("object", "\"About Popup/Licence " + n + "\"").detail.find("text=\"" + parts[i].licence + "\"") !=
                        std::string::npos;
        }
        EXPECT_TRUE(shown);
    }
}

// Every part the popup names has a section of its own in the notices file, with
// its licence text after it.
TEST(About, EveryListedPartHasItsSectionInTheNoticesFile) {
    // The macro is a string literal that joins with the path, so the file is read from the source
    // tree whatever the working directory.
    std::ifstream in(TILEFALL_SOURCE_DIR "/data/third-party-notices.txt");
    ASSERT_TRUE(in) << "no notices file";
    std::stringstream text;
    text << in.rdbuf();
    const std::string notices = text.str();
    const std::vector<scenes::ShippedPart> parts = scenes::ShippedParts();
    // Without this, an empty list would skip the loop and pass.
    ASSERT_GE(parts.size(), 8u);
    for (const scenes::ShippedPart& p : parts) {
        SCOPED_TRACE(p.name);
        EXPECT_FALSE(p.where.empty());
        // The name must open a line right after one ending in "=", so a mention inside running
        // text does not count as a section.
        EXPECT_NE(notices.find("=\n" + p.name), std::string::npos) << "no section of its own";
    }
    // These phrases are searched in the whole file, not within one part's section.
    EXPECT_NE(notices.find("GNU LIBRARY GENERAL PUBLIC LICENSE"), std::string::npos);
    EXPECT_NE(notices.find("The goals of the Open Font License"), std::string::npos);
}

}  // namespace
}  // namespace tf::test
