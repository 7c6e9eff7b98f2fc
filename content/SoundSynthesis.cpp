/*
 * Computes the game's sounds as single-channel float samples: engine, turbo, skid and water loops,
 * one-shot hits and clicks, jingles and music. Loops are made seamless by fitting whole periods
 * into their length, wrapping tails round the end and running filters twice; one-shots simply stop
 * at the end of the clip. Engine sounds start from a voice, a description of firing angles,
 * resonances and noise amounts, which is rendered firing by firing for a given speed and load.
 * Random parts draw from a seeded generator, so the order of the draws is part of the result. A
 * clip ends with a loudness or peak adjustment, and a frequency scan can find the strongest pitch
 * in the result.
 */
#include "content/SoundSynthesis.h"

#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace SoundSynthesis {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
constexpr float TwoPi = 2.0f * Pi;
constexpr float Sr = static_cast<float>(SampleRate);

// Noise that differs from sound to sound but never from run to run.
class Noise
{
public:
    // Each call moves the generator on, so an added, removed or reordered draw changes all the
    // noise after it for the same seed. Functions take this class by reference for that reason: a
    // copy would replay the same numbers.
    explicit Noise(uint32_t seed) : random_(static_cast<int>(seed)) {}
    float white() { return random_.value() * 2.0f - 1.0f; }
    float unit() { return random_.value(); }

private:
    engine::Random random_;
};

// Adds v at position i of a loop, wrapping round its end.
void addWrapped(std::vector<float>& out, long i, float v)
{
    // C++ keeps the sign of the dividend in a remainder, hence the second step: in a loop of 10, i
    // = -3 gives -3, then 7, and i = 12 gives 2. The buffer must not be empty, as its size is the
    // divisor.
    const long n = static_cast<long>(out.size());
    out[static_cast<size_t>(((i % n) + n) % n)] += v;
}

