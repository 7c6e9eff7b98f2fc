#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The game's recorded-sounding clips, made in code: engines as trains of firing pulses through their exhaust's
// resonances, tyres and water as shaped noise, knocks as short transients, and a few music loops. Everything is
// mono at 44.1 kHz and comes out the same on every run (each sound draws from its own seeded noise).
//
// Design: an engine clip is one steady engine speed (a "recording"); the engine sound plays several of them and
// bends their pitch between the speeds they were made at. Each clip is a whole number of engine cycles long and every
// pulse wraps round the end, so a clip loops without a click.
namespace SoundSynthesis {

constexpr int SampleRate = 44100;

// An exhaust or intake resonance that each firing rings: its frequency, how fast it dies away and how loud.
struct Resonance
{
    float frequency = 200.0f;
    float decaySeconds = 0.01f;
    float gain = 0.3f;
};

// One kind of engine: its cylinders and firing order, its speeds and the character of its exhaust.
struct EngineVoice
{
    std::string name;
    // Crank degrees of each cylinder's firing within one cycle (720 for a four-stroke, 360 for a two-stroke).
    std::vector<float> firingAngles;
    bool twoStroke = false;
    // Real engine speeds, rpm, the game's idle (800) and cut-off (6000) stand for.
    float idleRpm = 800.0f;
    float maxRpm = 6000.0f;
    // Width of each pressure pulse as a share of the mean firing interval: wide pulses give a round, low note.
    float pulseWidth = 0.5f;
    std::vector<Resonance> resonances;
    // Gain of a short knock of noise at each firing (a diesel's injection clatter).
    float clatter = 0.0f;
    // Gain of a longer burst of noise at each firing (a two-stroke's rasp).
    float rasp = 0.0f;
    // Share by which one firing's strength differs at random from the next (a lumpy cam, a worn engine).
    float roughness = 0.05f;
    // Strength of each cylinder's firing, in firing order; none means all alike. Uneven strengths between the two
    // banks of a cross-plane eight are what make it burble.
    std::vector<float> cylinderGains;
    // Continuous valve-train and gear noise.
    float mechanical = 0.02f;

    // Firings per second at a real engine speed.
    float firingFrequency(float rpm) const;
    // The real engine speed at a game engine speed, on the straight line between idle and cut-off.
    float realRpm(float gameRpm) const;
};

// The engine kinds the game's vehicles have.
const EngineVoice& dieselTruck();
const EngineVoice& trackedDiesel();
const EngineVoice& gasTruckV8();
const EngineVoice& bigBlockV8();
const EngineVoice& crawlerV6();
const EngineVoice& sideBySideTwin();
const EngineVoice& atvSingle();
const EngineVoice& twoStrokeBike();

// One steady engine speed, about `seconds` long: on the throttle (load 1) or coasting (load 0).
std::vector<float> engineLoop(const EngineVoice& voice, float realRpm, float load, float seconds, uint32_t seed);
// The engine bouncing off its cut-off: firings cut in bursts.
std::vector<float> limiterLoop(const EngineVoice& voice, uint32_t seed);
// A turbo's whistle and the rush of air, for the pitch to bend with boost.
std::vector<float> turboLoop(float whistleHz, uint32_t seed);

// Shaped noise loops.
std::vector<float> skidLoop(uint32_t seed);
std::vector<float> gravelLoop(uint32_t seed);
std::vector<float> splashLoop(uint32_t seed);

// Short sounds.
std::vector<float> hitSound(uint32_t seed);
std::vector<float> bumpSound(uint32_t seed);
std::vector<float> gearShiftSound(uint32_t seed);
std::vector<float> clickSound();

// A tune of notes, each a frequency (0 for a rest) and a length in seconds, played by a soft bell.
struct Note
{
    float frequency = 0.0f;
    float seconds = 0.1f;
};
std::vector<float> chime(const std::vector<Note>& notes, float brightness);
// A short buzz, for a refusal.
std::vector<float> buzz(float seconds);
// A rush of air rising or falling in pitch.
std::vector<float> whoosh(float seconds, bool rising, uint32_t seed);

// Looping music: one bar of four beats per chord, at the tempo.
struct Chord
{
    // MIDI note number of the root.
    int root = 57;
    bool minor = false;
};
struct Tune
{
    float tempo = 100.0f;
    std::vector<Chord> chords;
    // Drums: kick on the beats, snare on two and four, hats between.
    bool drums = true;
    uint32_t seed = 1;
};
std::vector<float> musicLoop(const Tune& tune);

// The strongest frequency (Hz) of a clip between the two bounds, to one hertz: how a test hears a clip.
float dominantFrequency(const std::vector<float>& samples, float lowHz, float highHz);

} // namespace SoundSynthesis
