/*
 * Builds sound effects and looping music by calculation, as mono float samples at SYNTH_RATE, and
 * encodes them as WAV or Ogg Vorbis bytes in memory. A voice name starting with "music-" goes to
 * the music builder, and other names go to a chain of recipes that layer struck bodies, thumps,
 * filtered noise, tones and plucked strings. Layers are summed with no limit on their level, so
 * finish comes last in a recipe to bring the peak down to a chosen level and fade the ends.
 * Randomness comes from one generator seeded from the variation and passed by reference through a
 * whole sound, so the order of the draws is part of the result. The encoders share one path, which
 * has libsndfile write through callbacks into a growing byte buffer.
 */
#include "content/demo/SoundSynth.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>

namespace content::demo {
namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double RATE = SYNTH_RATE;

// Samples of a duration in seconds.
size_t samplesOf(double seconds) {
    // The cast drops the fraction, so a position may fall up to one sample early. Callers work out
    // each start from zero, as in step * n, rather than adding up rounded lengths, so the error
    // does not grow along a track.
    return static_cast<size_t>(seconds * RATE);
}

// Holds the generator's state, so it is passed by reference: a copy would repeat the same noise in
// the next layer. Adding, removing or reordering a draw changes what follows it in the same sound.
class Noise {
public:
    explicit Noise(uint32_t seed) : m_random(seed) {}
    float next() { return m_dist(m_random); }
    // A uniform value in [low, high).
    double between(double low, double high) {
        // Maps a draw from [-1, 1) to [0, 1) and then to the range: for 0.9 to 1.12 a draw of 0
        // gives 1.01. It takes one draw from the same stream as next().
        return low + (high - low) * (m_dist(m_random) * 0.5 + 0.5);
    }

private:
    std::mt19937 m_random;
    std::uniform_real_distribution<float> m_dist{-1.0f, 1.0f};
};

// A second-order filter (the usual cookbook forms).
class Biquad {
public:
    static Biquad lowpass(double hz, double q) { return make(hz, q, 0); }
    static Biquad highpass(double hz, double q) { return make(hz, q, 1); }
    static Biquad bandpass(double hz, double q) { return make(hz, q, 2); }

    // Takes another filter's response and keeps this one's state, so a sweep does not click.
    void retune(Biquad const& other) {
        m_b0 = other.m_b0;
        m_b1 = other.m_b1;
        m_b2 = other.m_b2;
        m_a1 = other.m_a1;
        m_a2 = other.m_a2;
    }

    float process(float x) {
        // The coefficients were already divided by a0 in make, so the output needs no further
        // scaling. The sum must be formed before the history below is shifted, and the history
        // stays in double although the result is a float.
        double const y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
        // The older value is overwritten first; the other way round, both slots would end up
        // holding the newest input.
        m_x2 = m_x1;
        m_x1 = x;
        m_y2 = m_y1;
        m_y1 = y;
        return static_cast<float>(y);
    }

private:
    static Biquad make(double hz, double q, int kind) {
        Biquad f;
        // Keeps the frequency between 10 Hz and 0.45 of the sample rate. At half the rate the sine
        // below would reach zero, and alpha with it, so the filter would lose its damping.
        double const w = 2.0 * PI * std::clamp(hz, 10.0, RATE * 0.45) / RATE;
        double const alpha = std::sin(w) / (2.0 * q);
        double const c = std::cos(w);
        double b0 = 0, b1 = 0, b2 = 0;
        if (kind == 0) {
            b0 = (1 - c) / 2;
            b1 = 1 - c;
            b2 = (1 - c) / 2;
        } else if (kind == 1) {
            b0 = (1 + c) / 2;
            b1 = -(1 + c);
            b2 = (1 + c) / 2;
        } else {
            // b1 stays 0 here. With alpha on both sides of the fraction, the gain at the centre
            // frequency is 1 whatever q is, so q changes the width of the band and not its peak.
            b0 = alpha;
            b2 = -alpha;
        }
        double const a0 = 1 + alpha;
        f.m_b0 = b0 / a0;
        f.m_b1 = b1 / a0;
        f.m_b2 = b2 / a0;
        f.m_a1 = -2 * c / a0;
        f.m_a2 = (1 - alpha) / a0;
        return f;
    }