// A two-pole resonant band-pass (the cookbook's constant-peak form).
struct BandPass
{
    // The coefficient for the previous input is zero in this form, so it is left out. The second
    // line is the filter's memory of two inputs and two outputs, silent at first.
    float b0 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    BandPass(float centreHz, float q)
    {
        // The gain is 1 at the centre whatever the q; a higher q only narrows the band. The centre
        // has to lie above zero and below half the sample rate.
        const float w = TwoPi * centreHz / Sr;
        const float alpha = std::sin(w) / (2.0f * q);
        const float a0 = 1.0f + alpha;
        b0 = alpha / a0;
        b2 = -alpha / a0;
        a1 = -2.0f * std::cos(w) / a0;
        a2 = (1.0f - alpha) / a0;
    }
    float operator()(float x)
    {
        // The shifts run oldest first; storing the new value before moving the old one on would
        // lose a sample of history.
        const float y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

struct LowPass
{
    // A one-pole smoother: each sample moves y towards the input by the fraction k, which is near
    // 0 for a low cutoff and nears 1 for a high one.
    float k = 0, y = 0;
    explicit LowPass(float cutoffHz) : k(1.0f - std::exp(-TwoPi * cutoffHz / Sr)) {}
    float operator()(float x) { return y += k * (x - y); }
};

// Runs a filter over a loop twice and keeps the second pass, so its state at the start is what the end leaves and
// the loop joins without a step.
template <class Filter> std::vector<float> filterLoop(const std::vector<float>& in, Filter filter)
{
    // The output of this pass is thrown away; only the state it leaves matters. The filter comes
    // in by value, so each call starts from a fresh one and the caller's copy is untouched.
    for (float x : in)
        filter(x);
    std::vector<float> out(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        out[i] = filter(in[i]);
    return out;
}

std::vector<float> whiteLoop(int samples, Noise& noise)
{
    std::vector<float> w(static_cast<size_t>(samples));
    for (float& s : w)
        s = noise.white();
    return w;
}

void removeMean(std::vector<float>& s)
{
    if (s.empty())
        return;
    // Summed in double, since adding a hundred thousand small floats to a growing total would lose
    // their low bits.
    double sum = 0;
    for (float v : s)
        sum += v;
    const float mean = static_cast<float>(sum / static_cast<double>(s.size()));
    for (float& v : s)
        v -= mean;
}

float rms(const std::vector<float>& s)
{
    double sum = 0;
    for (float v : s)
        sum += static_cast<double>(v) * v;
    // An empty clip counts as silent, which also avoids dividing by zero.
    return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

// Brings a clip to the loudness given, rounding off peaks softly instead of clipping them.
void level(std::vector<float>& s, float targetRms)
{
    // Silence is left as it is, as no gain could bring it to the target.
    const float r = rms(s);
    if (r <= 0.0f)
        return;
    const float g = targetRms / r;
    // Small values pass almost unchanged and large ones bend towards 1: 0.1 becomes 0.0997 and
    // 0.96 becomes 0.744. The loudness therefore ends slightly under the target when peaks are
    // tall.
    for (float& v : s)
        v = std::tanh(v * g);
}

void peakNormalise(std::vector<float>& s, float peak)
{
    float m = 0;
    for (float v : s)
        m = std::max(m, std::fabs(v));
    // Unlike the loudness step this is plain scaling, so the wave keeps its shape; a silent clip
    // is returned unchanged.
    if (m <= 0.0f)
        return;
    for (float& v : s)
        v *= peak / m;
}

int samplesFor(float seconds)
{
    // At least one sample, so buffers sized with it are never empty and lengths can be divided by.
    // As a position it therefore gives 1, not 0, for a time of zero.
    return std::max(1, static_cast<int>(std::lround(seconds * Sr)));
}

// Whether the firing at sample t goes ahead: the rev limiter cuts fuel in bursts.
using Gate = bool (*)(long t, long loopLength, long gatePeriod);

bool alwaysFire(long, long, long)
{
    return true;
}

// Fires for the first three fifths of each limiter period and cuts for the rest.
bool limiterFire(long t, long loopLength, long gatePeriod)
{
    // Jitter can put the first firing just before sample 0, so t is wrapped into the loop before
    // the period is taken.
    const long within = ((t % loopLength) + loopLength) % loopLength % gatePeriod;
    // Whole-number form of within / gatePeriod < 3/5: with a period of 100, firings at 0 to 59 go
    // ahead and those at 60 to 99 are cut.
    return within * 5 < gatePeriod * 3;
}

// Builds an engine loop by adding, for each firing, a pressure pulse, ringing resonances and
// optional knock, rasp and pops, then a steady hiss. The rpm must be above zero because the cycle
// rate is a divisor, and load is expected within 0 to 1.
std::vector<float> renderEngine(const EngineVoice& voice, float rpm, float load, float seconds, uint32_t seed,
                                Gate gate, int gateCount)
{
    Noise noise(seed);
    // A four-stroke needs two turns for a cycle: 1200 rpm is 20 turns and so 10 cycles a second.
    const float cycleHz = rpm / 60.0f / (voice.twoStroke ? 1.0f : 2.0f);
    // The loop holds whole cycles so that its end meets its start, which makes the requested
    // length approximate. The minimum of two can lengthen it: 5 cycles a second for 0.2 seconds
    // asks for one and gets two, 0.4 seconds.
    const int cycles = std::max(2, static_cast<int>(std::lround(seconds * cycleHz)));
    const int n = std::max(1, static_cast<int>(std::lround(static_cast<float>(cycles) / cycleHz * Sr)));
    // Kept fractional and taken from the rounded length, so that all cycles together fill the
    // buffer exactly and rounding does not build up.
    const double cycleLength = static_cast<double>(n) / cycles;
    const float cycleDegrees = voice.twoStroke ? 360.0f : 720.0f;
    const size_t cylinders = std::max<size_t>(1, voice.firingAngles.size());
    // The average spacing of firings in samples. Pulse width, jitter and rasp scale with it, so
    // they shorten as the engine speeds up.
    const float interval = static_cast<float>(cycleLength) / static_cast<float>(cylinders);
    // The division rounds down, so a few samples may be left over: 1003 samples in 12 periods
    // gives 83 each and 7 spare, which count as the start of one more firing stretch.
    const long gatePeriod = std::max<long>(1, n / std::max(1, gateCount));

    // Coasting, the pulses are weaker and rounder and the exhaust rings less.
    const float strength = 0.35f + 0.65f * load;
    // With a pulse width of 0.55 and an interval of 1000 samples, this is about 550 samples at
    // full load and 880 when coasting.
    const int width = std::max(2, static_cast<int>(voice.pulseWidth * interval * (1.6f - 0.6f * load)));
    const float ringGain = 0.4f + 0.6f * load;
    std::vector<float> out(static_cast<size_t>(n), 0.0f);
    // A raised cosine that starts at zero and returns close to it, so pulses add no clicks. It is
    // worked out once and only scaled for each firing.
    std::vector<float> pulse(static_cast<size_t>(width));
    for (int k = 0; k < width; ++k)
        pulse[static_cast<size_t>(k)] =
            0.5f * (1.0f - std::cos(TwoPi * static_cast<float>(k) / static_cast<float>(width)));
    // A voice with no injection clatter is treated as petrol, which lets it pop when coasting.
    const bool petrol = voice.clatter <= 0.0f;

    for (int c = 0; c < cycles; ++c) {
        for (size_t i = 0; i < cylinders; ++i) {
            const float angle = voice.firingAngles.empty() ? 0.0f : voice.firingAngles[i];
            // A roughness of 0.1 and an interval of 1000 move a firing by at most 2 samples either
            // way. The draw comes before the gate, so a cut firing uses one draw and skips the
            // rest.
            const float jitter = voice.roughness * 0.02f * interval * noise.white();
            const long t =
                static_cast<long>(std::lround((c + angle / cycleDegrees) * cycleLength + static_cast<double>(jitter)));
            if (!gate(t, n, gatePeriod))
                continue;
            // A gain list shorter than the firing list is allowed; the remaining cylinders play at
            // 1.
            const float cylinderGain = i < voice.cylinderGains.size() ? voice.cylinderGains[i] : 1.0f;
            const float a = strength * cylinderGain * (1.0f + voice.roughness * noise.white());
            for (int k = 0; k < width; ++k)
                addWrapped(out, t + k, a * pulse[static_cast<size_t>(k)]);
            for (const Resonance& r : voice.resonances) {
                // After five decay times less than 1% is left. The cap at n keeps a ring from
                // passing over its own start, while a tail begun near the end still spills into
                // the beginning as the loop needs.
                const int length = std::min(n, samplesFor(5.0f * r.decaySeconds));
                const float decay = std::exp(-1.0f / (r.decaySeconds * Sr));
                const float step = TwoPi * r.frequency / Sr;
                float envelope = a * r.gain * ringGain;
                for (int k = 0; k < length; ++k, envelope *= decay)
                    addWrapped(out, t + k, envelope * std::sin(step * static_cast<float>(k)));
            }
            if (voice.clatter > 0.0f) {
                // Injection knock: a few milliseconds of bright noise, sharper on the throttle.
                const int length = samplesFor(0.004f);
                const float decay = std::exp(-1.0f / (0.0009f * Sr));
                float envelope = a * voice.clatter * (0.5f + 0.5f * load);
                float last = 0.0f;
                for (int k = 0; k < length; ++k, envelope *= decay) {
                    const float w = noise.white();
                    // The difference between neighbouring noise samples favours high frequencies,
                    // which makes the knock bright.
                    addWrapped(out, t + k, envelope * (w - last));
                    last = w;
                }
            }
            if (voice.rasp > 0.0f) {
                // Noise over the first 60% of the gap between firings, down to about 9% at its end
                // (e to the -2.4), so each firing stays distinct.
                const int length = std::max(1, static_cast<int>(interval * 0.6f));
                const float decay = std::exp(-1.0f / (interval * 0.25f));
                float envelope = a * voice.rasp;
                for (int k = 0; k < length; ++k, envelope *= decay)
                    addWrapped(out, t + k, envelope * noise.white());
            }
            // A petrol engine coasting now and then pops in its exhaust.
            if (petrol && load < 0.5f && noise.unit() < 0.03f) {
                // The pop starts at the crest of the pulse, and its strength is fixed rather than
                // scaled by the firing's amplitude, so it stands out when the engine is quiet.
                const int length = samplesFor(0.006f);
                const float decay = std::exp(-1.0f / (0.0015f * Sr));
                float envelope = 0.8f;
                for (int k = 0; k < length; ++k, envelope *= decay)
                    addWrapped(out, t + width / 2 + k, envelope * noise.white());
            }
        }
    }
    // Valve train and gears: high, continuous, growing with speed.
    const std::vector<float> hiss = filterLoop(whiteLoop(n, noise), BandPass(2800.0f, 0.7f));
    // Grows from 0.4 of the voice's amount near standstill to 1.4 at its top speed; the lower
    // bound of 1 guards against a top speed of zero.
    const float mechanical = voice.mechanical * (0.4f + rpm / std::max(voice.maxRpm, 1.0f));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] += mechanical * hiss[i] * 4.0f;
    // The pulses are all positive and leave a constant offset. It has to go before the loudness is
    // measured, or it would count as sound. The target then runs from 0.12 coasting to 0.24 at
    // full load.
    removeMean(out);
    level(out, 0.12f + 0.12f * load);
    return out;
}

// Sets what every voice needs; gains, resonances, clatter, rasp, roughness and mechanical noise
// keep their defaults until the caller assigns them.
EngineVoice make(std::string name, std::vector<float> angles, bool twoStroke, float idle, float max, float width)
{
    EngineVoice v;
    v.name = std::move(name);
    v.firingAngles = std::move(angles);
    v.twoStroke = twoStroke;
    v.idleRpm = idle;
    v.maxRpm = max;
    v.pulseWidth = width;
    return v;
}

// Six firings over 720 degrees give 0, 120, 240, 360, 480 and 600. The cycle given here has to
// match the two-stroke flag of the voice, 360 with it and 720 without.
std::vector<float> evenAngles(int count, float cycleDegrees)
{
    std::vector<float> a;
    for (int i = 0; i < count; ++i)
        a.push_back(cycleDegrees * static_cast<float>(i) / static_cast<float>(count));
    return a;
}

} // namespace

float EngineVoice::firingFrequency(float rpm) const
{
    // Eight firings in a four-stroke make 4 a turn, so 3000 rpm gives 50 x 4 = 200 Hz. An empty
    // angle list counts as one firing, as in the renderer.
    const float perRevolution =
        static_cast<float>(std::max<size_t>(1, firingAngles.size())) / (twoStroke ? 1.0f : 2.0f);
    return rpm / 60.0f * perRevolution;
}

float EngineVoice::realRpm(float gameRpm) const
{
    // Maps the game's 800 to 6000 onto the voice's idle to maximum in a straight line: for a 600
    // to 2600 engine, 3400 is halfway and gives 1600. Values outside the range are extended, not
    // clamped.
    return idleRpm + (gameRpm - 800.0f) / (6000.0f - 800.0f) * (maxRpm - idleRpm);
}

// A big straight-six diesel: a slow, deep beat with the injection clatter on top.
const EngineVoice& dieselTruck()
{
    // Built on the first call and kept for the rest of the run, so the reference returned stays
    // valid. The other voices work the same way.
    static const EngineVoice v = [] {
        EngineVoice e = make("DieselTruck", evenAngles(6, 720.0f), false, 600.0f, 2600.0f, 0.55f);
        e.resonances = {{95.0f, 0.018f, 0.25f}, {420.0f, 0.006f, 0.12f}};
        e.clatter = 0.9f;
        e.roughness = 0.06f;
        e.mechanical = 0.03f;
        return e;
    }();
    return v;
}

// A two-stroke V8 diesel of a tracked carrier: eight firings a turn, a hard high buzz with a blower's scream.
const EngineVoice& trackedDiesel()
{
    static const EngineVoice v = [] {
        // Eight firings in one turn stand 45 degrees apart, twice as many a turn as a four-stroke
        // V8. Having clatter also rules out the coasting pops.
        EngineVoice e = make("TrackedDiesel", evenAngles(8, 360.0f), true, 600.0f, 2300.0f, 0.35f);
        e.resonances = {{240.0f, 0.01f, 0.3f}, {1300.0f, 0.003f, 0.15f}};
        e.clatter = 0.5f;
        e.rasp = 0.15f;
        e.roughness = 0.04f;
        e.mechanical = 0.06f;
        return e;
    }();
    return v;
}

// A cross-plane V8: its two banks fire unevenly, so the exhaust burbles at half the firing rate.
const EngineVoice& gasTruckV8()
{
    static const EngineVoice v = [] {
        EngineVoice e = make("GasTruck", evenAngles(8, 720.0f), false, 750.0f, 5200.0f, 0.6f);
        // The angles are even, 90 degrees apart, so the unevenness comes from these gains alone:
        // four strong and four weak in an irregular order. They average 1, which keeps the overall
        // strength the same.
        e.cylinderGains = {1.15f, 0.85f, 1.15f, 1.15f, 0.85f, 1.15f, 0.85f, 0.85f};
        e.resonances = {{140.0f, 0.015f, 0.3f}, {650.0f, 0.004f, 0.08f}};
        e.roughness = 0.08f;
        return e;
    }();
    return v;
}

// The big block: slower, lumpier, more bass.
const EngineVoice& bigBlockV8()
{
    static const EngineVoice v = [] {
        EngineVoice e = make("GasTruckBigBlock", evenAngles(8, 720.0f), false, 680.0f, 4800.0f, 0.65f);
        // The same firing pattern as the smaller V8 with a wider spread, 1.25 against 0.75, still
        // averaging 1.
        e.cylinderGains = {1.25f, 0.75f, 1.25f, 1.25f, 0.75f, 1.25f, 0.75f, 0.75f};
        e.resonances = {{105.0f, 0.022f, 0.35f}, {520.0f, 0.005f, 0.1f}};
        e.roughness = 0.15f;
        return e;
    }();
    return v;
}

// A crawler's V6: even, smooth and a little nasal.
const EngineVoice& crawlerV6()
{
    static const EngineVoice v = [] {
        EngineVoice e = make("Crawler", evenAngles(6, 720.0f), false, 800.0f, 5600.0f, 0.5f);
        e.resonances = {{180.0f, 0.012f, 0.25f}, {900.0f, 0.004f, 0.12f}};
        e.roughness = 0.05f;
        return e;
    }();
    return v;
}

// A side-by-side's parallel twin on a 270-degree crank: firings 270 and 450 degrees apart, a loping thrum.
const EngineVoice& sideBySideTwin()
{
    static const EngineVoice v = [] {
        // The width is a share of the average gap, 360 degrees here, so a full-load pulse spans
        // 126 degrees and a coasting one about 202. Both fit within the shorter gap of 270.
        EngineVoice e = make("SideBySide", {0.0f, 270.0f}, false, 1250.0f, 8000.0f, 0.35f);
        e.resonances = {{160.0f, 0.02f, 0.35f}, {800.0f, 0.005f, 0.12f}};
        e.roughness = 0.07f;
        e.mechanical = 0.03f;
        return e;
    }();
    return v;
}

// A quad's four-stroke single: one thump every other turn into a short, boomy silencer.
const EngineVoice& atvSingle()
{
    static const EngineVoice v = [] {
        // With one cylinder the interval is the whole 720-degree cycle, hence the small share:
        // 0.08 is about 58 degrees, a short thump followed by a long gap.
        EngineVoice e = make("ATV", {0.0f}, false, 1500.0f, 9500.0f, 0.08f);
        e.resonances = {{112.0f, 0.035f, 1.2f}, {620.0f, 0.006f, 0.2f}};
        e.roughness = 0.1f;
        e.mechanical = 0.03f;
        return e;
    }();
    return v;
}

// A two-stroke single: a firing every turn through an expansion chamber, a high, raspy ring-a-ding.
const EngineVoice& twoStrokeBike()
{
    static const EngineVoice v = [] {
        // One firing per 360 degrees makes the interval a single turn, so 0.3 is a pulse of 108
        // degrees at full load.
        EngineVoice e = make("TwoStrokeBike", {0.0f}, true, 2100.0f, 11500.0f, 0.3f);
        e.resonances = {{480.0f, 0.006f, 0.2f}, {1900.0f, 0.002f, 0.1f}};
        e.rasp = 0.35f;
        e.roughness = 0.12f;
        e.mechanical = 0.02f;
        return e;
    }();
    return v;
}

// The load is clamped here because pulse width and strength are computed from it directly. The
// speed is the engine's own, so a game speed has to go through realRpm first.
std::vector<float> engineLoop(const EngineVoice& voice, float realRpm, float load, float seconds, uint32_t seed)
{
    return renderEngine(voice, realRpm, std::clamp(load, 0.0f, 1.0f), seconds, seed, alwaysFire, 1);
}

std::vector<float> limiterLoop(const EngineVoice& voice, uint32_t seed)
{
    // About fifteen cuts a second.
    return renderEngine(voice, voice.maxRpm, 1.0f, 0.8f, seed, limiterFire, 12);
}

std::vector<float> turboLoop(float whistleHz, uint32_t seed)
{
    Noise noise(seed);
    const int n = SampleRate;
    // Whole hertz over one second, so the whistle joins itself.
    const float f = std::round(whistleHz);
    // The rush of air is centred below the whistle, at 0.7 of its pitch, and follows it when the
    // pitch changes.
    const std::vector<float> rush = filterLoop(whiteLoop(n, noise), BandPass(f * 0.7f, 1.2f));
    std::vector<float> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / Sr;
        // The overtone is twice a whole number of hertz and so also completes whole periods in the
        // second.
        out[static_cast<size_t>(i)] = 0.5f * std::sin(TwoPi * f * t) + 0.12f * std::sin(TwoPi * 2.0f * f * t) +
                                      1.5f * rush[static_cast<size_t>(i)];
    }
    level(out, 0.15f);
    return out;
}

std::vector<float> skidLoop(uint32_t seed)
{
    Noise noise(seed);
    const int n = 2 * SampleRate;
    const std::vector<float> scrub = filterLoop(whiteLoop(n, noise), BandPass(1800.0f, 1.5f));
    std::vector<float> out(static_cast<size_t>(n));
    float phase = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / Sr;
        // The squeal wavers at 7 Hz and swells at 1.5 Hz; whole periods in two seconds keep the loop seamless.
        const float f = 850.0f * (1.0f + 0.03f * std::sin(TwoPi * 7.0f * t));
        // The phase is added up step by step because the pitch keeps changing; computing it as
        // pitch times time would make it jump. The waver averages out over its 14 periods, leaving
        // 850 x 2 = 1700 whole turns, so the squeal joins too.
        phase += TwoPi * f / Sr;
        const float swell = 0.75f + 0.25f * std::sin(TwoPi * 1.5f * t);
        out[static_cast<size_t>(i)] =
            swell * (0.5f * std::sin(phase) + 0.15f * std::sin(2.0f * phase)) + 2.0f * scrub[static_cast<size_t>(i)];
    }
    level(out, 0.25f);
    return out;
}

