// The byte layouts of the registry, clip, 2D animation and sound table writers, and the values
// they refuse (the readers' own tests read these files back).
#include "content/Animation2DWriter.h"
#include "content/AnimationTableWriter.h"
#include "content/AssetTableWriter.h"
#include "content/PngWriter.h"
#include "content/SoundTableWriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(SoundTableWriters, EventsNameTheirSoundsByTheirPlaceInTheTable) {
    content::SoundEvents events;
    events.groupFlags = {1, 2};
    events.events = {{258, 0, 1, 1, 1.0f}, {450, 1, 3, 0, 2.5f}};
    // Numbers wider than a byte go high byte first: the event count is 0, 2, and the distance 2.5
    // is the float 0x40200000. The group count takes a single byte.
    content::SoundTableOutput out = content::writeSoundEvents(events);
    ASSERT_TRUE(out) << out.error;
    // Groups, then per event: sound id (258 is sound 2, 450 sound 35), group, instances, flags,
    // reference distance.
    Bytes const expected = {2, 1, 2, 0,  2, 0, 2, 0,    1,    1, 0x3F, 0x80,
                            0, 0, 0, 35, 1, 3, 0, 0x40, 0x20, 0, 0};
    EXPECT_EQ(out.bytes, expected);

    events.events[1].resourceId = 100;  // a scene file, not a sound of the table
    EXPECT_FALSE(content::writeSoundEvents(events));
    // Sets the whole event again, so the sound id spoilt above is valid and the group is the only
    // reason left to refuse.
    events.events[1] = {450, 2, 1, 0, 1.0f};  // no group 2
    EXPECT_FALSE(content::writeSoundEvents(events));
}

TEST(SoundTableWriters, PoolsAndSequencesWriteLookupIndices) {
    content::SoundTableOutput pools = content::writeSoundPools({{{94, 47}}, {}});
    ASSERT_TRUE(pools) << pools.error;
    // Read in pairs: two outer entries, the first with one list of two events, 94 as lookup index
    // 0 and 47 as 98; then a zero count for the empty second entry.
    EXPECT_EQ(pools.bytes, (Bytes{0, 2, 0, 1, 0, 2, 0, 0, 0, 98, 0, 0}));
    EXPECT_FALSE(content::writeSoundPools({{{3}}}));  // event 3 is no pooled event

    content::SoundTrack track;
    track.flags = 1;
    track.duration = 500;
    track.footsteps = {0};
    track.sounds = {{150, 0}};
    track.poolSounds = {{450, 5, 3}};
    content::SoundTableOutput sequences = content::writeSoundSequences({track});
    ASSERT_TRUE(sequences) << sequences.error;
    // Pool 5 is lookup entry 28, set 3 entry 23.
    Bytes const expected = {0, 1, 1,   0, 0, 1, 0xF4, 1, 0, 0,    0, 0,  1, 0,
                            0, 0, 150, 0, 0, 1, 0,    0, 1, 0xC2, 0, 28, 0, 23};
    EXPECT_EQ(sequences.bytes, expected);
    track.poolSounds = {{0, 6, 0}};  // no lookup entry says 6
    EXPECT_FALSE(content::writeSoundSequences({track}));
    // Cleared so that the refusal below can come only from the sound's event.
    track.poolSounds.clear();
    track.sounds = {{0, 1}};  // the sound lookup names event 0 only
    EXPECT_FALSE(content::writeSoundSequences({track}));
}

