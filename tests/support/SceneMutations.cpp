/*
 * Builds one sample scene, finds where its records start and damages copies of it. The offsets
 * from recordOffsets go into mutate together with the file, and with no offsets mutate picks its
 * positions over the whole file. All randomness comes from the caller's generator, so the same
 * generator state, file and offsets give the same damage.
 */
#include "support/SceneMutations.h"

#include "content/SceneShapes.h"
#include "content/SceneWriter.h"
#include "support/SceneFileFraming.h"

#include <algorithm>

namespace testsupport {

namespace scene = content::scene;

// Each add returns the Ref that later objects need, so parts are added before whatever uses them:
// images before textures, textures before the appearance, and the world last.
std::vector<uint8_t> everyTypeScene() {
    content::SceneWriter w;
    scene::Ref const image = w.add(scene::Image2D::rgb(2, 2, std::vector<uint8_t>(12, 200)));
    scene::Image2D paletted = scene::Image2D::rgba(2, 1, {0, 1});
    // Two entries of four bytes each, for the pixel indices 0 and 1.
    paletted.palette = {1, 2, 3, 4, 5, 6, 7, 8};
    scene::Ref const palette = w.add(paletted);
    scene::Ref const texture = w.add(scene::Texture2D::of(image));
    scene::Ref const texture2 = w.add(scene::Texture2D::of(palette));
    scene::CompositingMode blended;
    blended.blending = scene::CompositingMode::ALPHA;
    scene::Ref const compositing = w.add(blended);
    scene::Ref const polygon = w.add(scene::PolygonMode{});
    scene::Ref const material = w.addRecord(13, std::vector<uint8_t>(20, 1));
    scene::Appearance look = scene::Appearance::textured(texture);
    look.textures.push_back(texture2);
    look.compositingMode = compositing;
    look.polygonMode = polygon;
    look.material = material;
    scene::Ref const appearance = w.add(look);
    scene::Shape const box = scene::addBox(w, 1, 2, 3);
    scene::Ref const controller = w.add(scene::AnimationController{});
    scene::Ref const sequence = w.add(scene::KeyframeSequence::of(
        scene::KeyframeSequence::LINEAR, 100, {{0, {0, 0, 0}}, {100, {1, 2, 3}}}));
    scene::KeyframeSequence quantised = scene::KeyframeSequence::of(
        scene::KeyframeSequence::SLERP, 100, {{0, {0, 0, 0, 1}}, {50, {0, 1, 0, 0}}});
    // This sequence sets its encoding and repeat mode itself, while the one before keeps the
    // defaults.
    quantised.encoding = scene::KeyframeSequence::ENCODING_SHORT;
    quantised.repeatMode = scene::KeyframeSequence::LOOP;
    scene::Ref const rotation = w.add(quantised);
    scene::Ref const move =
        w.add(scene::AnimationTrack::of(sequence, controller, scene::AnimationTrack::TRANSLATION));
    scene::Ref const turn =
        w.add(scene::AnimationTrack::of(rotation, controller, scene::AnimationTrack::ORIENTATION));
    scene::Mesh mesh = box.mesh(appearance);
    mesh.animationTracks = {move};
    mesh.userParameters = {{1, {1, 2, 3, 4}}};
    scene::Ref const boxMesh = w.add(mesh);
    scene::Shape const quad = scene::addQuad(w, 1, 1);
    scene::Group boneNode;
    boneNode.animationTracks = {turn};
    boneNode.componentTransform = scene::ComponentTransform{{0, 1, 0}, {1, 1, 1}, 30, {0, 1, 0}};
    scene::Ref const bone = w.add(boneNode);
    scene::Ref const root = w.add(scene::Group::of({bone}));
    scene::Ref const skinned =
        w.add(quad.skinnedMesh(appearance, root, {{bone, 0, 2, 2}, {root, 2, 2, 1}}));
    // One strip of four indices, which makes two triangles.
    scene::TriangleStripArray indexed = scene::TriangleStripArray::indexed({0, 1, 2, 3}, {4});
    scene::Ref const strips = w.add(indexed);
    scene::Ref const plain = w.add(scene::Mesh::of(quad.vertexBuffer, strips, appearance));
    scene::Ref const light = w.addRecord(12, std::vector<uint8_t>(30, 2));
    scene::Ref const camera = w.add(scene::Camera::perspective(60, 0.75f, 1, 100));
    scene::Camera generic;
    generic.generalTransform = scene::IDENTITY;
    scene::Ref const other = w.add(generic);
    scene::Group holder = scene::Group::of({plain, other});
    holder.alignment = scene::Alignment{};
    scene::Ref const group = w.add(holder);
    scene::World world = scene::World::of({boxMesh, skinned, group, light, camera}, camera);
    w.add(world);
    content::SceneWriter::Output const output = w.write();
    return output.bytes;
}

std::vector<size_t> recordOffsets(std::vector<uint8_t> const& file) {
    FramedFile framed;
    if (!splitSceneFile(file, framed))
        return {};
    std::vector<size_t> offsets;
    // The walk starts after the 12-byte identifier and needs no checks of its own, since
    // splitSceneFile has already accepted the lengths. The first record is at 12 + 9 = 21; if it
    // has 20 bytes of data, the next is at 21 + 5 + 20 = 46.
    size_t at = 12;
    for (FramedSection const& section : framed.sections) {
        size_t record = at + 9;
        for (FramedRecord const& framedRecord : section.records) {
            offsets.push_back(record);
            record += 5 + framedRecord.data.size();
        }
        at += section.totalLength;
    }
    return offsets;
}

std::vector<uint8_t> mutate(std::vector<uint8_t> file, std::vector<size_t> const& records,
                            std::mt19937& random) {
    static constexpr uint8_t BYTES[] = {0, 1, 2, 3, 4, 0x7F, 0x80, 0xFE, 0xFF};
    static constexpr uint32_t WORDS[] = {
        0, 1, 2, 3, 13, 255, 256, 65535, 65536, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF};
    // pick takes a remainder, so its argument must not be 0; this return and the loop's condition
    // keep it from meeting an empty file.
    if (file.empty())
        return file;
    auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    // Half the mutations land in the framing and first fields of some record.
    auto position = [&]() -> size_t {
        if (!records.empty() && random() % 2) {
            size_t const start = records[pick(records.size())];
            // The offsets describe the file before any damage, so after a cut or deletion one may
            // lie past the end and is held to the last byte.
            return std::min(file.size() - 1, start + pick(64));
        }
        return pick(file.size());
    };
    // One to three changes, each working on the result of the one before.
    int const steps = 1 + static_cast<int>(pick(3));
    for (int step = 0; step < steps && !file.empty(); ++step) {
        size_t const at = position();
        switch (pick(7)) {
            case 0:
                file[at] ^= static_cast<uint8_t>(1u << pick(8));
                break;
            case 1:
                file[at] = BYTES[pick(std::size(BYTES))];
                break;
            case 2: {
                uint32_t const word = WORDS[pick(std::size(WORDS))];
                // Lowest byte first, as the section and record lengths are stored; near the end
                // only the bytes that fit are written.
                for (size_t i = 0; i < 4 && at + i < file.size(); ++i)
                    file[at + i] = static_cast<uint8_t>(word >> (8 * i));
                break;
            }
            case 3:
                // Keeps only the bytes before the position; a position of 0 empties the file,
                // which ends the loop.
                file.resize(at);
                break;
            case 4: {
                // 1 to 16 bytes, or fewer when the file ends sooner.
                size_t const length = std::min(file.size() - at, 1 + pick(16));
                file.erase(file.begin() + static_cast<long>(at),
                           file.begin() + static_cast<long>(at + length));
                break;
            }
            case 5: {
                size_t const length = std::min(file.size() - at, 1 + pick(16));
                // The run is copied first because inserting into the vector may move its storage.
                // position() draws again within the current size, so the copy goes in before an
                // existing byte.
                std::vector<uint8_t> const run(file.begin() + static_cast<long>(at),
                                               file.begin() + static_cast<long>(at + length));
                file.insert(file.begin() + static_cast<long>(position()), run.begin(), run.end());
                break;
            }
            // pick(7) gives 0 to 6, so only 6 lands here.
            default:
                file[at] = static_cast<uint8_t>(random());
                break;
        }
    }
    return file;
}

}  // namespace testsupport