std::vector<float> gravelLoop(uint32_t seed)
{
    Noise noise(seed);
    const int n = 2 * SampleRate;
    std::vector<float> out = filterLoop(whiteLoop(n, noise), LowPass(250.0f));
    for (float& v : out)
        v *= 3.0f;
    // Stones: short bright ticks at random, about 80 a second.
    const int stones = 160;
    for (int s = 0; s < stones; ++s) {
        // A stone can start anywhere up to the very end; the wrapped add carries its tail to the
        // loop's beginning.
        const long at = static_cast<long>(noise.unit() * static_cast<float>(n));
        const float strength = 0.2f + 0.8f * noise.unit();
        const int length = samplesFor(0.003f + 0.006f * noise.unit());
        float envelope = strength;
        // Tied to the length, so every stone fades to the same e to the -4, about 2%, whether it
        // lasts 3 ms or 9 ms.
        const float decay = std::exp(-4.0f / static_cast<float>(length));
        float last = 0.0f;
        for (int k = 0; k < length; ++k, envelope *= decay) {
            const float w = noise.white();
            addWrapped(out, at + k, envelope * (w - last));
            last = w;
        }
    }
    removeMean(out);
    level(out, 0.2f);
    return out;
}

std::vector<float> splashLoop(uint32_t seed)
{
    Noise noise(seed);
    const int n = 2 * SampleRate;
    const std::vector<float> wash = filterLoop(whiteLoop(n, noise), BandPass(900.0f, 0.6f));
    std::vector<float> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / Sr;
        // The two swells complete 1 and 5 periods in two seconds. Their sum stays between 0.2 and
        // 1.0, so the wash never falls silent or changes sign.
        const float swell = 0.6f + 0.25f * std::sin(TwoPi * 0.5f * t) + 0.15f * std::sin(TwoPi * 2.5f * t + 1.0f);
        out[static_cast<size_t>(i)] = swell * wash[static_cast<size_t>(i)] * 3.0f;
    }
    // Bubbles: short rising tones.
    for (int b = 0; b < 50; ++b) {
        const long at = static_cast<long>(noise.unit() * static_cast<float>(n));
        const float f0 = 350.0f + 500.0f * noise.unit();
        const int length = samplesFor(0.025f);
        float phase = 0.0f;
        for (int k = 0; k < length; ++k) {
            const float u = static_cast<float>(k) / static_cast<float>(length);
            // The pitch climbs to nearly double over the bubble, for example from 400 to 800 Hz,
            // while its strength falls in a straight line to nothing.
            phase += TwoPi * f0 * (1.0f + u) / Sr;
            addWrapped(out, at + k, 0.25f * (1.0f - u) * std::sin(phase));
        }
    }
    level(out, 0.22f);
    return out;
}