    // A new filter starts from silence. The history belongs to one signal, which is why layers
    // that are filtered differently each make their own Biquad.
    double m_b0 = 0, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

// Attack then exponential decay (decay is the time constant), in seconds.
double hit(double t, double attack, double decay) {
    // Time before the start is silent. The rise ends at 1, where the decay begins, so the two
    // parts meet without a step: with an attack of 0.001 and a decay of 0.03, the level at 0.031 s
    // is exp(-1), about 0.37. An attack of 0 skips the division.
    if (t < 0)
        return 0;
    if (t < attack)
        return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Note 69 is 440 Hz and 12 notes double the frequency, so 81 gives 880. The note is a double so
// that the music's pad can detune by fractions of a semitone.
double midiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

void addInto(std::vector<float>& out, std::vector<float> const& sound, size_t at, double gain) {
    // The target grows with zeros when the sound runs past its end, so layers can be added at any
    // offset and a recipe may start from an empty vector. Samples already there are added to, not
    // replaced.
    if (out.size() < at + sound.size())
        out.resize(at + sound.size());
    for (size_t i = 0; i < sound.size(); ++i)
        out[at + i] += static_cast<float>(sound[i] * gain);
}

// Scales the peak to the level and fades the first and last milliseconds so nothing clicks.
std::vector<float> finish(std::vector<float> samples, double level = 0.8, double fadeMs = 3) {
    float peak = 0.0f;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    // A silent sound gets a gain of 0 instead of a division by zero.
    double const gain = peak > 0 ? level / peak : 0;
    // Each ramp covers at most half of the samples, so the fade in and the fade out do not overlap
    // in a very short sound. If this comes to 0, neither test in the loop is true and nothing is
    // divided by it.
    size_t const fade = std::min(samples.size() / 2, samplesOf(fadeMs / 1000.0));
    for (size_t i = 0; i < samples.size(); ++i) {
        double g = gain;
        if (i < fade)
            g *= static_cast<double>(i) / fade;
        // The distance to the end is at least 1 inside the loop, so the last sample is scaled by 1
        // / fade, while the first one is scaled to exactly 0.
        if (samples.size() - i <= fade)
            g *= static_cast<double>(samples.size() - i) / fade;
        samples[i] = static_cast<float>(samples[i] * g);
    }
    return samples;
}

// Effects.

// A struck body: decaying partials (frequency ratios and levels) over a short noise transient.
std::vector<float> struck(Noise& noise, double seconds, double base,
                          std::vector<std::pair<double, double>> const& partials, double decay,
                          double noiseLevel, double noiseHz, double noiseDecay) {
    std::vector<float> out(samplesOf(seconds));
    Biquad grit = Biquad::bandpass(noiseHz, 0.8);
    for (size_t i = 0; i < out.size(); ++i) {
        double const t = i / RATE;
        double s = 0;
        for (size_t p = 0; p < partials.size(); ++p) {
            // Higher partials die sooner, as they do in a real struck object: with a decay of 0.09
            // the first three get 0.09, about 0.056 and about 0.041 s. With an empty partials list
            // this loop adds nothing and the noise burst alone remains, so base has no effect.
            double const d = decay / (1.0 + 0.6 * p);
            s += partials[p].second * std::sin(2 * PI * base * partials[p].first * t) *
                 hit(t, 0.001, d);
        }
        s += noiseLevel * grit.process(noise.next()) * hit(t, 0.0005, noiseDecay);
        out[i] = static_cast<float>(s);
    }
    return out;
}

// A low thump whose pitch drops, with a short dull noise burst.
std::vector<float> thump(Noise& noise, double seconds, double fromHz, double toHz, double decay,
                         double noiseLevel, double noiseHz) {
    std::vector<float> out(samplesOf(seconds));
    Biquad dull = Biquad::lowpass(noiseHz, 0.7);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double const t = i / RATE;
        // The drop has a time constant of 30 ms: from 160 to 80 Hz, the pitch at 0.03 s is 80 + 80
        // * 0.37, about 109 Hz.
        double const hz = toHz + (fromHz - toHz) * std::exp(-t / 0.03);
        // The phase is added up sample by sample because the frequency changes. Computing sin(2 *
        // PI * hz * t) from the current hz would bend the pitch wrongly.
        phase += 2 * PI * hz / RATE;
        out[i] = static_cast<float>(std::sin(phase) * hit(t, 0.002, decay) +
                                    noiseLevel * dull.process(noise.next()) * hit(t, 0.001, 0.03));
    }
    return out;
}

std::vector<float> footstep(std::string_view surface, Noise& noise) {
    // One factor is drawn per step and shared by its main layers, so they shift together and
    // repeated steps do not sound identical.
    double const pitch = noise.between(0.9, 1.12);
    std::vector<float> step;
    if (surface == "concrete") {
        step = thump(noise, 0.22, 160 * pitch, 80 * pitch, 0.035, 0.5, 900);
        addInto(step, struck(noise, 0.12, 1, {}, 0.01, 0.7, 2600 * pitch, 0.012), 0, 0.6);
        // The heel, then the scuff of the toe.
        addInto(step, struck(noise, 0.08, 1, {}, 0.01, 0.35, 3400, 0.02), samplesOf(0.035), 0.5);
    } else if (surface == "crane") {
        // Here and for the other hollow or metal surfaces the partials are not whole multiples of
        // the base, which gives a clank instead of a musical note.
        step = struck(noise, 0.35, 310 * pitch, {{1, 0.5}, {2.62, 0.35}, {4.1, 0.2}}, 0.09, 0.5,
                      1800, 0.015);
        addInto(step, thump(noise, 0.15, 140, 90, 0.03, 0.2, 600), 0, 0.6);
    } else if (surface == "duct") {
        // A thin sheet over a hollow: low boom with a short ring.
        step = struck(noise, 0.4, 150 * pitch, {{1, 0.8}, {1.9, 0.4}, {3.3, 0.2}}, 0.12, 0.4, 900,
                      0.02);
    } else if (surface == "gantry") {
        step = struck(noise, 0.3, 520 * pitch, {{1, 0.4}, {2.21, 0.35}, {3.87, 0.3}, {5.4, 0.15}},
                      0.06, 0.6, 3000, 0.01);
        addInto(step, thump(noise, 0.1, 180, 110, 0.02, 0.2, 800), 0, 0.5);
    } else {  // wood planks
        // This branch also takes any surface name that matched none above, so a misspelt surface
        // still gives a sound.
        step = struck(noise, 0.2, 240 * pitch, {{1, 0.7}, {2.8, 0.35}}, 0.035, 0.5, 750, 0.02);
        addInto(step, struck(noise, 0.1, 1, {}, 0.01, 0.2, 1800, 0.01), samplesOf(0.03), 0.5);
    }
    // The level is drawn too, between 0.55 and 0.7, after all layers have taken their noise.
    return finish(std::move(step), noise.between(0.55, 0.7));
}

// A voice through vowel formants: pulses at a pitch gliding from one value to another.
std::vector<float> voice(Noise& noise, double seconds, double fromHz, double toHz,
                         std::array<double, 3> formants, double breathiness, double vibrato,
                         double attack, double decay) {
    std::vector<float> out(samplesOf(seconds));
    Biquad f1 = Biquad::bandpass(formants[0], 5);
    // The three bands get narrower as they go up, and are mixed below at 1, 0.6 and 0.3. They run
    // side by side on the same source, not one after another.
    Biquad f2 = Biquad::bandpass(formants[1], 7);
    Biquad f3 = Biquad::bandpass(formants[2], 9);
    Biquad air = Biquad::bandpass(formants[1], 1.2);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double const t = i / RATE;
        double const glide = std::min(1.0, t / seconds);
        // The pitch moves in a straight line over the whole length, with a 5.5 Hz wobble on top: a
        // voice from 170 to 70 Hz over 1.1 s is centred on 120 Hz halfway through.
        double const hz =
            (fromHz + (toHz - fromHz) * glide) * (1 + vibrato * std::sin(2 * PI * 5.5 * t));
        phase += hz / RATE;
        // The phase counts cycles and is wrapped into [0, 1), since the saw below is built
        // directly from it.
        phase -= std::floor(phase);
        // A glottal pulse: a saw whose fall is softened.
        double const pulse = 1.0 - 2.0 * phase + 0.3 * noise.next() * breathiness;
        // Breathiness is a crossfade: 0 leaves the pure pulse and 1 leaves plain noise. More noise
        // joins below through the wide air band, which does not pass through the vowel filters.
        double const source = pulse * (1 - breathiness) + breathiness * noise.next();
        double const vowel = f1.process(static_cast<float>(source)) * 1.0 +
                             f2.process(static_cast<float>(source)) * 0.6 +
                             f3.process(static_cast<float>(source)) * 0.3 +
                             air.process(noise.next()) * breathiness * 0.5;
        double const envelope =
            (t < attack ? t / attack : 1.0) * std::exp(-std::max(0.0, t - attack) / decay);
        out[i] = static_cast<float>(vowel * envelope);
    }
    return out;
}

std::vector<float> breath(Noise& noise, bool in) {
    double const seconds = noise.between(0.3, 0.42);
    std::vector<float> out(samplesOf(seconds));
    Biquad band = Biquad::bandpass(in ? noise.between(1500, 2100) : noise.between(900, 1300), 1.5);
    Biquad soft = Biquad::lowpass(4000, 0.7);
    for (size_t i = 0; i < out.size(); ++i) {
        // Here t runs from 0 to 1 over the breath, not in seconds, which is why the puff
        // multiplies it by seconds again. The power of 0.7 brings the swell's peak forward to
        // about 37% of the way, and the last 15% is also drawn down to zero.
        double const t = i / seconds / RATE;
        // In: swells then stops; out: a quick puff that fades.
        double const envelope =
            in ? std::sin(PI * std::pow(t, 0.7)) * (t < 0.85 ? 1 : (1 - t) / 0.15)
               : hit(t * seconds, 0.03, seconds * 0.3);
        out[i] = soft.process(band.process(noise.next())) * static_cast<float>(envelope);
    }
    return finish(std::move(out), 0.35);
}

std::vector<float> gunshot(Noise& noise, double size) {
    // Size stretches the length and the tail's decay but leaves the crack, body and thump as they
    // are. At 0.45 the shot lasts 0.225 s and its tail decays with a constant of 0.072 s.
    std::vector<float> out(samplesOf(0.5 * size));
    Biquad crack = Biquad::highpass(1200, 0.7);
    Biquad body = Biquad::lowpass(700, 0.9);
    Biquad tail = Biquad::lowpass(1800, 0.7);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double const t = i / RATE;
        phase += 2 * PI * (55 + 90 * std::exp(-t / 0.02)) / RATE;
        // One noise value feeds all three filters, so crack, body and tail are parts of the same
        // burst.
        double const n = noise.next();
        out[i] = static_cast<float>(
            1.2 * crack.process(static_cast<float>(n)) * hit(t, 0.0003, 0.012) +
            0.9 * body.process(static_cast<float>(n)) * hit(t, 0.0005, 0.05) +
            0.8 * std::sin(phase) * hit(t, 0.001, 0.07) +
            0.25 * tail.process(static_cast<float>(n)) * hit(t, 0.02, 0.16 * size));
    }
    return out;
}

