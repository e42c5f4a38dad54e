// 2D hot paths: decoding a 1024x1024 PNG into an image, and drawing strings into a
// 1024x768 image the way the text cache fills its images.
#include "microedition/ByteArrayInputStream.h"
#include "microedition/Graphics.h"
#include "microedition/Image.h"
#include "platform/gl/Screen.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

using midp::ReferenceCountedPointer;

namespace {

// A 1024x1024 RGBA picture of soft gradients with a little noise, as artwork compresses.
std::vector<uint8_t> pictureAsPng() {
    int const side = 1024;
    std::vector<uint8_t> rgba(static_cast<size_t>(side) * side * 4);
    // A fixed seed gives the same noise, and so the same PNG, in every run, which keeps decode
    // times comparable.
    std::mt19937 random(7);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * side + x) * 4];
            int const noise = static_cast<int>(random() % 8);
            // The cast wraps modulo 256: at x = 1023 with noise 7, 255 + 7 = 262 is stored as 6.
            // Red and green can therefore jump near the right and bottom edges, while blue peaks
            // at 2046 / 8 = 255 and alpha stays within 128 to 255.
            p[0] = static_cast<uint8_t>(x / 4 + noise);
            p[1] = static_cast<uint8_t>(y / 4 + noise);
            p[2] = static_cast<uint8_t>((x + y) / 8);
            p[3] = static_cast<uint8_t>(128 + (x ^ y) % 128);
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = side;
    image.height = side;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only works out the encoded length and puts it in size; the second
    // call then writes into a buffer of that length. The row stride of 0 means tightly packed
    // rows.
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::vector<uint8_t> file(size);
    png_image_write_to_memory(&image, file.data(), &size, 0, rgba.data(), 0, nullptr);
    file.resize(size);
    png_image_free(&image);
    return file;
}

void BM_DecodePng1024(benchmark::State& state) {
    std::vector<uint8_t> const file = pictureAsPng();
    midp::array<signed char> bytes(static_cast<int>(file.size()));
    std::memcpy(bytes.data(), file.data(), file.size());
    for (auto _ : state) {
        // Reading uses a stream up, so each pass needs a new one over the same bytes. The image's
        // reference is dropped at the end of the pass, inside the timed loop.
        ReferenceCountedPointer<midp::Image> image(
            midp::Image::createImage(new midp::ByteArrayInputStream(bytes)));
        if (image->getWidth() != 1024)
            state.SkipWithError("the picture did not decode");
        benchmark::DoNotOptimize(image.get());
    }
    state.counters["file_kB"] = static_cast<double>(file.size()) / 1024;
}
BENCHMARK(BM_DecodePng1024)->Unit(benchmark::kMillisecond);

void BM_DrawStrings1000(benchmark::State& state) {
    int const strings = 1000;
    std::vector<ReferenceCountedPointer<midp::String>> texts;
    char const* const words[] = {"Chapter", "Best time", "Leaderboard", "Rooftops 12",
                                 "Retry",   "00:42.137", "Skyvault",    "Options"};
    // The number makes every text different, as in "Chapter 0" and "Chapter 8", and building them
    // here keeps the UTF-8 conversion out of the timing.
    for (int i = 0; i < strings; ++i) {
        texts.emplace_back(
            midp::String::fromUTF8(std::string(words[i % 8]) + " " + std::to_string(i)));
    }
    ReferenceCountedPointer<midp::Image> image(
        midp::Image::createImage(platform::LANDSCAPE_WIDTH, platform::LANDSCAPE_HEIGHT));
    ReferenceCountedPointer<midp::Graphics> g(image->getGraphics());
    g->setColor(0xFFFFFF);
    for (auto _ : state) {
        for (int i = 0; i < strings; ++i) {
            // The remainders keep each start within x 0 to 899 and y 0 to 739: string 25 goes to
            // 925 % 900 = 25 and 1325 % 740 = 585. Nothing is cleared between passes, so later
            // ones draw over the same places.
            g->drawString(texts[static_cast<size_t>(i)], (i * 37) % 900, (i * 53) % 740, 0, 0);
        }
    }
    // The rate multiplies 1000 by the iterations and divides by the time; inverting it gives
    // seconds per string, so a 2 ms pass reports 2 microseconds.
    state.counters["per_string"] = benchmark::Counter(
        static_cast<double>(strings),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrawStrings1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