namespace {

// A falling thud: a low sine whose pitch drops as it dies.
void thud(std::vector<float>& out, float fromHz, float toHz, float decaySeconds, float gain)
{
    float phase = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / Sr;
        // Starts at fromHz and settles at toHz: from 110 to 45 Hz it has reached about 69 Hz after
        // 40 ms. It starts at the first sample and adds to what the buffer already holds.
        const float f = toHz + (fromHz - toHz) * std::exp(-t / 0.04f);
        phase += TwoPi * f / Sr;
        out[i] += gain * std::exp(-t / decaySeconds) * std::sin(phase);
    }
}

// The start must not be negative. A burst that reaches the end of the clip is cut there rather
// than wrapped, since one-shots do not loop.
void noiseBurst(std::vector<float>& out, long at, float seconds, float gain, Noise& noise)
{
    const int length = samplesFor(seconds);
    const float decay = std::exp(-5.0f / static_cast<float>(length));
    float envelope = gain;
    for (int k = 0; k < length && at + k < static_cast<long>(out.size()); ++k, envelope *= decay)
        out[static_cast<size_t>(at + k)] += envelope * noise.white();
}

// Struck sheet metal: partials that are not a harmonic series, each dying at its own rate.
void clank(std::vector<float>& out, long at, float gain, float scale)
{
    // Each row is pitch in hertz, decay in seconds and weight. Higher partials die sooner, so the
    // ring darkens as it fades. The scale changes only the pitch: 0.6 turns 420 Hz into 252 Hz.
    const float partials[][3] = {
        {420.0f, 0.25f, 1.0f}, {1130.0f, 0.18f, 0.7f}, {2210.0f, 0.12f, 0.5f}, {3370.0f, 0.07f, 0.35f}};
    for (const auto& p : partials)
        for (size_t i = static_cast<size_t>(at); i < out.size(); ++i) {
            const float t = static_cast<float>(i - static_cast<size_t>(at)) / Sr;
            out[i] += gain * p[2] * std::exp(-t / p[1]) * std::sin(TwoPi * p[0] * scale * t);
        }
}

} // namespace

