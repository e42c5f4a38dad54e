// Runtime hot paths: data-stream reads of the game's data files and hash-table work.
#include "microedition/ByteArrayInputStream.h"
#include "microedition/DataInputStream.h"
#include "microedition/iphone/FileInputStreamIPhone.h"
#include "util/HashtableSE.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

using midp::ReferenceCountedPointer;

namespace {

// Times decoding integers and length-prefixed texts from memory and from a file, then filling and
// searching a hash table. The input is built before each timed loop by helpers that write the
// layout the stream reads back. Each pass makes a new stream or table, so it starts from the first
// byte or from empty. Results are summed and handed to DoNotOptimize so that the compiler cannot
// drop the work.
constexpr int kBufferBytes = 16 << 20;

midp::array<signed char> intBytes() {
    midp::array<signed char> bytes(kBufferBytes);
    // The largest product, about 520 million, still fits an int; the cast keeps its low byte.
    for (int i = 0; i < kBufferBytes; ++i) bytes[i] = static_cast<signed char>(i * 31);
    return bytes;
}

// The data-file encoding of a text: 16-bit length, then the bytes.
void appendUTF(std::vector<signed char>& out, std::string const& text) {
    // High byte first: a length of 300 is written as 1, 44. Two bytes limit a text to 65,535
    // bytes.
    out.push_back(static_cast<signed char>(text.size() >> 8));
    out.push_back(static_cast<signed char>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

void appendInt(std::vector<signed char>& out, int value) {
    // Most significant byte first, as readInt expects: 258 becomes 0, 0, 1, 2.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<signed char>(value >> shift));
}

midp::array<signed char> toArray(std::vector<signed char> const& bytes) {
    midp::array<signed char> out(static_cast<int>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
}

// Texts of 5 to 40 ASCII bytes, as level and string files hold them.
midp::array<signed char> textBytes() {
    std::vector<signed char> bytes;
    // The longest record is 2 + 40 bytes, so stopping 64 short means the last one is whole and the
    // total stays below kBufferBytes.
    for (int i = 0; bytes.size() < static_cast<size_t>(kBufferBytes - 64); ++i) {
        appendUTF(bytes, std::string(static_cast<size_t>(5 + i % 36), static_cast<char>('a' + i % 26)));
    }
    return toArray(bytes);
}

void BM_DataInputReadInt(benchmark::State& state) {
    midp::array<signed char> bytes = intBytes();
    for (auto _ : state) {
        ReferenceCountedPointer<midp::DataInputStream> in(
            new midp::DataInputStream(new midp::ByteArrayInputStream(bytes)));
        // 64 bits wide, because four million ints could overflow an int sum.
        int64_t sum = 0;
        for (int i = 0; i < kBufferBytes / 4; ++i) sum += in->readInt();
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * kBufferBytes);
}
BENCHMARK(BM_DataInputReadInt)->Unit(benchmark::kMillisecond);

void BM_DataInputReadUTF(benchmark::State& state) {
    midp::array<signed char> bytes = textBytes();
    for (auto _ : state) {
        ReferenceCountedPointer<midp::DataInputStream> in(
            new midp::DataInputStream(new midp::ByteArrayInputStream(bytes)));
        int64_t length = 0;
        // Every record takes at least 7 bytes, so the loop ends when the last has been read.
        while (in->available() > 2) {
            // The counted pointer releases each text before the next is read, so the time includes
            // creating and freeing it.
            ReferenceCountedPointer<midp::String> text(in->readUTF());
            length += text->length();
        }
        benchmark::DoNotOptimize(length);
    }
    // The text buffer ends a little short of kBufferBytes, so its real length is counted.
    state.SetBytesProcessed(state.iterations() * bytes.length);
}
BENCHMARK(BM_DataInputReadUTF)->Unit(benchmark::kMillisecond);

// A 4 MiB level-sized file of records: four ints and a text each.
void BM_ReadLevelSizedFile(benchmark::State& state) {
    // A writable array, because mkstemp puts the chosen name in place of the X's.
    char path[] = "/tmp/skyvault-bench-XXXXXX";
    int const fd = mkstemp(path);
    close(fd);
    int records = 0;
    {
        std::vector<signed char> bytes;
        while (bytes.size() < (4u << 20)) {
            // Record 3 holds 12, 13, 14 and 15. The timed loop must read four ints and then the
            // text, in this order.
            for (int k = 0; k < 4; ++k) appendInt(bytes, records * 4 + k);
            appendUTF(bytes, "object_" + std::to_string(records));
            ++records;
        }
        FILE* file = std::fopen(path, "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    for (auto _ : state) {
        // Opening and closing the file falls inside the timed pass.
        ReferenceCountedPointer<midp::DataInputStream> in(
            new midp::DataInputStream(new midp::FileInputStreamIPhone(midp::String::fromUTF8(path))));
        int64_t sum = 0;
        for (int r = 0; r < records; ++r) {
            for (int k = 0; k < 4; ++k) sum += in->readInt();
            ReferenceCountedPointer<midp::String> name(in->readUTF());
            sum += name->length();
        }
        benchmark::DoNotOptimize(sum);
    }
    std::remove(path);
    state.counters["records"] = records;
}
BENCHMARK(BM_ReadLevelSizedFile)->Unit(benchmark::kMillisecond);

void BM_HashtableInsertLookup(benchmark::State& state) {
    int const n = 100000;
    std::vector<ReferenceCountedPointer<midp::String>> keys;
    // The keys are made once outside the timing, so only table work is measured.
    for (int i = 0; i < n; ++i) keys.emplace_back(midp::String::fromUTF8("key_" + std::to_string(i)));
    for (auto _ : state) {
        ReferenceCountedPointer<util::HashtableSE<midp::String, midp::String>> table(
            new util::HashtableSE<midp::String, midp::String>(11));
        for (auto const& key : keys) table->put(key, key);
        int found = 0;
        // Every key was put in, so found should reach n.
        for (auto const& key : keys) found += table->get(key) != nullptr;
        benchmark::DoNotOptimize(found);
    }
    // One item stands for a put and a get of the same key.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_HashtableInsertLookup)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
