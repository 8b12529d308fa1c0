// Audio service behaviour: what the loopback mix sounds like, silent-mode bookkeeping, device
// fallback, volumes and persistence, and the trace lines scenario runs depend on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "assets/sounds/sound_bank.h"
#include "audio_test_support.h"
#include "platform/audio/audio_service.h"
#include "platform/audio/audio_service_detail.h"

namespace tf {
namespace {

using testing::kSilence;
using testing::MakeLoopback;
using testing::Peak;
using testing::Rms;
using testing::TraceRecorder;

// OpenAL Soft reads its driver list once, at first use; this runs before any test touches it so a
// direct run of the binary behaves like the ctest run (which also sets it).
const bool kNullDriver = [] { return ::setenv("ALSOFT_DRIVERS", "null", 0) == 0; }();

// Exercises the audio service in three set-ups: loopback, where a test pulls the mix and measures
// it; silent, where only the bookkeeping can be observed; and device, on the null driver or under
// a name that cannot be opened. In the first two, time moves by rendering or by calling Update
// rather than by the clock, so a sound's end can be predicted. Recorded trace lines show warnings,
// starts and stops, and a second service built on the same settings file plays the part of a
// restart. Rendering kRate frames stands for one second.
constexpr int kRate = 44100;

std::unique_ptr<AudioService> MakeSilent(std::filesystem::path settings = {}) {
    return CreateAudioService({AudioOptions::Output::Silent, std::move(settings), GameSounds});
}

// Takes one sample as one frame, so 22050 samples at 44100 Hz give 0.5 s. An unknown name marks
// the test as failed but lets it run on with 0.
double SecondsOf(std::string_view name) {
    for (const SoundData& s : GameSounds())
        if (s.name == name) return double(s.samples.size()) / s.sampleRate;
    ADD_FAILURE() << "no sound " << name;
    return 0;
}

// Seconds from the start of the render to the last audible frame.
double AudibleSeconds(const std::vector<float>& mix) {
    // Testing before the decrement keeps the unsigned index from wrapping and copes with an empty
    // mix. The mix is interleaved stereo, so index 88200 is frame 44100, or 1.0 s.
    for (std::size_t i = mix.size(); i-- > 0;)
        if (std::abs(mix[i]) > 1e-3f) return double(i / 2) / kRate;
    return 0;
}

// Gives each test a directory named after the process and the test, so tests running side by side
// do not share files.
class ScratchDir : public ::testing::Test {
protected:
    void SetUp() override {
        // Also true when the variable was set beforehand, since setenv without overwriting still
        // returns 0.
        ASSERT_TRUE(kNullDriver);
        dir_ = std::filesystem::temp_directory_path() /
               ("tf_audio_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears whatever a run that died before TearDown left under the same name.
        std::filesystem::remove_all(dir_);
        // A parameterised test's name contains a slash, so the path may be two levels deep and
        // needs the call that creates parents.
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST(AudioLoopback, OneShotIsHeardThenFallsSilentAndIsReclaimed) {
    TF_REQUIRE_LOOPBACK();
    auto audio = MakeLoopback();
    EXPECT_LT(Peak(audio->RenderForTest(1024)), kSilence) << "nothing playing yet";
    const SoundHandle h = audio->Play("Bubble pop");
    EXPECT_TRUE(audio->IsPlaying(h));
    EXPECT_GT(Peak(audio->RenderForTest(2048)), 0.05f);
    audio->RenderForTest(int(SecondsOf("Bubble pop") * kRate));  // well past its end
    EXPECT_LT(Peak(audio->RenderForTest(4096)), kSilence);
    EXPECT_FALSE(audio->IsPlaying(h));
    // The handle must still read as finished once Update has had its chance to reclaim the sound.
    audio->Update();
    EXPECT_FALSE(audio->IsPlaying(h));
}

TEST(AudioLoopback, PitchFactorScalesHowLongASoundLasts) {
    TF_REQUIRE_LOOPBACK();
    auto audio = MakeLoopback();
    auto measure = [&](float pitch) {
        audio->Play("Bubble pop", 1.0f, pitch);
        // One second has to outlast the slowest case: at pitch 0.5 the clip takes twice its
        // length, so it must be no longer than about half a second.
        double s = AudibleSeconds(audio->RenderForTest(kRate));
        audio->Update();
        return s;
    };
    const double base = measure(1.0f);
    EXPECT_NEAR(base, SecondsOf("Bubble pop"), 0.02);
    for (float pitch : {2.0f, 0.5f, 1.2f}) {
        SCOPED_TRACE(pitch);
        // The tolerance is a tenth of the expected ratio: pitch 2 allows 0.5 give or take 0.05,
        // pitch 0.5 allows 2 give or take 0.2.
        EXPECT_NEAR(measure(pitch) / base, 1.0 / pitch, 0.1 / pitch);
    }
}

TEST(AudioLoopback, LoopKeepsPlayingUntilStopped) {
    TF_REQUIRE_LOOPBACK();
    auto audio = MakeLoopback();
    const SoundHandle h = audio->Play("tick_tock");
    for (int second = 0; second < 3; ++second) {  // every 1 s cycle holds a tick and a tock
        SCOPED_TRACE(second);
        EXPECT_GT(Peak(audio->RenderForTest(kRate)), 0.05f);
        audio->Update();
        EXPECT_TRUE(audio->IsPlaying(h));
    }
    // Stopping must show in IsPlaying at once, with no Update in between.
    audio->Stop(h);
    EXPECT_FALSE(audio->IsPlaying(h));
    EXPECT_LT(Peak(audio->RenderForTest(kRate)), kSilence);
}

TEST(AudioLoopback, StopLoopsSilencesMusicAndTickingButLetsOneShotsFinish) {
    TF_REQUIRE_LOOPBACK();
    auto audio = MakeLoopback();
    const SoundHandle music = audio->Play("casual menu loop");
    const SoundHandle tick = audio->Play("tick_tock");
    const SoundHandle fanfare = audio->Play("fanfare win");
    // Gets all three sounds under way before the loops are cut.
    audio->RenderForTest(kRate / 10);
    audio->StopLoops();
    EXPECT_FALSE(audio->IsPlaying(music));
    EXPECT_FALSE(audio->IsPlaying(tick));
    EXPECT_TRUE(audio->IsPlaying(fanfare));
    EXPECT_GT(Peak(audio->RenderForTest(kRate / 4)), 0.05f) << "the fanfare is still heard";
    // The fanfare would mask a loop left running, so it has to go before silence is measured.
    audio->Stop(fanfare);
    EXPECT_LT(Peak(audio->RenderForTest(kRate / 4)), kSilence) << "nothing of the loops is left";
}

// One row silences a single control, plays one sound and says whether it is heard. Each control
// has at least one sound it must mute and one it must spare, so muting everything would not pass.
struct BusCase {
    const char* what;
    const char* bus;      // bus set to 0, or nullptr to zero the music volume instead
    const char* sound;
    bool audible;
};
// GoogleTest finds this by argument-dependent lookup and prints the case by name in place of its
// raw bytes.
void PrintTo(const BusCase& c, std::ostream* os) { *os << c.what; }

class BusMute : public ::testing::TestWithParam<BusCase> {};

TEST_P(BusMute, MutesOnlyItsOwnSounds) {
    TF_REQUIRE_LOOPBACK();
    const BusCase& c = GetParam();
    auto audio = MakeLoopback();
    if (c.bus) audio->SetBusVolume(c.bus, 0.0f);
    else audio->SetMusicVolume(0.0f);
    audio->Play(c.sound);
    const float peak = Peak(audio->RenderForTest(kRate / 2));
    if (c.audible) EXPECT_GT(peak, 0.01f);
    else EXPECT_LT(peak, kSilence);
}

// The last argument turns the what field into the end of the test's name, so it must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BusMute,
                         ::testing::Values(BusCase{"SfxMutesEffect", "SFX", "Bubble pop", false},
                                           BusCase{"SfxMutesLoopEffect", "SFX", "tick_tock", false},
                                           BusCase{"SfxSparesMusic", "SFX", "bgm", true},
                                           BusCase{"BgmMutesMusic", "Bgm", "casual title loop", false},
                                           BusCase{"BgmSparesEffect", "Bgm", "fanfare win", true},
                                           BusCase{"MusicVolumeMutesMusic", nullptr, "casual menu loop", false},
                                           BusCase{"MusicVolumeSparesEffect", nullptr, "Good audio", true}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(AudioLoopback, BusVolumeChangeReachesSoundsAlreadyPlaying) {
    TF_REQUIRE_LOOPBACK();
    auto audio = MakeLoopback();
    audio->Play("tick_tock");
    audio->Play("bgm");
    audio->RenderForTest(1024);
    audio->SetBusVolume("SFX", 0.0f);
    audio->SetBusVolume("Bgm", 0.0f);
    audio->RenderForTest(1024);  // let the gain ramp settle
    EXPECT_LT(Peak(audio->RenderForTest(kRate)), kSilence);
    // The ticking must come back without a new Play, so a muted loop keeps running. Bgm stays at
    // 0, which leaves tick_tock as the only source of this peak.
    audio->SetBusVolume("SFX", 1.0f);
    EXPECT_GT(Peak(audio->RenderForTest(kRate)), 0.05f);
}

struct GainCase {
    float volume, bgm, music, listener;
    float expected;  // heard level relative to everything at 1
};
void PrintTo(const GainCase& c, std::ostream* os) {
    *os << "volume " << c.volume << " Bgm " << c.bgm << " music " << c.music << " listener " << c.listener;
}

class MusicGain : public ::testing::TestWithParam<GainCase> {};

TEST_P(MusicGain, IsVolumeTimesBgmTimesMusicClampedToOne) {
    TF_REQUIRE_LOOPBACK();
    const GainCase& c = GetParam();
    auto audio = MakeLoopback();
    // Counted in floats, two to a frame: 4096 floats drop the first 2048 of the 10240 frames
    // rendered and leave 8192 to measure.
    constexpr std::size_t kSkip = 2 * 2048;  // past the start-of-play ramp
    auto level = [&](float volume) {
        const SoundHandle h = audio->Play("casual menu loop", volume);
        const double rms = Rms(audio->RenderForTest(2048 + 8192), kSkip);
        audio->Stop(h);
        return rms;
    };
    // Has to be measured before the controls change. Dividing by it cancels the clip's own
    // loudness, as both runs play the same stretch from the start.
    const double reference = level(1.0f);
    // Guards the division below, where a nearly silent reference would make the ratio meaningless.
    ASSERT_GT(reference, 0.005);
    audio->SetBusVolume("Bgm", c.bgm);
    audio->SetMusicVolume(c.music);
    audio->SetListenerVolume(c.listener);
    EXPECT_NEAR(level(c.volume) / reference, c.expected, 0.02);
}

// The rows pin down where the clamp sits. Volume 4 with music 0.1 must give 0.4, so the product is
// clamped; clamping the volume first would give 0.1. Bgm 4 with listener 3 still gives 1, so the
// listener cannot lift the level past full, and a negative volume gives 0.
INSTANTIATE_TEST_SUITE_P(Cases, MusicGain,
                         ::testing::Values(GainCase{0.5f, 1, 1, 1, 0.5f}, GainCase{1, 0.5f, 0.5f, 1, 0.25f},
                                           GainCase{0.5f, 0.8f, 0.5f, 1, 0.2f}, GainCase{4, 1, 0.1f, 1, 0.4f},
                                           GainCase{2, 2, 1, 1, 1.0f}, GainCase{1, 1, 0, 1, 0.0f},
                                           GainCase{1, 1, 1, 0.5f, 0.5f}, GainCase{1, 4, 1, 3, 1.0f},
                                           GainCase{-1, 1, 1, 1, 0.0f}));

TEST(AudioLoopback, ManyShortSoundsInARowAllPlay) {
    TF_REQUIRE_LOOPBACK();
    auto audio = MakeLoopback();
    // More than OpenAL Soft's default source pool: only works if finished sources are recycled.
    for (int i = 0; i < 400; ++i) {
        const SoundHandle h = audio->Play("Bubble click");
        ASSERT_TRUE(audio->IsPlaying(h)) << "sound " << i;
        // Converting to int drops a part frame, and the extra 64 frames carry the mix past the
        // click's end so that Update finds it finished.
        audio->RenderForTest(int(SecondsOf("Bubble click") * kRate) + 64);
        audio->Update();
    }
}

TEST(AudioSilent, OneShotLastsItsLengthInFramesScaledByPitch) {
    auto audio = MakeSilent();
    auto framesPlaying = [&](float pitch) {
        const SoundHandle h = audio->Play("Clear audio", 1.0f, pitch);
        int frames = 0;
        // The cap stops a sound that never ends from hanging the test; 1000 updates are over 16 s.
        while (audio->IsPlaying(h) && frames < 1000) {
            audio->Update();
            ++frames;
        }
        return frames;
    };
    const double seconds = SecondsOf("Clear audio");
    // Silent mode counts an Update as a sixtieth of a second: a 0.5 s clip would last 30 updates,
    // or 15 at pitch 2. One either way allows for rounding.
    EXPECT_NEAR(framesPlaying(1.0f), seconds * 60, 1.0);
    EXPECT_NEAR(framesPlaying(2.0f), seconds * 30, 1.0);
}

TEST(AudioSilent, LoopPlaysUntilStopped) {
    auto audio = MakeSilent();
    const SoundHandle loop = audio->Play("casual title loop");
    // About 83 s at 60 updates a second.
    for (int i = 0; i < 5000; ++i) audio->Update();
    EXPECT_TRUE(audio->IsPlaying(loop));
    audio->Stop(loop);
    EXPECT_FALSE(audio->IsPlaying(loop));
    // Silent mode has no mix to hand out, so a render comes back empty instead of full of zeros.
    EXPECT_TRUE(audio->RenderForTest(256).empty());
}

TEST(AudioHandles, StartAtOneAndAreNeverReused) {
    TraceRecorder rec;
    auto audio = MakeSilent();
    SoundHandle last = 0;
    // Unknown names are mixed in because they must use up a handle too: the five calls return 1 to
    // 5.
    for (const char* name : {"Bubble pop", "no such sound", "Bubble pop", "bgm", "no such sound"}) {
        const SoundHandle h = audio->Play(name);
        EXPECT_EQ(h, last + 1) << name;
        audio->Stop(h);
        last = h;
    }
    // Handle 2 went to the first unknown name. No Play returns 0, as the count starts at 1.
    EXPECT_FALSE(audio->IsPlaying(2)) << "unknown sounds read as not playing";
    EXPECT_FALSE(audio->IsPlaying(0));
}

TEST(AudioDevice, UnopenableDeviceFallsBackToSilentWithOneWarning) {
    TraceRecorder rec;
    // This entry point takes a device name, which lets the test force the opening to fail.
    auto audio = audio::CreateAudioServiceOnDevice({AudioOptions::Output::Device, {}, GameSounds}, "no such output device");
    EXPECT_TRUE(rec.Of("warn").empty()) << "the device is tried after the first frame, not before it";
    audio->Update();
    ASSERT_EQ(rec.Of("warn"), std::vector<std::string>{trace::Quote("no audio device; running silently")});
    const SoundHandle h = audio->Play("Bubble hit ground");
    EXPECT_TRUE(audio->IsPlaying(h));
    // After the fallback a sound ends by counted updates, as in silent mode, so 60 calls give it
    // one second to finish.
    for (int i = 0; i < 60; ++i) audio->Update();
    EXPECT_FALSE(audio->IsPlaying(h));
    // Volumes must still be stored and read back with no device behind them.
    audio->SetBusVolume("SFX", 0.3f);
    EXPECT_FLOAT_EQ(audio->GetBusVolume("SFX"), 0.3f);
}

TEST(AudioDevice, NullBackendOpensAsARealDevice) {
    // A value set outside the process is not overwritten at start-up, so the test confirms it
    // before relying on the null driver.
    ASSERT_STREQ(std::getenv("ALSOFT_DRIVERS"), "null");
    TraceRecorder rec;
    auto audio = CreateAudioService({AudioOptions::Output::Device, {}, GameSounds});
    EXPECT_TRUE(rec.Of("warn").empty());
    const SoundHandle h = audio->Play("casual menu loop");
    EXPECT_TRUE(audio->IsPlaying(h));
    EXPECT_TRUE(audio->RenderForTest(256).empty()) << "only loopback renders for tests";
    audio->Stop(h);
    EXPECT_FALSE(audio->IsPlaying(h));
}

TEST(AudioDevice, MusicStartedBeforeTheDeviceOpensPlaysOnIt) {
    TraceRecorder rec;
    auto audio = CreateAudioService({AudioOptions::Output::Device, {}, LazyGameSounds()});
    // Both sounds start before the first Update, when no device is open. The loop's handle must
    // stay valid across the opening, while the one-shot's must read as finished.
    const SoundHandle music = audio->Play("casual menu loop");
    const SoundHandle click = audio->Play("Bubble click");
    EXPECT_TRUE(audio->IsPlaying(music));
    audio->Update();  // the end of the first frame: the device opens
    EXPECT_TRUE(rec.Of("warn").empty());
    EXPECT_TRUE(audio->IsPlaying(music)) << "the scene's music was lost when the device opened";
    EXPECT_FALSE(audio->IsPlaying(click)) << "a click from before the device is not replayed late";
    audio->Stop(music);
    EXPECT_FALSE(audio->IsPlaying(music));
}

TEST(AudioTrace, PlayAndStopLines) {
    TraceRecorder rec;
    auto audio = MakeSilent();
    const SoundHandle pop = audio->Play("Bubble pop", 0.5f, 1.1f);
    // An unknown name still gets a handle and a trace line; the quotes inside it check the
    // escaping.
    const SoundHandle odd = audio->Play("Odd \"name\"", 2.0f, 0.75f);
    const SoundHandle loop = audio->Play("tick_tock");
    audio->Stop(loop);
    audio->Stop(loop);   // already stopped
    audio->Stop(odd);    // never played
    audio->Stop(0);
    audio->Stop(12345);  // never issued
    // One second of silent time lets the pop end, so the Stop after it finds nothing to stop.
    for (int i = 0; i < 60; ++i) audio->Update();
    audio->Stop(pop);    // finished
    // Numbers are traced in short form: 2.0f appears as 2 and 1.1f as 1.1.
    const std::vector<std::string> sounds{
        "\"Bubble pop\" volume=0.5 pitch=1.1 handle=" + std::to_string(pop),
        "\"Odd \\\"name\\\"\" volume=2 pitch=0.75 handle=" + std::to_string(odd),
        "\"tick_tock\" volume=1 pitch=1 handle=" + std::to_string(loop)};
    EXPECT_EQ(rec.Of("sound"), sounds);
    // Six calls to Stop leave one line, because just the first met a sound that was still playing.
    EXPECT_EQ(rec.Of("sound-stop"), std::vector<std::string>{"handle=" + std::to_string(loop)});
}

TEST(AudioTrace, StopTracesOnlySoundsStillHeard) {
    TF_REQUIRE_LOOPBACK();
    TraceRecorder rec;
    auto audio = MakeLoopback();
    const SoundHandle done = audio->Play("Bubble click");
    const SoundHandle live = audio->Play("Bubble hit ground");
    // Relies on the second clip lasting over 1024 frames longer than the click; the two assertions
    // below check that. Leaving Update out means Stop has to notice by itself that the click is
    // over.
    audio->RenderForTest(int(SecondsOf("Bubble click") * kRate) + 1024);  // click over, no Update yet
    ASSERT_FALSE(audio->IsPlaying(done));
    ASSERT_TRUE(audio->IsPlaying(live));
    audio->Stop(done);
    audio->Stop(live);
    EXPECT_EQ(rec.Of("sound-stop"), std::vector<std::string>{"handle=" + std::to_string(live)});
}

TEST(AudioTrace, UnknownNamesAndBusesWarnOncePerName) {
    TraceRecorder rec;
    auto audio = MakeSilent();
    audio->Play("nope");
    audio->Play("nope");
    audio->Play("also nope");
    EXPECT_EQ(audio->GetBusVolume("Voice"), 0.0f);
    EXPECT_EQ(audio->GetBusVolume("Voice"), 0.0f);
    audio->SetBusVolume("Voice", 0.5f);
    EXPECT_EQ(audio->GetBusVolume("SFX"), 1.0f) << "an unknown bus must not land on a real one";
    EXPECT_EQ(audio->GetBusVolume("Bgm"), 1.0f);
    // Six calls with unknown names give three warnings, one per distinct name; reading and setting
    // the same bus share one.
    EXPECT_EQ(rec.Of("warn"), (std::vector<std::string>{trace::Quote("unknown sound: nope"),
                                                        trace::Quote("unknown sound: also nope"),
                                                        trace::Quote("unknown audio bus: Voice")}));
    EXPECT_EQ(rec.Of("sound").size(), 3u) << "unknown names are still traced";
}

using AudioSettings = ScratchDir;

TEST_F(AudioSettings, PersistedVolumesSurviveARestartButPlainSetsDoNot) {
    // The nested directory does not exist yet, so the first save has to create it.
    const auto file = dir_ / "nested" / "audio.txt";
    {
        auto audio = MakeSilent(file);
        audio->PersistBusVolume("SFX", 0.25f);
        audio->PersistMusicVolume(0.5f);
        EXPECT_FLOAT_EQ(audio->GetBusVolume("SFX"), 0.25f) << "persisting also applies";
        // Neither plain set may reach the file: after the restart SFX is 0.25 rather than 0.9, and
        // Bgm is back at 1.
        audio->SetBusVolume("Bgm", 0.7f);
        audio->SetBusVolume("SFX", 0.9f);
    }
    // A leftover .tmp would mean that a save never moved its finished file into place.
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
    TraceRecorder rec;
    auto audio = MakeSilent(file);
    EXPECT_FLOAT_EQ(audio->GetBusVolume("SFX"), 0.25f);
    EXPECT_FLOAT_EQ(audio->GetBusVolume("Bgm"), 1.0f);
    EXPECT_FLOAT_EQ(audio->GetMusicVolume(), 0.5f);
    EXPECT_TRUE(rec.Of("warn").empty());
}

TEST_F(AudioSettings, PersistedMusicVolumeIsHeardAfterRestart) {
    TF_REQUIRE_LOOPBACK();
    const auto file = dir_ / "audio.txt";
    auto level = [](AudioService& audio) {
        audio.Play("casual title loop");
        return Rms(audio.RenderForTest(2048 + 8192), 2 * 2048);
    };
    // No settings file exists yet, so this level is the one at default volumes.
    const double full = level(*MakeLoopback(file));
    // The temporary service is destroyed at the end of this statement, so the next one knows the
    // volume from the file alone.
    MakeLoopback(file)->PersistMusicVolume(0.5f);
    EXPECT_NEAR(level(*MakeLoopback(file)) / full, 0.5, 0.02);
}

TEST_F(AudioSettings, UnwritableFileWarnsOnceAndKeepsTheVolume) {
    // The temporary stream closes at the semicolon, so the blocking file is on disk before the
    // service starts.
    std::ofstream(dir_ / "blocker") << "x";
    TraceRecorder rec;
    auto audio = MakeSilent(dir_ / "blocker" / "audio.txt");  // a file where a directory must be
    audio->PersistBusVolume("Bgm", 0.4f);
    audio->PersistMusicVolume(0.3f);
    EXPECT_FLOAT_EQ(audio->GetBusVolume("Bgm"), 0.4f);
    EXPECT_FLOAT_EQ(audio->GetMusicVolume(), 0.3f);
    // Both saves fail, yet the second adds no warning.
    EXPECT_EQ(rec.Of("warn").size(), 1u);
}

// contents is a std::string because one row holds a zero byte, which would cut a C string short.
struct CorruptCase {
    const char* what;
    std::string contents;
};
void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.what; }

// ScratchDir is already a GoogleTest fixture, so just the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CorruptSettings : public ScratchDir, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptSettings, GiveOneWarningAndDefaultsThenGetRepaired) {
    const auto file = dir_ / "audio.txt";
    std::ofstream(file, std::ios::binary) << GetParam().contents;
    {
        // The recorder has to exist before the service, since the warning comes while the file is
        // loaded.
        TraceRecorder rec;
        auto audio = MakeSilent(file);
        EXPECT_EQ(rec.Of("warn").size(), 1u);
        // One bad line discards the whole file: the UnknownKey row holds a valid SFX=0.5, yet SFX
        // must read 1.
        EXPECT_EQ(audio->GetBusVolume("SFX"), 1.0f);
        EXPECT_EQ(audio->GetBusVolume("Bgm"), 1.0f);
        EXPECT_EQ(audio->GetMusicVolume(), 1.0f);
        EXPECT_TRUE(audio->IsPlaying(audio->Play("Bubble pop")));
        // Saving one volume replaces the damaged file, so the next start loads without a warning.
        audio->PersistBusVolume("Bgm", 0.6f);
    }
    TraceRecorder rec;
    auto audio = MakeSilent(file);
    EXPECT_TRUE(rec.Of("warn").empty());
    EXPECT_FLOAT_EQ(audio->GetBusVolume("Bgm"), 0.6f);
    EXPECT_EQ(audio->GetBusVolume("SFX"), 1.0f);
}

// The Binary row passes a length because a string built from the pointer alone would end at the
// leading zero byte.
INSTANTIATE_TEST_SUITE_P(Cases, CorruptSettings,
                         ::testing::Values(CorruptCase{"Prose", "hello world\n"},
                                           CorruptCase{"NotANumber", "SFX=loud\n"},
                                           CorruptCase{"TrailingJunk", "SFX=0.5x\n"},
                                           CorruptCase{"Negative", "Bgm=-1\n"},
                                           CorruptCase{"NaN", "music=nan\n"},
                                           CorruptCase{"Infinite", "music=inf\n"},
                                           CorruptCase{"UnknownKey", "SFX=0.5\nvoice=1\n"},
                                           CorruptCase{"RepeatedKey", "SFX=0.5\nSFX=0.2\n"},
                                           CorruptCase{"NoValue", "SFX=\n"},
                                           CorruptCase{"Binary", std::string("\0\xff\x01SFX=1", 7)},
                                           CorruptCase{"Huge", std::string(100000, '1')}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(AudioSettings, DirectoryInPlaceOfTheFileWarnsAndUsesDefaults) {
    // Something exists at the path but cannot be read as a file, which must warn, unlike a file
    // that is merely missing.
    std::filesystem::create_directories(dir_ / "audio.txt");
    TraceRecorder rec;
    auto audio = MakeSilent(dir_ / "audio.txt");
    EXPECT_EQ(rec.Of("warn").size(), 1u);
    EXPECT_EQ(audio->GetMusicVolume(), 1.0f);
}

}  // namespace
}  // namespace tf