std::vector<float> hitSound(uint32_t seed)
{
    Noise noise(seed);
    std::vector<float> out(static_cast<size_t>(samplesFor(0.7f)), 0.0f);
    thud(out, 110.0f, 45.0f, 0.12f, 1.0f);
    noiseBurst(out, 0, 0.03f, 0.8f, noise);
    // The metal starts 4 ms after the blow, so the thud and the noise form the attack and the ring
    // follows.
    clank(out, samplesFor(0.004f), 0.35f, 1.0f);
    peakNormalise(out, 0.9f);
    return out;
}

std::vector<float> bumpSound(uint32_t seed)
{
    Noise noise(seed);
    std::vector<float> out(static_cast<size_t>(samplesFor(0.3f)), 0.0f);
    thud(out, 85.0f, 40.0f, 0.07f, 1.0f);
    noiseBurst(out, 0, 0.012f, 0.25f, noise);
    // The body rattles a little after the wheel hits.
    clank(out, samplesFor(0.05f), 0.06f, 0.6f);
    peakNormalise(out, 0.7f);
    return out;
}

std::vector<float> gearShiftSound(uint32_t seed)
{
    Noise noise(seed);
    std::vector<float> out(static_cast<size_t>(samplesFor(0.3f)), 0.0f);
    // The lever leaves one gate and drops into the next: two clicks, then the driveline takes up with a clunk.
    noiseBurst(out, 0, 0.006f, 0.6f, noise);
    noiseBurst(out, samplesFor(0.07f), 0.008f, 0.8f, noise);
    // A thud begins at the start of its buffer, so it is made in one of its own and mixed in 75 ms
    // late. What would run past the end is dropped.
    std::vector<float> take(out.size(), 0.0f);
    thud(take, 70.0f, 38.0f, 0.05f, 0.9f);
    for (size_t i = static_cast<size_t>(samplesFor(0.075f)), j = 0; i < out.size(); ++i, ++j)
        out[i] += take[j];
    peakNormalise(out, 0.8f);
    return out;
}

