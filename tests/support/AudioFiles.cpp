/*
 * Writes a sine tone to a file through libsndfile and measures how strong one frequency is in
 * 16-bit samples. The two use the same scale: a tone of amplitude 0.3, read back unscaled,
 * measures about 0.3.
 */
#include "support/AudioFiles.h"

#include <sndfile.h>

#include <cmath>

namespace testsupport {

bool writeTone(std::string const& path, int format, Tone const& tone) {
    SF_INFO info{};
    info.samplerate = tone.sampleRate;
    info.channels = tone.channels;
    info.format = format;
    // Checked before the file is opened, so an unsupported format leaves no file behind.
    if (!sf_format_check(&info))
        return false;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    auto const frames = static_cast<sf_count_t>(tone.seconds * tone.sampleRate);
    std::vector<double> samples(static_cast<size_t>(frames * tone.channels));
    for (sf_count_t i = 0; i < frames; ++i) {
        double const value = tone.amplitude * std::sin(2.0 * M_PI * tone.frequency *
                                                       static_cast<double>(i) / tone.sampleRate);
        // Every channel gets the same value, interleaved frame by frame.
        for (int c = 0; c < tone.channels; ++c)
            samples[static_cast<size_t>(i * tone.channels + c)] = value;
    }
    bool const ok = sf_writef_double(file, samples.data(), frames) == frames;
    // Closing comes first in the expression, so the file is closed even when the write fell short.
    return sf_close(file) == 0 && ok;
}

double toneStrength(std::vector<int16_t> const& samples, int offset, int step, double frequency,
                    double sampleRate) {
    // sampleRate is the rate of the samples picked by step, so for one channel of interleaved
    // audio it is the frame rate.
    double const coefficient = 2.0 * std::cos(2.0 * M_PI * frequency / sampleRate);
    double previous = 0.0;
    double before = 0.0;
    int count = 0;
    for (size_t i = static_cast<size_t>(offset); i < samples.size();
         i += static_cast<size_t>(step)) {
        double const current = samples[i] / 32768.0 + coefficient * previous - before;
        before = previous;
        previous = current;
        ++count;
    }
    if (count == 0)
        return 0.0;
    // Rounding can leave a tiny negative power, which the clamp below keeps from turning into NaN.
    double const power = previous * previous + before * before - coefficient * previous * before;
    // A sine of amplitude A sums to about A * count / 2: 0.3 over 1000 samples gives 150, and 2 *
    // 150 / 1000 is 0.3 again.
    return 2.0 * std::sqrt(std::max(power, 0.0)) / count;
}

}  // namespace testsupport
