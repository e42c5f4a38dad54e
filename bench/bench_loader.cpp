// Scene-file loading throughput: a 20 MB scene of many meshes and keyframe sequences, made by
// the content writer, loaded from memory plain and gzip-wrapped, against zlib's own inflate
// of the same gzip file (throughput counts the plain file's bytes in every case); and a
// textured character-sized scene with its 512x512 image, against the same file without the
// image, with the page faults of each load; and the refusal of each hostile scene file.
#include "content/SceneShapes.h"
#include "content/SceneWriter.h"
#include "microedition/ByteArrayInputStream.h"
#include "microedition/m3g/Loader.h"
#include "support/HostileFiles.h"
#include "support/PeakMemory.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace scene = content::scene;

constexpr size_t TARGET_BYTES = 20u << 20;

// Meshes of 2,000 vertices (float positions, byte normals, float texture coordinates) in
// strips, each under a group animated by a 600-keyframe translation sequence, until the file
// reaches 20 MB.
std::vector<uint8_t> const& bigScene() {
    static std::vector<uint8_t> const file = [] {
        content::SceneWriter writer;
        scene::Ref const controller = writer.add(scene::AnimationController{});
        scene::Ref const appearance = writer.add(scene::Appearance{});
        std::vector<scene::Ref> groups;
        size_t estimate = 0;
        for (int n = 0; estimate < TARGET_BYTES; ++n) {
            constexpr int VERTICES = 2000;
            std::vector<double> positions, normals, texCoords;
            for (int v = 0; v < VERTICES; ++v) {
                float const angle = static_cast<float>(v + n) * 0.01f;
                positions.insert(positions.end(), {std::cos(angle), std::sin(angle), v * 0.001});
                normals.insert(normals.end(), {0, 0, 127});
                texCoords.insert(texCoords.end(), {double(v % 2), double((v / 2) % 2)});
            }
            scene::VertexBuffer buffer;
            buffer.positions =
                writer.add(scene::VertexArray::of(scene::VertexArray::FLOAT, 3, positions));
            buffer.normals =
                writer.add(scene::VertexArray::of(scene::VertexArray::BYTE, 3, normals));
            buffer.texCoords = {
                {writer.add(scene::VertexArray::of(scene::VertexArray::FLOAT, 2, texCoords))}};
            scene::Ref const vertices = writer.add(buffer);
            scene::Ref const strips =
                writer.add(scene::TriangleStripArray::strips(0, std::vector<uint32_t>(100, 20)));
            scene::Ref const mesh = writer.add(scene::Mesh::of(vertices, strips, appearance));

            std::vector<scene::KeyframeSequence::Keyframe> keyframes;
            for (int k = 0; k < 600; ++k)
                keyframes.push_back({k * 40, {k * 0.1f, std::sin(k * 0.1f), n * 1.0f}});
            scene::Ref const sequence = writer.add(
                scene::KeyframeSequence::of(scene::KeyframeSequence::LINEAR, 24000, keyframes));
            scene::Ref const track = writer.add(scene::AnimationTrack::of(
                sequence, controller, scene::AnimationTrack::TRANSLATION));
            scene::Group group = scene::Group::of({mesh});
            group.animationTracks = {track};
            groups.push_back(writer.add(group));
            estimate += VERTICES * (12 + 3 + 8) + 100 * 4 + 600 * 16 + 400;
        }
        writer.add(scene::World::of(groups, {}));
        return writer.write().bytes;
    }();
    return file;
}

std::vector<uint8_t> const& bigSceneGzip() {
    static std::vector<uint8_t> const packed = content::SceneWriter::gzip(bigScene(), {});
    return packed;
}

// A character-sized mesh (6,000 vertices, 14 submeshes of indexed strips) whose submeshes all
// wear one 512x512 RGB texture; without the image, the same records with untextured
// appearances.
std::vector<uint8_t> texturedScene(bool withImage) {
    constexpr int VERTICES = 6000;
    constexpr int SUBMESHES = 14;
    constexpr uint32_t SIDE = 512;
    content::SceneWriter writer;
    std::vector<double> positions, normals, texCoords;
    for (int v = 0; v < VERTICES; ++v) {
        float const angle = static_cast<float>(v) * 0.01f;
        positions.insert(positions.end(), {std::cos(angle), std::sin(angle), v * 0.001});
        normals.insert(normals.end(), {0, 0, 127});
        texCoords.insert(texCoords.end(), {(v % 64) / 64.0, (v / 64 % 64) / 64.0});
    }
    scene::VertexBuffer buffer;
    buffer.positions = writer.add(scene::VertexArray::of(scene::VertexArray::FLOAT, 3, positions));
    buffer.normals = writer.add(scene::VertexArray::of(scene::VertexArray::BYTE, 3, normals));
    buffer.texCoords = {
        {writer.add(scene::VertexArray::of(scene::VertexArray::FLOAT, 2, texCoords))}};
    scene::Ref const vertices = writer.add(buffer);
    scene::Ref texture;
    if (withImage) {
        std::vector<uint8_t> pixels(SIDE * SIDE * 3);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint8_t>(i * 7 + i / 1536);
        texture = writer.add(
            scene::Texture2D::of(writer.add(scene::Image2D::rgb(SIDE, SIDE, std::move(pixels)))));
    }
    scene::Mesh mesh;
    mesh.vertexBuffer = vertices;
    for (int s = 0; s < SUBMESHES; ++s) {
        std::vector<uint32_t> indices;
        for (int i = 0; i < 1200; ++i)
            indices.push_back(static_cast<uint32_t>((s * 400 + i) % VERTICES));
        scene::Ref const strips =
            writer.add(scene::TriangleStripArray::indexed(indices, std::vector<uint32_t>(60, 20)));
        scene::Appearance appearance;
        if (withImage)
            appearance.textures = {texture};
        mesh.submeshes.push_back({strips, writer.add(appearance)});
    }
    writer.add(scene::World::of({writer.add(mesh)}, {}));
    return writer.write().bytes;
}