std::vector<float> whoosh(Noise& noise, double seconds, double lowHz, double highHz) {
    // A band of air swept up and down with the swing; the filter's centre moves in blocks.
    std::vector<float> out(samplesOf(seconds));
    // New coefficients cost a sine and a cosine, so they are worked out once per 64 samples. The
    // retune keeps the filter's history between blocks.
    size_t const block = 64;
    Biquad band = Biquad::bandpass(lowHz, 1.5);
    for (size_t i = 0; i < out.size(); ++i) {
        // Half a sine, from 0 up to 1 and back, drives both the band's centre and the loudness.
        // The loudness uses its square and is applied before the filter, so the filter's own
        // ringing smooths it.
        double const shape = std::sin(PI * static_cast<double>(i) / out.size());
        if (i % block == 0)
            band.retune(Biquad::bandpass(lowHz + (highHz - lowHz) * shape, 1.5));
        out[i] = band.process(static_cast<float>(noise.next() * shape * shape));
    }
    return out;
}

std::vector<float> tone(double seconds, double hz, double attack, double decay,
                        std::vector<std::pair<double, double>> const& partials = {{1, 1}}) {
    // All partials share one envelope here, while struck lets the higher ones fade sooner. A huge
    // decay such as 1e9 holds the level steady for a loop.
    std::vector<float> out(samplesOf(seconds));
    for (size_t i = 0; i < out.size(); ++i) {
        double const t = i / RATE;
        double s = 0;
        for (auto const& [ratio, level] : partials)
            s += level * std::sin(2 * PI * hz * ratio * t);
        out[i] = static_cast<float>(s * hit(t, attack, decay));
    }
    return out;
}