std::vector<float> clickSound()
{
    std::vector<float> out(static_cast<size_t>(samplesFor(0.03f)), 0.0f);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / Sr;
        // No noise is used, so there is no seed. With a 4 ms decay the tone has faded to under a
        // thousandth by the end of the 30 ms.
        out[i] = std::exp(-t / 0.004f) * (std::sin(TwoPi * 2200.0f * t) + 0.5f * std::sin(TwoPi * 3500.0f * t));
    }
    peakNormalise(out, 0.6f);
    return out;
}

std::vector<float> chime(const std::vector<Note>& notes, float brightness)
{
    float total = 0.0f;
    for (const Note& note : notes)
        total += note.seconds;
    // The last note rings out.
    std::vector<float> out(static_cast<size_t>(samplesFor(total + 0.6f)), 0.0f);
    float start = 0.0f;
    for (const Note& note : notes) {
        // A frequency of zero or less is a rest: nothing sounds, but its time still passes.
        if (note.frequency > 0.0f) {
            const size_t from = static_cast<size_t>(samplesFor(start));
            // A note rings on to the end of the clip and not just for its own length, so later
            // notes overlap it. An empty list gives 0.6 seconds of silence.
            for (size_t i = from; i < out.size(); ++i) {
                const float t = static_cast<float>(i - from) / Sr;
                // The 4 ms rise avoids a click. The overtones fade faster than the body, so each
                // note mellows, and a brightness of 0 leaves a pure sine.
                const float attack = std::min(1.0f, t / 0.004f);
                const float body = std::exp(-t / 0.35f);
                out[i] += attack * body *
                          (std::sin(TwoPi * note.frequency * t) +
                           brightness * 0.4f * std::exp(-t / 0.12f) * std::sin(TwoPi * 2.0f * note.frequency * t) +
                           brightness * 0.2f * std::exp(-t / 0.06f) * std::sin(TwoPi * 3.01f * note.frequency * t));
            }
        }
        start += note.seconds;
    }
    peakNormalise(out, 0.7f);
    return out;
}