TEST(AnimationWriters, ClipsAndPrimitivesInTheirFileForm) {
    content::AnimationClip clip;
    clip.startFrame = 10;
    clip.endFrame = -2;
    clip.flag = true;
    clip.entries = {{1, 2, -3}};
    // Negative numbers are in two's complement: -2 takes two bytes, 0xFF 0xFE, while the entry's
    // last number takes one, so -3 is 0xFD.
    EXPECT_EQ(content::writeAnimationTable({clip}),
              (Bytes{0, 1, 0, 10, 0xFF, 0xFE, 1, 0, 1, 0, 1, 0, 2, 0xFD}));

    using content::Primitive2D;
    content::Frame2D frame{300,
                           {Primitive2D::region(7, -1, 2),
                            Primitive2D::colour(1),
                            {9, {5, 5}},
                            Primitive2D::line(1, 2, 3, 4)}};
    // The region's sub-image comes first; a colour is one byte; kind 9 carries nothing.
    EXPECT_EQ(
        content::writeAnimations2D({{{frame}}}),
        (Bytes{1, 1, 0x2C, 4, 0, 0, 7, 0xFF, 0xFF, 0, 2, 10, 1, 9, 8, 0, 1, 0, 2, 0, 3, 0, 4}));
    // No count comes first, here or in the colours below; 65535 shows that the last field uses all
    // of its two unsigned bytes.
    EXPECT_EQ(content::writeSubImages2D({{1, 2, 3, 4, 65535}}),
              (Bytes{0, 1, 0, 2, 0, 3, 0, 4, 0xFF, 0xFF}));
    EXPECT_EQ(content::writeColours2D({{1, 2, 3}, {4, 5, 6}}), (Bytes{1, 2, 3, 4, 5, 6}));
}

TEST(AssetTableWriter, RefusesValuesOutsideItsTablesAndIndicesOutsideItsRecords) {
    // Makes a fresh table for each case, so one case's change cannot reach the next. Its lists
    // hold one record each, which makes 1 the first index out of range.
    auto table = [] {
        content::AssetTable t;
        t.polygonModes = {160};
        t.compositingModes = {{}};
        t.appearances = {{0, 0, 0}};
        t.images = {144};
        t.textures = {{0, 0, 209, 209, 227}};
        t.files = {178};
        t.nodes = {{0, 36, false}};
        t.models = {{0, false, false, 0, std::nullopt}};
        return t;
    };
    // The unspoilt table has to pass, or the refusals below would prove nothing about the value
    // each case changes.
    EXPECT_TRUE(content::writeAssetTable(table()));
    struct Case {
        char const* name;
        void (*spoil)(content::AssetTable&);
    };
    Case const cases[] = {
        {"culling", [](content::AssetTable& t) { t.polygonModes = {161}; }},
        {"blending", [](content::AssetTable& t) { t.compositingModes[0].blending = 66; }},
        {"threshold", [](content::AssetTable& t) { t.compositingModes[0].alphaThreshold = 1e6; }},
        {"appearance's mode", [](content::AssetTable& t) { t.appearances[0].compositingMode = 1; }},
        {"image resource", [](content::AssetTable& t) { t.images = {999}; }},
        {"texture filter", [](content::AssetTable& t) { t.textures[0].imageFilter = 208; }},
        {"texture image", [](content::AssetTable& t) { t.textures[0].image = 1; }},
        {"group user id",
         [](content::AssetTable& t) {
             // The base table has no texture groups, so this case adds one whose user id is the
             // bad value.
             t.textureGroups = {{0, {{0, 999}}}};
         }},
        {"node file", [](content::AssetTable& t) { t.nodes[0].file = 1; }},
        {"model texture", [](content::AssetTable& t) { t.models[0].texture = 1; }},
    };
    for (Case const& c : cases) {
        content::AssetTable spoilt = table();
        c.spoil(spoilt);
        content::AssetTableOutput const out = content::writeAssetTable(spoilt);
        EXPECT_FALSE(out) << c.name;
        // A refusal must also leave no bytes, so that a caller cannot store a partial table.
        EXPECT_TRUE(out.bytes.empty()) << c.name;
    }
}

TEST(PngWriter, WritesAValidHeaderAndRefusesSizesThatDoNotMatch) {
    Bytes const png = content::writePng(2, 1, {255, 0, 0, 255, 0, 0, 255, 128});
    // 33 bytes are the 8-byte signature and the whole IHDR chunk: 4 of length, 4 of type, 13 of
    // data and 4 of checksum. Stopping here keeps the ranges below inside the vector.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(Bytes(png.begin(), png.begin() + 8),
              (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    EXPECT_EQ(Bytes(png.begin() + 12, png.begin() + 16), (Bytes{'I', 'H', 'D', 'R'}));
    // Four bytes are one pixel, where 2 by 2 needs sixteen.
    EXPECT_TRUE(content::writePng(2, 2, {1, 2, 3, 4}).empty());
    // No bytes is the right amount for a width of zero, so the refusal is for the zero size
    // itself.
    EXPECT_TRUE(content::writePng(0, 1, {}).empty());
}

}  // namespace
