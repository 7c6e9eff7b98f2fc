/*
 * Measures the engine clips instead of listening to them: how loud they are, which frequency
 * dominates and how smoothly a loop closes. The three tests walk one table that pairs a clip set
 * with the function giving its voice, and the voice supplies the firing rate that the idle peak is
 * judged against. Only the idle test goes through a WAV on disk, so it also covers writing and
 * reading; the others measure the clips as GameSounds returns them.
 */
#include "content/GameSounds.h"
#include "content/SoundSynthesis.h"
#include "platform/audio/AudioClip.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace SoundSynthesis;

namespace {

struct Kind
{
    // Both the prefix of the clip names, as in "ATV/idle", and the start of the WAV's file name.
    const char* set;
    const EngineVoice& (*voice)();
};

// The engines a player must tell apart.
const Kind distinct[] = {{"DieselTruck", dieselTruck},
                         {"GasTruck", gasTruckV8},
                         {"ATV", atvSingle},
                         {"TwoStrokeBike", twoStrokeBike},
                         {"TrackedDiesel", trackedDiesel}};

float rmsOf(const std::vector<float>& s)
{
    // Summed in double, as a float total would drop small squares once it had grown over many
    // samples.
    double sum = 0;
    for (float v : s)
        sum += static_cast<double>(v) * v;
    // No samples gives 0/0, a NaN, which fails any greater-than check.
    return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

// Three seconds of an engine idling, the way the game plays its idle clip, written out as a WAV and read back: set
// MUDROCK_SOUND_DIR to keep the files and listen to them.
std::vector<float> idleThroughAWav(const Kind& kind, const std::string& folder)
{
    const auto clip = GameSounds::clip(std::string(kind.set) + "/idle");
    // ASSERT_TRUE cannot be used in a function that returns a value; the empty result stops the
    // caller at its length check instead.
    EXPECT_TRUE(clip) << kind.set;
    if (!clip)
        return {};
    std::vector<float> looped;
    // Whole copies are appended, so the seams are measured too and the length can overshoot: a
    // two-second clip gives four seconds.
    while (looped.size() < 3u * SampleRate)
        looped.insert(looped.end(), clip->data().begin(), clip->data().end());
    const engine::AudioClip threeSeconds("idle", 1, SampleRate, looped);
    const std::string path = folder + "/" + kind.set + "-idle.wav";
    const std::vector<uint8_t> bytes = threeSeconds.toWav();
    // The temporary stream closes at the end of this statement, so the file is complete before
    // loadWav opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const auto back = engine::AudioClip::loadWav(path);
    EXPECT_TRUE(back) << path;
    return back ? back->data() : std::vector<float>{};
}

TEST(EngineSoundsTest, EachEngineKindIdlesOnAHarmonicOfItsOwnFiringRate)
{
    TempFolder temp("engine-sounds");
    // The folder must already exist, because ofstream creates no directories.
    const char* keep = std::getenv("MUDROCK_SOUND_DIR");
    const std::string folder = keep ? keep : temp.path().string();
    std::vector<float> dominant;
    for (const Kind& kind : distinct) {
        const std::vector<float> samples = idleThroughAWav(kind, folder);
        ASSERT_GE(samples.size(), 3u * SampleRate) << kind.set;
        const float peak = dominantFrequency(samples, 20.0f, 2000.0f);
        const EngineVoice& v = kind.voice();
        const float firing = v.firingFrequency(v.realRpm(800.0f));
        // With firing at 40 Hz, a peak at 121 Hz rounds to harmonic 3 and lies 1 Hz from 120,
        // within tolerance. A peak below half the firing rate rounds to 0 and fails.
        const float harmonic = std::round(peak / firing);
        EXPECT_GE(harmonic, 1.0f) << kind.set;
        EXPECT_NEAR(peak, harmonic * firing, 1.5f) << kind.set << " peaks at " << peak << " Hz, firing " << firing;
        EXPECT_GT(rmsOf(samples), 0.05f) << kind.set << " is audible";
        // Stays in step with the table, since a failed ASSERT leaves the test rather than skipping
        // a kind.
        dominant.push_back(peak);
    }
    // Any two kinds are at least a tone and a half apart where they are loudest.
    for (size_t a = 0; a < dominant.size(); ++a)
        for (size_t b = a + 1; b < dominant.size(); ++b)
            EXPECT_GT(std::max(dominant[a], dominant[b]) / std::min(dominant[a], dominant[b]), 1.15f)
                << distinct[a].set << " " << dominant[a] << " Hz and " << distinct[b].set << " " << dominant[b]
                << " Hz";
}

TEST(EngineSoundsTest, RecordingsRiseWithEngineSpeedAndPullHarderOnTheThrottle)
{
    for (const Kind& kind : distinct) {
        const std::string set = kind.set;
        const auto idle = GameSounds::clip(set + "/idle");
        const auto lowOn = GameSounds::clip(set + "/lowOn");
        const auto lowOff = GameSounds::clip(set + "/lowOff");
        const auto highOn = GameSounds::clip(set + "/highOn");
        ASSERT_TRUE(idle && lowOn && lowOff && highOn) << set;
        EXPECT_GT(rmsOf(lowOn->data()), rmsOf(lowOff->data()) * 1.3f) << set << ": on the throttle is louder";
        EXPECT_GT(dominantFrequency(highOn->data(), 20.0f, 1000.0f), dominantFrequency(idle->data(), 20.0f, 1000.0f))
            << set;
    }
}

TEST(EngineSoundsTest, EngineLoopsJoinWithoutAStep)
{
    // A loop's last sample leads into its first as any two neighbours do.
    for (const Kind& kind : distinct)
        for (const char* layer : {"/idle", "/medOn", "/maxRPM"}) {
            const auto clip = GameSounds::clip(std::string(kind.set) + layer);
            ASSERT_TRUE(clip);
            const std::vector<float>& d = clip->data();
            float largest = 0.0f;
            for (size_t i = 1; i < d.size(); ++i)
                largest = std::max(largest, std::fabs(d[i] - d[i - 1]));
            // The limit is the clip's own steepest step: if that is 0.08, ends of 0.02 and -0.05
            // pass, while 0.02 and -0.10 fail.
            EXPECT_LE(std::fabs(d.front() - d.back()), largest) << kind.set << layer;
        }
}

} // namespace
