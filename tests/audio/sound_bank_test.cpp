// Sound bank: every sound the game names exists with the right bus, loop flag and rough length,
// is audible, stays under its headroom, loops without a click, and comes out the same every build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>

#include "assets/sounds/sound_bank.h"

namespace tf {
namespace {

// One row of the table below, and the parameter of each BankSound test. Both length bounds are
// inclusive.
struct Expected {
    const char* name;
    const char* bus;
    bool loop;
    double minSeconds, maxSeconds;
};
// GoogleTest finds this by argument lookup, so it has to sit in the same namespace as Expected;
// without it a failing parameter would print as raw bytes.
void PrintTo(const Expected& e, std::ostream* os) { *os << e.name; }

// What the game code asks for; lengths are the design targets with generous slack.
const Expected kBank[] = {
    {"Bubble click", "SFX", false, 0.02, 0.08},      {"Bubble pop", "SFX", false, 0.08, 0.2},
    {"Bubble hit ground", "SFX", false, 0.1, 0.25},  {"tick_tock", "SFX", true, 0.9, 1.1},
    {"Good audio", "SFX", false, 0.4, 0.9},          {"Clear audio", "SFX", false, 0.7, 1.4},
    {"fanfare win", "SFX", false, 1.5, 2.6},         {"casual lose", "SFX", false, 1.1, 2.0},
    {"stageclear_1", "SFX", false, 0.7, 1.4},        {"pass_2", "SFX", false, 0.25, 0.6},
    {"gamestart", "SFX", false, 0.5, 1.1},           {"casual title loop", "Bgm", true, 8, 16.5},
    {"casual menu loop", "Bgm", true, 8, 16.5},      {"bgm", "Bgm", true, 8, 16.5},
};

// Returns a pointer into the bank's own storage, or null for an unknown name, so callers assert
// before they dereference. Of two sounds with one name it sees only the first; the count in
// HoldsExactlyTheGamesSoundsOnce catches that.
const SoundData* Find(const char* name) {
    const auto& bank = GameSounds();
    auto it = std::find_if(bank.begin(), bank.end(), [&](const SoundData& s) { return s.name == name; });
    return it == bank.end() ? nullptr : &*it;
}

class BankSound : public ::testing::TestWithParam<Expected> {};

TEST_P(BankSound, MatchesWhatTheGameExpects) {
    const Expected& e = GetParam();
    const SoundData* s = Find(e.name);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->bus, e.bus);
    EXPECT_EQ(s->loop, e.loop);
    // An ASSERT, since the rate is the divisor on the next line. Length is samples over rate,
    // which takes the data as mono: 4000 samples at 8000 Hz last 0.5 s.
    ASSERT_GE(s->sampleRate, 8000);
    const double seconds = double(s->samples.size()) / s->sampleRate;
    EXPECT_GE(seconds, e.minSeconds);
    EXPECT_LE(seconds, e.maxSeconds);
}

TEST_P(BankSound, IsAudibleWithinItsHeadroom) {
    const SoundData* s = Find(GetParam().name);
    ASSERT_NE(s, nullptr);
    // An empty sound would divide by zero in the mean below.
    ASSERT_FALSE(s->samples.empty());
    int peak = 0;
    double energy = 0;
    for (std::int16_t v : s->samples) {
        // Widened to int first, so that -32768 has a positive counterpart.
        peak = std::max(peak, std::abs(int(v)));
        energy += double(v) * v;
    }
    // Dividing by 32768 maps 16-bit full scale to 1, the scale the ceilings use.
    const double rms = std::sqrt(energy / double(s->samples.size())) / 32768.0;
    // Music sits well below effects so it can play under them at gain 1.
    const double ceiling = s->bus == "Bgm" ? 0.36 : 0.81;
    EXPECT_LE(peak / 32768.0, ceiling);
    // With the ceiling this makes a band: music must peak between 0.18 and 0.36, effects between
    // 0.405 and 0.81.
    EXPECT_GE(peak / 32768.0, ceiling / 2) << "far quieter than its siblings";
    // The peak alone would accept one spike in silence; the mean level does not.
    EXPECT_GT(rms, 0.005);
}

TEST_P(BankSound, LoopsWrapWithoutAClickAndOneShotsEndQuiet) {
    const SoundData* s = Find(GetParam().name);
    ASSERT_NE(s, nullptr);
    ASSERT_GT(s->samples.size(), 2u);
    int largestStep = 0;
    for (std::size_t i = 1; i < s->samples.size(); ++i)
        largestStep = std::max(largestStep, std::abs(s->samples[i] - s->samples[i - 1]));
    if (s->loop) {
        // The jump from last sample to first is held to the largest step the sound already makes
        // inside itself, so the limit adapts to each sound: a bright loop may wrap with a bigger
        // step than a soft one.
        EXPECT_LE(std::abs(s->samples.front() - s->samples.back()), largestStep);
    } else {
        // 400 of 32768 is about 1.2 % of full scale.
        EXPECT_LT(std::abs(int(s->samples.back())), 400) << "a one-shot that stops loud ends in a click";
    }
}

// Test names may hold only letters, digits and underscores, so "Bubble click" becomes
// Bubble_click. Two table names that differ only in punctuation would collide.
INSTANTIATE_TEST_SUITE_P(Bank, BankSound, ::testing::ValuesIn(kBank), [](const auto& info) {
    std::string n = info.param.name;
    // The cast matters: isalnum is undefined for a negative char.
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

TEST(SoundBank, HoldsExactlyTheGamesSoundsOnce) {
    const auto& bank = GameSounds();
    // Equal sizes plus one match per row leave no room for a sound the table doesn't list.
    EXPECT_EQ(bank.size(), std::size(kBank));
    for (const Expected& e : kBank)
        EXPECT_EQ(std::count_if(bank.begin(), bank.end(), [&](const SoundData& s) { return s.name == e.name; }), 1)
            << e.name;
}

TEST(SoundBank, IsBuiltOnceAndIdenticallyEveryTime) {
    // Compares addresses, not contents: both calls must return the same object.
    EXPECT_EQ(&GameSounds(), &GameSounds());
    const auto fresh = BuildGameSounds();
    ASSERT_EQ(fresh.size(), GameSounds().size());
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        EXPECT_EQ(fresh[i].name, GameSounds()[i].name);
        // EXPECT_TRUE over == keeps a failure from printing the sample arrays.
        EXPECT_TRUE(fresh[i].samples == GameSounds()[i].samples) << fresh[i].name;
    }
}

TEST(SoundBank, OneSoundOnDemandIsTheSoundOfTheWholeBank) {
    // The list names each sound with the bus and loop flag its synthesis gives it,
    // and a sound synthesized alone carries the very samples of the bank.
    const auto& list = GameSoundList();
    ASSERT_EQ(list.size(), GameSounds().size());
    // Pairs the two by index, so the list must also keep the bank's order.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const SoundData& whole = GameSounds()[i];
        EXPECT_EQ(list[i].name, whole.name);
        EXPECT_EQ(list[i].bus, whole.bus) << whole.name;
        EXPECT_EQ(list[i].loop, whole.loop) << whole.name;
        const SoundData* alone = GameSound(whole.name);
        ASSERT_NE(alone, nullptr) << whole.name;
        // Same pointer on the second request, so the first result was kept.
        EXPECT_EQ(alone, GameSound(whole.name)) << "synthesized twice: " << whole.name;
        EXPECT_TRUE(alone->samples == whole.samples) << whole.name;
        EXPECT_EQ(alone->sampleRate, whole.sampleRate) << whole.name;
    }
    EXPECT_EQ(GameSound("no such sound"), nullptr);
}

}  // namespace
}  // namespace tf
