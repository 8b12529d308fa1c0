// The other-games configuration: which lines make a store button and which are
// refused, and which addresses may ever reach the system's URL handler.
#include <gtest/gtest.h>

#include "frontend/store_links.h"

namespace tf::test {
namespace {

TEST(StoreLinks, OnlyPlainHttpsAddressesAreAccepted) {
    struct Case {
        const char* address;
        bool safe;
    };
    const Case cases[] = {
        {"https://play.google.com/store/apps/details?id=org.tilefall.game", true},
        {"https://f-droid.org/packages/org.tilefall.game/", true},
        {"http://play.google.com/store", false},          // not encrypted
        {"file:///etc/passwd", false},                    // a local file
        {"javascript:alert(1)", false},
        {"market://details?id=org.tilefall.game", false},  // a scheme a program claims
        {"https://", false},                              // no host
        {"https:///etc", false},
        {"https://example.org/a b", false},               // a space splits arguments
        {"https://example.org/\"x", false},
        {"https://example.org/`id`", false},
        {"https://example.org/\x01", false},
        {"HTTPS://PLAY.GOOGLE.COM/", false},               // the scheme is written as we write it
    };
    for (const Case& c : cases) EXPECT_EQ(IsSafeStoreAddress(c.address), c.safe) << c.address;
    EXPECT_FALSE(IsSafeStoreAddress("https://a.org/" + std::string(600, 'x'))) << "too long";
}

TEST(StoreLinks, LinesMakeButtonsInOrderAndBadLinesAreReportedByNumber) {
    StoreLinks links = ParseStoreLinks(
        "# comment\n"
        "\n"
        "android | A Button | A | https://a.example/1\n"
        "ios|I Button|I|https://i.example/\r\n"
        "android | B Button | B | https://b.example/2\n"
        "windows | W Button | W | https://w.example/\n"
        "android | C Button | https://c.example/\n"
        "android |  | Empty | https://e.example/\n"
        "android | D Button | D | file:///tmp/x\n"
        "android | E Button | E | https://e.example/ | extra\n");
    ASSERT_EQ(links.android.size(), 2u);
    EXPECT_EQ(links.android[0].name, "A Button");
    EXPECT_EQ(links.android[0].caption, "A");
    EXPECT_EQ(links.android[0].address, "https://a.example/1");
    EXPECT_EQ(links.android[1].name, "B Button");
    ASSERT_EQ(links.ios.size(), 1u);
    EXPECT_EQ(links.ios[0].address, "https://i.example/");
    ASSERT_EQ(links.problems.size(), 5u);
    const char* lines[] = {"line 6:", "line 7:", "line 8:", "line 9:", "line 10:"};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(links.problems[i].rfind(lines[i], 0), 0u) << links.problems[i];
}

}  // namespace
}  // namespace tf::test
