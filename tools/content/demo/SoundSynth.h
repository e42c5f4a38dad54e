// Synthesises the demo bundle's sounds: short effects (footsteps on each surface, grunts,
// breaths, landings, hits, shots, clicks, chimes, jingles) and looping music in a few styles,
// as mono samples at 22050 Hz, and encodes them through libsndfile (16-bit PCM WAV effects,
// Ogg Vorbis music). Every sound is made from its voice name and a variation number, so the
// same sources always give the same files.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace content::demo {

constexpr int SYNTH_RATE = 22050;
// Music quality for Ogg Vorbis: small files that still sound clean at 22 kHz mono.
constexpr double MUSIC_QUALITY = 0.3;

// The samples of a voice (see content/demo/sounds.json), in -1 .. 1; empty for an unknown
// voice. variation picks one of the voice's takes (and, for music, the track's key and tune).
std::vector<float> synthesise(std::string_view voice, int variation);

// The samples as a mono 16-bit PCM WAV file; empty when libsndfile fails.
std::vector<uint8_t> encodeWav(std::vector<float> const& samples);
// The samples as a mono Ogg Vorbis file at the given quality (0 .. 1); empty on failure.
std::vector<uint8_t> encodeOggVorbis(std::vector<float> const& samples, double quality);

}  // namespace content::demo