// A plucked string (Karplus-Strong).
std::vector<float> pluck(Noise& noise, double hz, double seconds, double brightness) {
    std::vector<float> out(samplesOf(seconds));
    // The line's length sets the pitch and must be whole, so the note is only near hz, and high
    // notes, with short lines, are the least exact. The minimum of 2 keeps the line usable and the
    // modulo below valid.
    size_t const period = std::max<size_t>(2, static_cast<size_t>(RATE / hz));
    std::vector<float> line(period);
    for (float& s : line)
        s = noise.next();
    float previous = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        size_t const at = i % period;
        float const current = line[at];
        // Each pass puts back 0.996 of a mix of the sample and its neighbour, so high frequencies
        // fade first, as on a real string. With a brightness of 0.55, 45% comes from the
        // neighbour. The old value must be read before this write, because it is both the output
        // and the next sample's neighbour.
        line[at] = static_cast<float>(0.996 * (brightness * current + (1 - brightness) * previous));
        previous = current;
        out[i] = current;
    }
    return out;
}

// Bell-like partials.
std::vector<float> bell(double hz, double seconds) {
    // The decay follows the length, so the note has fallen to about 6% when it is cut off,
    // whatever its duration.
    return tone(seconds, hz, 0.002, seconds * 0.35,
                {{1, 1}, {2.76, 0.45}, {5.4, 0.25}, {8.93, 0.12}});
}

// A brassy note: a saw through a filter that opens with the attack.
std::vector<float> brass(double hz, double seconds) {
    std::vector<float> out(samplesOf(seconds));
    double phase = 0;
    Biquad filter = Biquad::lowpass(300, 0.8);
    for (size_t i = 0; i < out.size(); ++i) {
        double const t = i / RATE;
        // The cutoff climbs from 400 Hz to about 2675 Hz at 0.08 s and then sinks back, which
        // gives the bright start of the note. It is refreshed every 32 samples.
        if (i % 32 == 0)
            filter.retune(
                Biquad::lowpass(400 + 2600 * std::min(1.0, t / 0.08) * std::exp(-t / 0.6), 0.9));
        phase += hz / RATE;
        phase -= std::floor(phase);
        double const envelope =
            std::min(1.0, t / 0.03) * (t > seconds - 0.08 ? (seconds - t) / 0.08 : 1);
        out[i] = static_cast<float>(filter.process(static_cast<float>(2 * phase - 1)) * envelope);
    }
    return out;
}

// Noise shaped in amplitude by a function of time (loops, scrapes, hiss, chop).
std::vector<float> shapedNoise(Noise& noise, double seconds, Biquad filter,
                               std::function<double(double)> const& amplitude) {
    // The filter is taken by value, so its history starts as the caller passed it and ends with
    // this sound. The amplitude function receives seconds, not a fraction of the length.
    std::vector<float> out(samplesOf(seconds));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<float>(filter.process(noise.next()) * amplitude(i / RATE));
    return out;
}

// A metallic whine (the trolley on a zip line).
std::vector<float> whine(Noise& noise, double seconds, double fromHz, double toHz, bool fadeIn,
                         bool fadeOut) {
    std::vector<float> out(samplesOf(seconds));
    Biquad grit = Biquad::bandpass(3000, 1.0);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double const t = i / RATE;
        double const hz = fromHz + (toHz - fromHz) * t / seconds;
        // The phase is left unwrapped on purpose of the overtones below: 2.01 and 3.98 are not
        // whole multiples, so a wrap at a full turn would make them jump.
        phase += 2 * PI * hz * (1 + 0.01 * std::sin(2 * PI * 23 * t)) / RATE;
        double envelope = 1;
        if (fadeIn)
            envelope *= std::min(1.0, t / (seconds * 0.7));
        if (fadeOut)
            envelope *= std::max(0.0, 1 - t / seconds);
        out[i] =
            static_cast<float>((0.5 * std::sin(phase) + 0.25 * std::sin(2.01 * phase) +
                                0.15 * std::sin(3.98 * phase) + 0.3 * grit.process(noise.next())) *
                               envelope);
    }
    return out;
}

std::vector<float> melody(Noise& noise, std::vector<double> const& notes, double step,
                          double length, int instrument) {
    std::vector<float> out;
    for (size_t n = 0; n < notes.size(); ++n) {
        double const hz = midiHz(notes[n]);
        std::vector<float> note = instrument == 0   ? pluck(noise, hz, length, 0.55)
                                  : instrument == 1 ? bell(hz, length)
                                                    : brass(hz, length);
        // The step sets the spacing and the length sets the ringing, so notes overlap when length
        // is larger: four notes with a step of 0.06 and a length of 0.5 last 0.68 s in all.
        addInto(out, note, samplesOf(step * n), 1.0);
    }
    return out;
}

