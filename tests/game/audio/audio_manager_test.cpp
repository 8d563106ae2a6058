// What the player hears from the audio manager: the shipped sound table and
// music through the real mixer, rendered frame by frame and measured.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_system.h"
#include "game/audio/audio_manager.h"
#include "game/core/event_runner.h"
#include "game/scenes/game_config.h"
#include "tests/engine/audio/signal.h"
#include "tests/game/game_test_support.h"

namespace {

using namespace SignalTest;
using Corvanta::Managers::Audio::AudioID;
using Corvanta::Managers::Events::EventRunner;
using GameTest::EventTypes;

constexpr int kFramesPerStep = 800;  // 48 kHz at 60 frames a second

class Listening : public GameTest::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        config_ = Socketfall::GameConfig::Load(SOCKETFALL_BUILD_DATA);
        config_.DecodeSounds();
        soundTable = config_.sounds;
    }

    Engine::Audio::AudioSystem& System() { return *app->FindSystem<Engine::Audio::AudioSystem>(); }

    /// Steps `frames` frames, rendering the mixer after each one, and returns the output.
    std::vector<float> Listen(int frames) {
        std::vector<float> out;
        for (int i = 0; i < frames; ++i) ListenOneFrame(out);
        return out;
    }
    void ListenOneFrame(std::vector<float>& out) {
        Step();
        const size_t at = out.size();
        out.resize(at + 2 * kFramesPerStep);
        System().RenderNow(out.data() + at, kFramesPerStep);
    }
    /// Power of the left channel from 1 kHz up to 8 kHz.
    static double HighBand(const std::vector<float>& out) {
        return BandPower(Channel(out, 0), 1000.0, 8000.0);
    }

    Corvanta::Managers::Audio::AudioData& Entry(AudioID id) {
        return soundTable.audioData[static_cast<size_t>(id)];
    }

    Socketfall::GameConfig config_;
};

TEST_F(Listening, TheMusicMuffledAt100HzIsAtLeast30DbQuieterAbove1kHzThanOpenAt5000Hz) {
    Boot();  // the music starts muffled
    Listen(60);
    const double muffled = HighBand(Listen(120));
    Audio().SetMusicLowpass(5000.0f);
    Listen(30);
    const double open = HighBand(Listen(120));
    ASSERT_GT(open, 0.0);
    EXPECT_LE(10.0 * std::log10(muffled / open), -30.0);
}

TEST_F(Listening, SoundVolumeAt0DbPlaysTheClipAtItsOwnLevelAndAtMinus80IsSilent) {
    Boot();
    Audio().SetMusicVolume(-80.0f);
    Listen(10);
    const auto& put = Entry(AudioID::Put);
    // The table's volume acts twice: on the source and as the one-shot's scale.
    const double expected = Db(Rms(put.clip->ToFloat()) * put.volume * put.volume);
    const size_t clipFrames = put.clip->Frames();

    Audio().PlayAudio(AudioID::Put);
    const auto on = Listen(20);
    EXPECT_NEAR(Db(Rms(Channel(on, 0, 0, clipFrames))), expected, 1.0);

    Audio().SetSoundVolume(-80.0f);
    Listen(10);
    Audio().PlayAudio(AudioID::Put);
    const auto off = Listen(20);
    EXPECT_LT(Db(Rms(Channel(off, 0))), -80.0);
}

