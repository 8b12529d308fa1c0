// The seeded random source: particle bursts replay under a seed and never shift
// the game's own draws.
#include <gtest/gtest.h>

#include "engine_test_util.h"
#include "platform/render/components.h"

namespace tf::test {
namespace {

// A burst played in an engine seeded with `seed`: its particles after one frame,
// and the game's next integer draws after it.
struct Burst {
    std::vector<float> looks;
    std::vector<int> gameDraws;
};
Burst PlayBurst(std::uint64_t seed, int bursts) {
    Engine e;
    e.random().Seed(seed);
    Burst out;
    for (int i = 0; i < bursts; ++i) {
        auto* ps = e.CreateObject("burst")->AddComponent<ParticleSystem>();
        ps->colorVariety = true;
        ps->palette = {Color::White(), Color{1, 0, 0, 1}, Color{0, 1, 0, 1}};
        RunFrames(e, 1);
        for (const auto& p : ps->particles()) {
            out.looks.insert(out.looks.end(), {p.position.x, p.position.y, p.size, p.lifetime, p.color.r});
        }
    }
    for (int i = 0; i < 20; ++i) out.gameDraws.push_back(e.random().Range(0, 1000));
    return out;
}

TEST(RandomSource, ParticleBurstsReplayUnderTheSeed) {
    Burst a = PlayBurst(5, 2), b = PlayBurst(5, 2), other = PlayBurst(6, 2);
    ASSERT_FALSE(a.looks.empty());
    EXPECT_EQ(a.looks, b.looks) << "the same seed draws the same bursts";
    EXPECT_NE(a.looks, other.looks) << "another seed, other bursts";
}

TEST(RandomSource, ParticlesNeverShiftTheGamesDraws) {
    EXPECT_EQ(PlayBurst(5, 0).gameDraws, PlayBurst(5, 3).gameDraws);
}

}  // namespace
}  // namespace tf::test