// Most recipes vary with the variation only through the noise seed; a few also read it directly to
// choose notes, shots or timbre. The clicks, tick, chime and pickup use no noise, so they are the
// same for every variation.
std::vector<float> effect(std::string_view voiceName, int variation, Noise& noise) {
    std::string const name(voiceName);
    if (name.rfind("step-", 0) == 0)
        return footstep(voiceName.substr(5), noise);
    if (name == "breath-in" || name == "breath-out")
        return breath(noise, name == "breath-in");
    if (name == "grunt") {
        double const f0 = noise.between(150, 185);
        return finish(voice(noise, noise.between(0.25, 0.38), f0, f0 * 0.8, {640, 1190, 2390}, 0.35,
                            0.01, 0.02, 0.12),
                      0.6);
    }
    if (name == "grunt-low") {
        double const f0 = noise.between(95, 120);
        return finish(voice(noise, noise.between(0.3, 0.42), f0, f0 * 0.78, {570, 840, 2410}, 0.3,
                            0.01, 0.03, 0.14),
                      0.6);
    }
    if (name == "death")
        return finish(voice(noise, 1.1, 170, 70, {730, 1090, 2440}, 0.25, 0.02, 0.03, 0.45), 0.7);
    if (name == "scream") {
        double const f0 = noise.between(430, 560);
        return finish(voice(noise, noise.between(0.45, 0.65), f0, f0 * 0.8, {850, 1220, 2810}, 0.15,
                            0.03, 0.02, 0.3),
                      0.7);
    }
    if (name == "scream-long")
        return finish(voice(noise, 1.3, 720, 330, {850, 1220, 2810}, 0.12, 0.035, 0.02, 0.7), 0.75);
    if (name == "landing" || name == "landing-soft" || name == "landing-hard") {
        // One weight sets pitch, decay, noise and level together: a soft landing starts at about
        // 217 Hz with a level of 0.62, a hard one at about 93 Hz with 0.78.
        double const weight = name == "landing-soft" ? 0.6 : name == "landing-hard" ? 1.4 : 1.0;
        std::vector<float> out =
            thump(noise, 0.35, 130 / weight, 55, 0.05 * weight, 0.6 * weight, 1200);
        addInto(out, struck(noise, 0.2, 1, {}, 0.01, 0.5 * weight, 2200, 0.03), 0, 0.5);
        return finish(std::move(out), 0.5 + 0.2 * weight);
    }
    if (name == "body-impact") {
        std::vector<float> out = thump(noise, 0.4, 110, 50, 0.07, 0.8, 1500);
        addInto(out, struck(noise, 0.2, 1, {}, 0.01, 0.9, 1700, 0.04), samplesOf(0.005), 0.7);
        return finish(std::move(out), 0.8);
    }
    if (name == "punch") {
        std::vector<float> out = whoosh(noise, 0.08, 600, 2500);
        // The impact starts at 0.06 s, before the 0.08 s swing has ended, so no gap is heard
        // between them. The kicks below overlap in the same way.
        addInto(out, thump(noise, 0.25, 200, 90, 0.04, 0.6, 1800), samplesOf(0.06), 1.4);
        addInto(out, struck(noise, 0.1, 1, {}, 0.01, 0.8, 2400, 0.012), samplesOf(0.06), 0.8);
        return finish(std::move(out), 0.75);
    }
    if (name == "kick-thud" || name == "kick-swing") {
        std::vector<float> out = whoosh(noise, name == "kick-swing" ? 0.18 : 0.1, 300, 1800);
        addInto(out, thump(noise, 0.3, 150, 60, 0.06, 0.5, 1000),
                samplesOf(name == "kick-swing" ? 0.15 : 0.08), 1.5);
        return finish(std::move(out), 0.75);
    }
    if (name == "pistol")
        return finish(gunshot(noise, noise.between(0.9, 1.1)), 0.9, 1);
    if (name == "minigun") {
        std::vector<float> out;
        // Gives 7, 8 or 9 shots, 0.055 s apart. Each lasts 0.225 s, so neighbouring shots overlap
        // and run together.
        int const shots = 7 + variation % 3;
        for (int s = 0; s < shots; ++s)
            addInto(out, gunshot(noise, 0.45), samplesOf(0.055 * s), 1.0);
        return finish(std::move(out), 0.85, 1);
    }
    if (name == "rotor") {
        // A loop of whole blade passes: 14 a second, 2 seconds.
        bool const near = variation % 2 == 1;
        // 14 passes a second over 2 s make 28 whole cycles, so the loudness is the same at both
        // ends of the loop. The power of 3 narrows each pass. Changing the rate or the length must
        // keep their product whole.
        std::vector<float> out = shapedNoise(
            noise, 2.0, Biquad::lowpass(near ? 900 : 450, 0.8),
            [](double t) { return std::pow(0.5 + 0.5 * std::cos(2 * PI * 14 * t), 3.0); });
        // Odd variations add a steady whine. Both 1760 Hz and 2640 Hz complete whole cycles in 2
        // s, so it also meets itself at the loop point.
        if (near)
            addInto(out, tone(2.0, 1760, 0.01, 1e9, {{1, 0.05}, {1.5, 0.03}}), 0, 1.0);
        return finish(std::move(out), near ? 0.7 : 0.45, 5);
    }
    if (name == "whoosh")
        return finish(whoosh(noise, 1.2, 200, 2500), 0.5, 10);
    if (name == "click-up" || name == "click-down") {
        bool const up = name == "click-up";
        // The pair rises from 880 to 1320 Hz for up and falls from 660 to 440 Hz for down.
        std::vector<float> out = tone(0.06, up ? 880 : 660, 0.003, 0.02, {{1, 1}, {2, 0.2}});
        addInto(out, tone(0.09, up ? 1320 : 440, 0.003, 0.03, {{1, 1}, {2, 0.2}}), samplesOf(0.05),
                1.0);
        return finish(std::move(out), 0.5);
    }
    if (name == "tick") {
        std::vector<float> out = tone(0.05, 2000, 0.0005, 0.008, {{1, 1}, {3.1, 0.3}});
        return finish(std::move(out), 0.5, 1);
    }
    if (name == "chime") {
        std::vector<float> out = bell(midiHz(84), 1.2);
        addInto(out, bell(midiHz(91), 1.2), samplesOf(0.12), 0.8);
        return finish(std::move(out), 0.6);
    }
    if (name == "pickup") {
        std::vector<float> out = melody(noise, {84, 88, 91, 96}, 0.06, 0.5, 1);
        return finish(std::move(out), 0.55);
    }
    if (name == "jingle" || name == "jingle-mystery") {
        static std::vector<std::vector<double>> const bright = {
            {72, 76, 79, 84}, {79, 77, 76, 72}, {72, 79, 76, 84}, {74, 77, 81, 86}};
        static std::vector<double> const dark = {69, 72, 75, 78, 81};
        std::vector<double> const& notes =
            name == "jingle" ? bright[static_cast<size_t>(variation) % bright.size()] : dark;
        std::vector<float> out = melody(noise, notes, 0.13, 0.9, 0);
        // A bell an octave below the last note enters where the next note would have come: at 0.52
        // s after four notes, at 0.65 s after five.
        addInto(out, melody(noise, {notes.back() - 12}, 0.1, 1.2, 1),
                samplesOf(0.13 * notes.size()), 0.5);
        return finish(std::move(out), 0.65);
    }
    if (name == "gong") {
        double const hz = 98 * (1 + 0.06 * (variation % 4));
        return finish(
            tone(2.0, hz, 0.004, 0.6, {{1, 1}, {1.47, 0.6}, {2.03, 0.4}, {2.74, 0.3}, {3.8, 0.15}}),
            0.7);
    }
    if (name == "fanfare") {
        // The root is 60, 62, 64, 66 or 68. Three rising notes take 0.14 s each, so the held
        // octave and fifth enter together at 0.42 s.
        double const root = 60 + 2 * (variation % 5);
        std::vector<float> out = melody(noise, {root, root + 4, root + 7}, 0.14, 0.3, 2);
        addInto(out, brass(midiHz(root + 12), 0.7), samplesOf(0.42), 1.0);
        addInto(out, brass(midiHz(root + 7), 0.7), samplesOf(0.42), 0.6);
        return finish(std::move(out), 0.7);
    }
    if (name == "slide-in" || name == "slide-loop" || name == "slide-out") {
        double const seconds = name == "slide-loop" ? 1.0 : 0.3;
        auto shape = [&name, seconds](double t) {
            // A 37 Hz flutter completes 37 whole cycles in the 1 s loop, so it carries on evenly
            // across the join.
            double const grain = 0.8 + 0.2 * std::sin(2 * PI * 37 * t);
            if (name == "slide-in")
                return grain * std::min(1.0, t / (seconds * 0.6));
            if (name == "slide-out")
                return grain * std::max(0.0, 1 - t / seconds);
            return grain;
        };
        return finish(shapedNoise(noise, seconds, Biquad::bandpass(1400, 0.9), shape), 0.45,
                      name == "slide-loop" ? 1 : 5);
    }
    // The three parts meet at 1100 Hz: the start glides up to it at full loudness, the loop holds
    // it and the end falls away from it.
    if (name == "zip-in")
        return finish(whine(noise, 0.4, 500, 1100, true, false), 0.45);
    if (name == "zip-loop")
        return finish(whine(noise, 1.0, 1100, 1100, false, false), 0.45, 1);
    if (name == "zip-out")
        return finish(whine(noise, 0.5, 1100, 600, false, true), 0.45);
    if (name == "steam")
        return finish(
            shapedNoise(
                noise, 1.5, Biquad::highpass(2200, 0.7),
                [](double t) { return std::min(1.0, t / 0.1) * (t > 1.2 ? (1.5 - t) / 0.3 : 1); }),
            0.4);
    if (name == "wings")
        return finish(shapedNoise(noise, 0.9, Biquad::bandpass(1100, 0.8),
                                  [](double t) {
                                      return std::pow(0.5 + 0.5 * std::sin(2 * PI * 16 * t), 2) *
                                             std::exp(-t / 0.5);
                                  }),
                      0.5);
    // An unknown effect name gives an empty result, not an error, so the caller has to check for
    // it.
    return {};
}