TEST_F(Listening, QuickReplaysOfARampingSoundRiseByItsStepsAndStopAtMaxPitch) {
    // The shipped Put entry's ramp, heard on a pure 440 Hz tone so its pitch can be read off.
    auto& put = Entry(AudioID::Put);
    auto tone = std::make_shared<Engine::Audio::AudioClip>();
    for (int i = 0; i < 4320; ++i)  // 90 ms: each play ends before the next
        tone->samples.push_back(0.5f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * i / 48000.0)));
    put.clip = tone;
    ASSERT_TRUE(put.picthIncreaseMode);
    Boot();
    Audio().SetMusicVolume(-80.0f);
    Listen(40);  // a rest longer than MIN_TIME

    std::vector<float> out;
    std::vector<size_t> starts;
    for (int play = 0; play < 6; ++play) {
        Audio().PlayAudio(AudioID::Put);
        starts.push_back(out.size() / 2);
        for (int f = 0; f < 6; ++f) ListenOneFrame(out);  // 0.1 s apart
    }
    float expected = 0.0f;
    for (int play = 0; play < 6; ++play) {
        expected =
            put.minPitch + (put.maxPitch - put.minPitch) * std::fmin(1.0f, play * put.pitchIncrementValue);
        const double hz = ToneFrequency(Channel(out, 0, starts[play], starts[play] + 4000));
        EXPECT_NEAR(hz / 440.0, expected, 0.005) << "play " << play + 1 << ": " << hz << " Hz";
        EXPECT_LE(hz / 440.0, put.maxPitch + 0.005);
    }
    EXPECT_EQ(expected, put.maxPitch);

    // After a rest of 0.5 s or more the ramp starts again at minPitch.
    Listen(31);
    Audio().PlayAudio(AudioID::Put);
    const auto again = Listen(6);
    EXPECT_NEAR(ToneFrequency(Channel(again, 0, 0, 4000)) / 440.0, put.minPitch, 0.005);
}

TEST_F(Listening, TheLevelStartFadeOfTheCutOffCompletesInOneRealSecondWhileTheGameIsPaused) {
    Boot();
    Listen(30);
    const double before = HighBand(Listen(60));
    app->Time().timeScale = 0.0f;
    EventRunner::LevelStart();
    Listen(30);
    const float halfway = Audio().Parameter("MusicLowpass");
    EXPECT_GT(halfway, 100.0f);
    EXPECT_LT(halfway, 5000.0f);
    Listen(32);
    EXPECT_EQ(Audio().Parameter("MusicLowpass"), 5000.0f);
    const double after = HighBand(Listen(60));
    EXPECT_GE(10.0 * std::log10(after / before), 30.0);
}

TEST_F(Listening, EveryEffectAtOnceOverTheMusicNeverClips) {
    Boot();
    Audio().SetMusicLowpass(5000.0f);
    Listen(10);
    for (int round = 0; round < 4; ++round)
        for (int id = 0; id < Corvanta::Managers::Audio::kAudioIDCount; ++id)
            if (!Entry(static_cast<AudioID>(id)).isMusic) Audio().PlayAudio(static_cast<AudioID>(id));
    const auto out = Listen(120);
    EXPECT_LE(Peak(out), 1.0);
    EXPECT_GT(Peak(out), 0.5);
}

TEST_F(Listening, SwitchingMusicOffInTheSettingsFadesItToSilenceInHalfASecondAndBackOn) {
    Boot();
    Audio().SetMusicLowpass(5000.0f);
    const double playing = Db(Rms(Channel(Listen(30), 0)));
    EXPECT_GT(playing, -40.0);
    settingsManager.SetMusic(false);
    const auto fading = Listen(15);
    const double firstHalf = Db(Rms(Channel(fading, 0)));
    EXPECT_LT(firstHalf, playing);
    EXPECT_GT(firstHalf, -80.0) << "a fade, not a cut";
    Listen(17);
    EXPECT_LT(Db(Rms(Channel(Listen(30), 0))), -80.0);
    settingsManager.SetMusic(true);
    Listen(32);
    EXPECT_NEAR(Db(Rms(Channel(Listen(30), 0))), playing, 6.0);
}

// ---- the bus events that move the filter ----

TEST_F(Listening, RestartThenResumeInOneCallDuringPlayLeavesTheFilterOpen) {
    Boot();
    EventRunner::LevelStart();
    Step(65);
    ASSERT_EQ(Audio().Parameter("MusicLowpass"), 5000.0f);
    Bus().InvokeEvent(EventTypes::OnRestartClick, nullptr);
    Bus().InvokeEvent(EventTypes::OnResume, nullptr);
    for (int i = 0; i < 65; ++i) {
        Step();
        ASSERT_NEAR(Audio().Parameter("MusicLowpass"), 5000.0f, 0.01f) << "frame " << i;
    }
}