std::vector<float> buzz(float seconds)
{
    std::vector<float> out(static_cast<size_t>(samplesFor(seconds)), 0.0f);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / Sr;
        // Rises over 10 ms and falls over the last 30 ms. The two notes, 110 and 116 Hz, beat six
        // times a second.
        const float envelope = std::min(1.0f, t / 0.01f) * std::min(1.0f, (seconds - t) / 0.03f);
        float v = 0.0f;
        // A square-ish tone: odd harmonics of two detuned low notes.
        for (int h = 1; h <= 9; h += 2)
            v += (std::sin(TwoPi * 110.0f * h * t) + std::sin(TwoPi * 116.0f * h * t)) / static_cast<float>(h);
        out[i] = envelope * v;
    }
    peakNormalise(out, 0.5f);
    return out;
}

std::vector<float> whoosh(float seconds, bool rising, uint32_t seed)
{
    Noise noise(seed);
    const int n = samplesFor(seconds);
    std::vector<float> out(static_cast<size_t>(n));
    // A band of noise swept by a state-variable filter.
    float low = 0.0f, band = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(n);
        // Rising goes from 300 to 2800 Hz, slowly at first, passing 925 Hz halfway. Falling goes
        // down evenly and passes 1550 Hz there.
        const float centre = rising ? 300.0f + 2500.0f * u * u : 2800.0f - 2500.0f * u;
        const float f = 2.0f * std::sin(Pi * centre / Sr);
        // The order matters: the high part uses the low and band values of the previous sample,
        // then each is updated from the one before it. The 0.5 is the damping; a smaller value
        // would ring more.
        const float high = noise.white() - low - 0.5f * band;
        band += f * high;
        low += f * band;
        // The sine arch brings the sound up from nothing and back down, so neither end clicks.
        out[static_cast<size_t>(i)] = band * std::sin(Pi * u);
    }
    peakNormalise(out, 0.6f);
    return out;
}