// Music: loops of whole bars, with the tails of the last notes folded back onto the start.

struct Style {
    // Beats per minute; a bar is four beats, so with bars this fixes the loop's length.
    double bpm;
    int bars;
    bool minor;
    int drums;  // 0 none, 1 light, 2 driving, 3 heavy
    int lead;   // 0 plucked arpeggio, 1 bell melody, 2 brass stabs, 3 none
    // Multiplies the pad's base gain of 0.35, so that busier styles can leave room for drums and
    // lead.
    double padLevel;
};

std::vector<float> music(std::string_view style, int variation) {
    // These values stand for any style name not listed below: 90 beats a minute, four minor bars,
    // pad and bass alone.
    Style s{90, 4, true, 0, 3, 1.0};
    if (style == "ambience")
        s = {68, 3, true, 0, 1, 1.0};
    else if (style == "chase")
        s = {138, 6, true, 2, 0, 0.5};
    else if (style == "combat")
        s = {116, 5, true, 3, 2, 0.6};
    else if (style == "puzzle")
        s = {96, 4, false, 1, 0, 0.6};
    else if (style == "closing")
        s = {100, 8, false, 1, 1, 0.8};

    Noise noise(static_cast<uint32_t>(9000 + variation));
    double const beat = 60.0 / s.bpm;
    double const bar = beat * 4;
    // The loop's exact length. At 138 beats a minute a bar is about 1.74 s, so six bars give about
    // 10.4 s.
    size_t const length = samplesOf(bar * s.bars);
    // Steps of 5 semitones modulo 12 reach all twelve keys before repeating: variations 0 to 3
    // give 45, 50, 55 and 48.
    int const root = 45 + (variation * 5) % 12;  // a new key for each track
    // Chord roots (in semitones from the key) of a four-bar progression.
    std::vector<int> const progression =
        s.minor ? std::vector<int>{0, 8, 3, 10} : std::vector<int>{0, 5, 9, 7};
    // Four spare seconds take the notes that ring past the last bar. This tail has to stay shorter
    // than the loop, because the fold at the end makes a single pass.
    std::vector<float> out(length + samplesOf(4.0));

    for (int b = 0; b < s.bars; ++b) {
        int const chordRoot = root + progression[static_cast<size_t>(b) % progression.size()];
        bool const minorChord = s.minor ? (b % 4 == 0 || b % 4 == 2) : (b % 4 == 2);
        // Root, third and fifth. In a major style with root 45, bar 2 has chord root 54 and a
        // minor third, which gives 54, 57 and 61.
        std::array<int, 3> const chord = {chordRoot, chordRoot + (minorChord ? 3 : 4),
                                          chordRoot + 7};
        size_t const at = samplesOf(bar * b);

        // The pad: detuned saws through a soft filter, swelling over the bar.
        std::vector<float> pad(samplesOf(bar * 1.2));
        Biquad warm = Biquad::lowpass(s.minor ? 900 : 1300, 0.7);
        // Two saws for each of the three chord notes: v / 2 picks the note and the parity of v
        // shifts it 0.08 semitones down or up, so the pair beats slowly. A step is in cycles per
        // sample.
        std::array<double, 6> steps{};
        std::array<double, 6> phases{};
        for (size_t v = 0; v < steps.size(); ++v)
            steps[v] = midiHz(chord[v / 2] + 12 + (v % 2 == 0 ? -0.08 : 0.08)) / RATE;
        for (size_t i = 0; i < pad.size(); ++i) {
            double const t = i / RATE;
            double v = 0;
            for (size_t k = 0; k < steps.size(); ++k) {
                phases[k] += steps[k];
                phases[k] -= std::floor(phases[k]);
                v += 2 * phases[k] - 1;
            }
            // The pad lasts 1.2 bars. It rises over 0.4 s and, once its bar is over, dies with a
            // constant of 0.15 s, so the chords blend into each other at the bar line.
            double const envelope =
                std::min(1.0, t / 0.4) * std::exp(-std::max(0.0, t - bar) / 0.15);
            pad[i] = static_cast<float>(warm.process(static_cast<float>(v / 6)) * envelope);
        }
        addInto(out, pad, at, 0.35 * s.padLevel);

        // The bass: the chord root on the beats (eighths when driving).
        int const bassNotes = s.drums >= 2 ? 8 : 2;
        for (int n = 0; n < bassNotes; ++n) {
            double const hz = midiHz(chordRoot - 12);
            std::vector<float> note(samplesOf(bar / bassNotes));
            for (size_t i = 0; i < note.size(); ++i) {
                double const t = i / RATE;
                double v = std::sin(2 * PI * hz * t) + 0.3 * std::sin(4 * PI * hz * t);
                // The heavy style pushes the bass through tanh, which bends the wave towards a
                // square and holds it within -1 and 1.
                if (s.drums == 3)
                    v = std::tanh(2.5 * v);
                note[i] = static_cast<float>(v * hit(t, 0.005, bar / bassNotes * 0.6));
            }
            addInto(out, note, at + samplesOf(bar / bassNotes * n), 0.3);
        }

        // The lead.
        if (s.lead == 0) {
            for (int n = 0; n < 8; ++n) {
                // The index walks through the chord and rises an octave for notes 3 to 5: the
                // chord 45, 48, 52 gives 57, 60, 64, 69, 72, 76, 57, 60. Each string rings for a
                // beat while the next starts half a beat later.
                int const note = chord[static_cast<size_t>(n) % 3] + 12 * (1 + (n / 3) % 2);
                addInto(out, pluck(noise, midiHz(note), beat, 0.5), at + samplesOf(beat / 2 * n),
                        0.22);
            }
        } else if (s.lead == 1 && b % 2 == 0) {
            // A bell sounds in every other bar, two octaves above the chord, on the first beat of
            // one such bar and the second beat of the next. It rings for a bar and a half, so the
            // last one can reach past the loop's end.
            int const note = chord[static_cast<size_t>(variation + b) % 3] + 24;
            addInto(out, bell(midiHz(note), bar * 1.5), at + samplesOf(beat * (b % 4 == 0 ? 0 : 1)),
                    0.12);
        } else if (s.lead == 2) {
            // Eighths 0, 3 and 6 split the bar into 3 + 3 + 2.
            for (int n : {0, 3, 6})
                addInto(out, brass(midiHz(chord[static_cast<size_t>(n) % 3] + 12), beat * 0.4),
                        at + samplesOf(beat / 2 * n), 0.12);
        }

        // The drums.
        for (int sixteenth = 0; sixteenth < 16 && s.drums > 0; ++sixteenth) {
            size_t const hitAt = at + samplesOf(beat / 4 * sixteenth);
            // On the grid of sixteenths, four make a beat. The heavy kick falls on 0, 4, 7, 8, 10
            // and 12, the driving one on each beat, and the light one on 0 and 10.
            bool const kick = s.drums == 3
                                  ? (sixteenth % 4 == 0 || sixteenth == 10 || sixteenth == 7)
                              : s.drums == 2 ? sixteenth % 4 == 0
                                             : sixteenth == 0 || sixteenth == 10;
            bool const snare = sixteenth == 4 || sixteenth == 12;
            // Driving and heavy styles play the hat on each eighth; the light one plays it between
            // the beats, on 2, 6, 10 and 14.
            bool const hat = s.drums >= 2 ? sixteenth % 2 == 0 : sixteenth % 4 == 2;
            if (kick)
                addInto(out, thump(noise, 0.3, 150, 48, 0.09, 0.1, 400), hitAt, 0.55);
            if (snare && s.drums >= 1) {
                std::vector<float> snareHit =
                    shapedNoise(noise, 0.2, Biquad::bandpass(2200, 0.6),
                                [](double t) { return std::exp(-t / 0.05); });
                // A short 190 Hz tone gives the noise burst the body of a drum skin.
                addInto(snareHit, tone(0.1, 190, 0.001, 0.03), 0, 0.6);
                addInto(out, snareHit, hitAt, s.drums == 1 ? 0.15 : 0.3);
            }
            if (hat)
                addInto(out,
                        shapedNoise(noise, 0.06, Biquad::highpass(7000, 0.7),
                                    [](double t) { return std::exp(-t / 0.012); }),
                        hitAt, 0.12);
        }
    }

    // Fold what rang past the loop's end back onto its start, so the loop joins smoothly.
    for (size_t i = length; i < out.size(); ++i)
        out[i - length] += out[i];
    // The cut has to follow the fold, or the tails would be lost, and the levelling below comes
    // after both, since the added tails can raise the peak.
    out.resize(length);
    return finish(std::move(out), 0.7, 1);
}