std::vector<uint8_t> const& textured() {
    static std::vector<uint8_t> const file = texturedScene(true);
    return file;
}

std::vector<uint8_t> const& untextured() {
    static std::vector<uint8_t> const file = texturedScene(false);
    return file;
}

long pageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

void load(benchmark::State& state, std::vector<uint8_t> const& bytes) {
    midp::array<signed char> data(static_cast<int>(bytes.size()));
    std::memcpy(data.data(), bytes.data(), bytes.size());
    for (auto _ : state) {
        midp::array<m3g::Object3D*> roots = m3g::Loader::load(new midp::ByteArrayInputStream(data));
        state.PauseTiming();
        if (roots.length != 1)
            state.SkipWithError("the scene did not load");
        for (m3g::Object3D* root : roots)
            midp::DECREF(root);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bigScene().size()));
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / (1 << 20);
}

// Loads and frees the file, counting page faults per load (freeing included: memory given
// back to the system is faulted in again by the next load) and the growth of the process's
// peak memory over all the loads. A hostile file must give no roots, and reserve nothing of
// what it declares.
void loadSmall(benchmark::State& state, std::vector<uint8_t> const& bytes, int roots = 1) {
    midp::array<signed char> data(static_cast<int>(bytes.size()));
    std::memcpy(data.data(), bytes.data(), bytes.size());
    long const faultsBefore = pageFaults();
    long const peakBefore = testsupport::peakResidentKb();
    for (auto _ : state) {
        midp::array<m3g::Object3D*> loaded =
            m3g::Loader::load(new midp::ByteArrayInputStream(data));
        if (loaded.length != roots)
            state.SkipWithError("the scene did not load as expected");
        for (m3g::Object3D* root : loaded)
            midp::DECREF(root);
    }
    state.counters["faults_per_load"] = benchmark::Counter(
        static_cast<double>(pageFaults() - faultsBefore), benchmark::Counter::kAvgIterations);
    state.counters["peak_growth_KB"] =
        static_cast<double>(testsupport::peakResidentKb() - peakBefore);
    state.counters["file_KB"] = static_cast<double>(bytes.size()) / 1024;
}

void BM_LoadTextured512(benchmark::State& state) {
    loadSmall(state, textured());
}

void BM_LoadTextured512WithoutImage(benchmark::State& state) {
    loadSmall(state, untextured());
}

void BM_LoadPlain(benchmark::State& state) {
    load(state, bigScene());
}

void BM_LoadGzip(benchmark::State& state) {
    load(state, bigSceneGzip());
}

// zlib alone: the same member inflated in 16 KB steps, the output thrown away.
void BM_ZlibInflate(benchmark::State& state) {
    std::vector<uint8_t> const& packed = bigSceneGzip();
    std::vector<uint8_t> out(16384);
    for (auto _ : state) {
        z_stream stream{};
        inflateInit2(&stream, 15 + 16);
        stream.next_in = const_cast<Bytef*>(packed.data());
        stream.avail_in = static_cast<uInt>(packed.size());
        int result = Z_OK;
        size_t total = 0;
        while (result == Z_OK) {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            result = inflate(&stream, Z_NO_FLUSH);
            total += out.size() - stream.avail_out;
        }
        inflateEnd(&stream);
        if (total != bigScene().size())
            state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bigScene().size()));
}

// One benchmark per hostile scene file, timing its refusal.
void registerHostileFiles() {
    static std::vector<testsupport::HostileFile> const files = testsupport::hostileSceneFiles();
    for (testsupport::HostileFile const& file : files) {
        benchmark::RegisterBenchmark(
            (std::string("BM_RefuseHostile/") + file.name).c_str(),
            [&file](benchmark::State& state) { loadSmall(state, file.bytes, 0); })
            ->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace

BENCHMARK(BM_LoadPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGzip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTextured512)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadTextured512WithoutImage)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    registerHostileFiles();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