namespace {

float midiHz(float note)
{
    // Note 69 is 440 Hz and every 12 steps double the pitch, so 57 gives 220 Hz.
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

// A plucked note: bright at the start, dying away.
void pluck(std::vector<float>& out, long at, float hz, float seconds, float gain)
{
    const int length = samplesFor(seconds);
    for (int k = 0; k < length; ++k) {
        const float t = static_cast<float>(k) / Sr;
        // The overtones are multiplied by this envelope twice and so die twice as fast as the
        // fundamental. About 4% of the note is left at its end.
        const float e = std::exp(-t / (seconds * 0.3f));
        addWrapped(out, at + k,
                   gain * e *
                       (std::sin(TwoPi * hz * t) + 0.3f * e * std::sin(TwoPi * 2.0f * hz * t) +
                        0.12f * e * std::sin(TwoPi * 3.0f * hz * t)));
    }
}

} // namespace

std::vector<float> musicLoop(const Tune& tune)
{
    // Only the snare and hats draw from this, so the seed makes no difference to a tune without
    // drums.
    Noise noise(tune.seed);
    const float beat = 60.0f / tune.tempo;
    const size_t bars = std::max<size_t>(1, tune.chords.size());
    // Four beats a bar: at a tempo of 120 a beat is 0.5 seconds and four bars last 8. A tune
    // without chords still gets one bar, on a default chord.
    const int n = samplesFor(beat * 4.0f * static_cast<float>(bars));
    std::vector<float> out(static_cast<size_t>(n), 0.0f);
    // Positions are rounded from the start of the tune each time, so errors do not add up from bar
    // to bar.
    const auto at = [&](float beats) { return static_cast<long>(std::lround(beats * beat * Sr)); };

    for (size_t bar = 0; bar < bars; ++bar) {
        const Chord chord = tune.chords.empty() ? Chord{} : tune.chords[bar];
        const float root = static_cast<float>(chord.root);
        // Root, third and fifth in semitones: a minor chord on 57 is 57, 60, 64, and a major one
        // 57, 61, 64.
        const float tones[3] = {root, root + (chord.minor ? 3.0f : 4.0f), root + 7.0f};
        const float start = static_cast<float>(bar) * 4.0f;
        // Pad: the chord held softly through the bar.
        const long from = at(start);
        const int length = samplesFor(beat * 4.0f);
        for (int k = 0; k < length; ++k) {
            const float t = static_cast<float>(k) / Sr;
            const float u = static_cast<float>(k) / static_cast<float>(length);
            // Fades in over the first eighth of the bar and out over the last, so the chord
            // changes without a click.
            const float envelope = std::min(1.0f, u * 8.0f) * std::min(1.0f, (1.0f - u) * 8.0f);
            float v = 0.0f;
            for (float tone : tones)
                v += std::sin(TwoPi * midiHz(tone) * t) + 0.2f * std::sin(TwoPi * midiHz(tone + 12.0f) * t);
            addWrapped(out, from + k, 0.05f * envelope * v);
        }
        // Bass on the beats, root and fifth.
        for (int b = 0; b < 4; ++b)
            pluck(out, at(start + static_cast<float>(b)), midiHz(root - (b == 2 ? 17.0f : 24.0f)), beat * 0.9f, 0.35f);
        // Arpeggio in eighths.
        for (int e = 0; e < 8; ++e)
            pluck(out, at(start + 0.5f * static_cast<float>(e)), midiHz(tones[e % 3] + (e >= 4 ? 12.0f : 0.0f)),
                  beat * 0.45f, 0.12f);
        if (!tune.drums)
            continue;
        for (int b = 0; b < 4; ++b) {
            // Kick: a sine dropping from 120 to 45 Hz.
            const long kick = at(start + static_cast<float>(b));
            float phase = 0.0f;
            for (int k = 0; k < samplesFor(0.18f); ++k) {
                const float t = static_cast<float>(k) / Sr;
                // The phase is accumulated, as in the skid sound, so the dropping pitch stays
                // smooth.
                phase += TwoPi * (45.0f + 75.0f * std::exp(-t / 0.03f)) / Sr;
                addWrapped(out, kick + k, 0.5f * std::exp(-t / 0.07f) * std::sin(phase));
            }
            // Snare on two and four, hats on the off-beats.
            if (b % 2 == 1)
                for (int k = 0; k < samplesFor(0.12f); ++k) {
                    const float t = static_cast<float>(k) / Sr;
                    addWrapped(out, kick + k,
                               std::exp(-t / 0.04f) * (0.18f * noise.white() + 0.12f * std::sin(TwoPi * 185.0f * t)));
                }
            // Half a beat after the kick. Tails of the last hits wrap into the first bar, which
            // keeps the loop continuous.
            const long hat = at(start + static_cast<float>(b) + 0.5f);
            float last = 0.0f;
            for (int k = 0; k < samplesFor(0.03f); ++k) {
                const float w = noise.white();
                addWrapped(out, hat + k, 0.08f * std::exp(-static_cast<float>(k) / (0.008f * Sr)) * (w - last));
                last = w;
            }
        }
    }
    removeMean(out);
    peakNormalise(out, 0.7f);
    return out;
}

float dominantFrequency(const std::vector<float>& samples, float lowHz, float highHz)
{
    // One second (or the whole clip) under a Hann window, scanned a hertz at a time with the Goertzel recurrence.
    const size_t n = std::min(samples.size(), static_cast<size_t>(SampleRate));
    // The window divides by n - 1, so a single sample cannot be measured; 0 means no answer.
    if (n < 2)
        return 0.0f;
    std::vector<float> windowed(n);
    for (size_t i = 0; i < n; ++i)
        windowed[i] = samples[i] * 0.5f * (1.0f - std::cos(TwoPi * static_cast<float>(i) / static_cast<float>(n - 1)));
    // Starting below any real power lets the first step always win, so silence returns lowHz, as
    // does a range whose low end lies above its high end.
    float best = lowHz, bestPower = -1.0f;
    for (float f = lowHz; f <= highHz; f += 1.0f) {
        // The recurrence runs over the whole window for each step, so 80 to 400 Hz takes 321
        // passes. It is kept in double because rounding errors would build up over that many
        // samples.
        const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * f / SampleRate);
        double s1 = 0.0, s2 = 0.0;
        for (float x : windowed) {
            const double s = x + coefficient * s1 - s2;
            s2 = s1;
            s1 = s;
        }
        const float power = static_cast<float>(s1 * s1 + s2 * s2 - coefficient * s1 * s2);
        // A strict comparison keeps the lower frequency when two are equally strong.
        if (power > bestPower) {
            bestPower = power;
            best = f;
        }
    }
    return best;
}

} // namespace SoundSynthesis