// Writing through libsndfile into memory.

struct MemoryFile {
    std::vector<uint8_t> bytes;
    // Where the next read or write happens. It may lie past the end of the bytes after a seek.
    sf_count_t position = 0;
};

// This and the next four functions are the callbacks libsndfile uses in place of a real file; user
// is the MemoryFile that encode passes when it opens the stream.
sf_count_t memoryLength(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}
sf_count_t memorySeek(sf_count_t offset, int whence, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    sf_count_t const base = whence == SEEK_SET   ? 0
                            : whence == SEEK_CUR ? file->position
                                                 : static_cast<sf_count_t>(file->bytes.size());
    // A seek before the start stops at 0, while one past the end is kept as it is.
    file->position = std::max<sf_count_t>(0, base + offset);
    return file->position;
}
sf_count_t memoryRead(void* out, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    sf_count_t const available = static_cast<sf_count_t>(file->bytes.size()) - file->position;
    // With the position past the end, available is negative, and the outer max turns that into a
    // read of 0 bytes.
    sf_count_t const n = std::max<sf_count_t>(0, std::min(count, available));
    if (n > 0)
        std::memcpy(out, file->bytes.data() + file->position, static_cast<size_t>(n));
    file->position += n;
    return n;
}
sf_count_t memoryWrite(void const* in, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    // Writes go to the current position and not simply to the end, because the library can seek
    // back, for example to complete a WAV header with the final sizes. The buffer grows only if
    // the write reaches past it, and a gap left by a seek is filled with zeros.
    size_t const end = static_cast<size_t>(file->position + count);
    if (file->bytes.size() < end)
        file->bytes.resize(end);
    std::memcpy(file->bytes.data() + file->position, in, static_cast<size_t>(count));
    file->position += count;
    return count;
}
sf_count_t memoryTell(void* user) {
    return static_cast<MemoryFile*>(user)->position;
}

