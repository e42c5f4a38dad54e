// Writes short movies for the movie tests with FFmpeg's encoders: an MP4 of solid-coloured
// scenes (MPEG-4 picture) with a sine tone (AAC sound).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct MovieScene {
    double seconds = 1.0;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

struct MovieSpec {
    int width = 64;
    int height = 48;
    int framesPerSecond = 10;
    std::vector<MovieScene> scenes{{1.0, 255, 0, 0}};
    // No sound when zero.
    double toneFrequency = 440.0;
    int sampleRate = 44100;
};

// False when FFmpeg cannot encode or write the movie.
bool writeMovie(std::string const& path, MovieSpec const& spec);

}  // namespace testsupport