TEST_F(Listening, PauseAndResumeBeforeTheFirstLevelStartLeaveTheFilterAlone) {
    Boot();
    Bus().InvokeEvent(EventTypes::OnPause, nullptr);
    Bus().InvokeEvent(EventTypes::OnResume, nullptr);
    EXPECT_FALSE(Audio().musicLowpassTween.IsActive());
    Step(65);
    EXPECT_EQ(Audio().Parameter("MusicLowpass"), 100.0f);
}

TEST_F(Listening, PauseMuffledAndResumeOpensWhileALevelIsInPlayButNotAfterItsEnd) {
    Boot();
    EventRunner::LevelStart();
    Step(65);
    Bus().InvokeEvent(EventTypes::OnPause, nullptr);
    Step(65);
    EXPECT_EQ(Audio().Parameter("MusicLowpass"), 100.0f);
    Bus().InvokeEvent(EventTypes::OnResume, nullptr);
    Step(65);
    EXPECT_EQ(Audio().Parameter("MusicLowpass"), 5000.0f);
    EventRunner::LevelSuccess();
    Step(65);
    EXPECT_EQ(Audio().Parameter("MusicLowpass"), 100.0f);
}

TEST_F(Listening, AFadeStartedDuringAnotherContinuesFromTheValueReached) {
    Boot();
    Audio().SetMusicLowpass(5000.0f, 1.0f);
    Step(30);
    const float reached = Audio().Parameter("MusicLowpass");
    Audio().SetMusicLowpass(100.0f, 1.0f);
    Step();
    const float next = Audio().Parameter("MusicLowpass");
    EXPECT_LT(next, reached);
    EXPECT_GT(next, reached - 400.0f);
}

TEST_F(Listening, TheStoredSwitchesSetTheGroupsAtStartAndTheMusicLoopsOnItsGroup) {
    store->SetInt("MusicState", 0);
    Boot();
    EXPECT_EQ(Audio().Parameter("SoundVolume"), 0.0f);
    EXPECT_EQ(Audio().Parameter("MusicVolume"), -80.0f);
    EXPECT_EQ(Audio().Parameter("MusicLowpass"), 100.0f);
    Listen(2);
    auto* music = Entry(AudioID::Music).source.Get();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(music->OutputGroup(), "music");
    EXPECT_LT(Db(Rms(Channel(Listen(30), 0))), -80.0);  // music off: silent
}

TEST_F(Listening, ATableShortOfAnEntryPerSoundStopsTheStartNamingWhatIsMissing) {
    soundTable.audioData.resize(3);
    try {
        Boot();
        FAIL() << "expected the start to fail";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("sound table holds 3 entries"), std::string::npos) << e.what();
    }
}

}  // namespace

// The web page decodes the sounds without the music and hands the music over once
// it has arrived: silent until then, then heard at once, looping.
TEST_F(Listening, TheMusicLeftOutAtStartIsSilentUntilAttachedThenPlaysAndLoops) {
    Socketfall::GameConfig late = Socketfall::GameConfig::Load(SOCKETFALL_BUILD_DATA);
    late.DecodeSounds(true);
    EXPECT_EQ(late.sounds.audioData[static_cast<size_t>(AudioID::Music)].clip, nullptr) << "decoded at start";
    EXPECT_NE(late.sounds.audioData[static_cast<size_t>(AudioID::Put)].clip, nullptr);
    soundTable = late.sounds;
    Boot();
    Audio().SetMusicLowpass(5000.0f);
    Audio().SetSoundVolume(-80.0f);
    EXPECT_EQ(Rms(Listen(60)), 0.0) << "music without a clip";
    Audio().AttachMusic(config_.sounds.audioData[static_cast<size_t>(AudioID::Music)].clip);
    EXPECT_GT(Rms(Listen(60)), 0.001) << "the attached music is not heard";
    auto* source = Entry(AudioID::Music).source.Get();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->loop);
    EXPECT_EQ(source->clip, config_.sounds.audioData[static_cast<size_t>(AudioID::Music)].clip);
}