std::vector<uint8_t> encode(std::vector<float> const& samples, int format, double quality) {
    // The order of the five functions is fixed by the library's struct: length, seek, read, write,
    // tell.
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    // The library keeps a pointer to this object from the open to the close, so it must stay in
    // place for that time.
    MemoryFile file;
    // Room for the whole file up front: growing it write by write copies it over and over.
    file.bytes.reserve(samples.size() * 2 + 4096);
    SF_INFO info{};
    info.samplerate = SYNTH_RATE;
    info.channels = 1;
    info.format = format;
    SNDFILE* out = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (!out)
        return {};
    // A negative quality means that the setting does not apply, as for WAV. It has to be set
    // before the first samples are written, and the command expects a pointer to a double.
    if (quality >= 0)
        sf_command(out, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    // In small pieces: the Vorbis encoder shifts everything it holds for each block it takes.
    bool ok = true;
    sf_count_t const piece = 2048;
    for (size_t at = 0; ok && at < samples.size(); at += piece) {
        sf_count_t const frames =
            std::min<sf_count_t>(piece, static_cast<sf_count_t>(samples.size() - at));
        // With one channel a frame is one sample, so at can serve as the offset directly. A short
        // write ends the loop.
        ok = sf_writef_float(out, samples.data() + at, frames) == frames;
    }
    // The close comes first in the test so that it runs even after a failed write and releases the
    // handle. It also writes out what the encoder still holds, so the bytes are complete only
    // after it.
    if (sf_close(out) != 0 || !ok)
        return {};
    // A member of a local is not moved on return by itself, so without std::move the whole encoded
    // sound would be copied.
    return std::move(file.bytes);
}

}  // namespace

// The same name and variation give the same samples again, since nothing here depends on time or
// on earlier calls.
std::vector<float> synthesise(std::string_view voiceName, int variation) {
    if (voiceName.rfind("music-", 0) == 0)
        return music(voiceName.substr(6), variation);
    // Effects with the same variation start from the same noise sequence, whatever their name; the
    // multiplier spreads the seeds of neighbouring variations apart.
    Noise noise(static_cast<uint32_t>(1000 + variation * 7919));
    return effect(voiceName, variation, noise);
}

// Samples are expected within -1 and 1, the range that libsndfile scales to 16 bits; finish keeps
// its output there for levels up to 1. An empty result means that encoding failed.
std::vector<uint8_t> encodeWav(std::vector<float> const& samples) {
    return encode(samples, SF_FORMAT_WAV | SF_FORMAT_PCM_16, -1);
}

// The quality runs from 0 to 1, higher being better and larger. A negative value leaves the
// encoder at its default.
std::vector<uint8_t> encodeOggVorbis(std::vector<float> const& samples, double quality) {
    return encode(samples, SF_FORMAT_OGG | SF_FORMAT_VORBIS, quality);
}

}  // namespace content::demo
