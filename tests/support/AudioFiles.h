// Writes generated sound files for media tests (sine tones through libsndfile) and reads
// the rendered mix back as tone strengths.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct Tone {
    double frequency = 440.0;
    double seconds = 0.25;
    int sampleRate = 22050;
    int channels = 1;
    double amplitude = 0.3;
};

// Writes the tone to path in a libsndfile format (major | subtype, e.g. SF_FORMAT_WAV |
// SF_FORMAT_PCM_16); false when libsndfile cannot write that format.
bool writeTone(std::string const& path, int format, Tone const& tone);

// The strength of one frequency in every step-th sample of interleaved 16-bit audio,
// starting at sample offset (Goertzel), as a fraction of full scale.
double toneStrength(std::vector<int16_t> const& samples, int offset, int step, double frequency,
                    double sampleRate);

}  // namespace testsupport
