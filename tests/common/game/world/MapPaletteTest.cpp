/*
 * Checks that a palette loads a scene file through the level's services and finds nodes in it by
 * user id, giving out either its own node or a separate copy. The fixture's world supplies the
 * services, the model set and the folders that test resources are written to. A load that fails is
 * reported by isLoaded, and looking up a node then gives null.
 */
#include "content/SceneWriter.h"
#include "game/LevelData.h"
#include "game/world/MapPalette.h"
#include "microedition/m3g/Node.h"
#include "support/GameDataFixtures.h"
#include "support/LevelMaps.h"

#include <gtest/gtest.h>

namespace {

using testsupport::LevelWorld;
namespace piece = testsupport::piece;

class MapPaletteTest : public testing::Test {
protected:
    ModelSet const* modelSet() { return m_world.engine().getLevelData()->getModelSet(0); }
    LevelServices const& services() { return m_world.map().getServices(); }

    LevelWorld m_world;
};

TEST_F(MapPaletteTest, GivesItsOwnNodesAndIndependentCopies) {
    MapPalette palette(services(), testsupport::TEST_PALETTE_RESOURCE, modelSet());
    ASSERT_TRUE(palette.isLoaded());
    m3g::Node* own = palette.getNode(piece::BLOCK);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(palette.getNode(piece::BLOCK), own);
    EXPECT_EQ(palette.getNode(piece::DISH)->getUserID(), piece::DISH);  // found inside a group

    midp::ReferenceCountedPointer<m3g::Node> a(palette.createUniqueNode(piece::BLOCK));
    midp::ReferenceCountedPointer<m3g::Node> b(palette.createUniqueNode(piece::BLOCK));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a.get(), b.get());
    EXPECT_NE(a.get(), own);
    // Moving one copy shows whether anything is shared: the other copy and the palette's own node
    // must both stay at 0.
    a->translate(5, 0, 0);
    float at[3];
    b->getTranslation(at);
    EXPECT_FLOAT_EQ(at[0], 0.0f);
    own->getTranslation(at);
    EXPECT_FLOAT_EQ(at[0], 0.0f);
}

TEST_F(MapPaletteTest, NodesOutliveThePalette) {
    midp::ReferenceCountedPointer<m3g::Node> kept;
    {
        MapPalette palette(services(), testsupport::TEST_PALETTE_RESOURCE, modelSet());
        kept = palette.getNode(piece::CHECKPOINT);
    }
    ASSERT_NE(kept, nullptr);
    // Finding the dish below the checkpoint shows that the whole subtree survived the palette, not
    // just its top node.
    EXPECT_NE(kept->find(piece::DISH), nullptr);
}

TEST_F(MapPaletteTest, MissingUserIdsAndFilesGiveNothing) {
    MapPalette palette(services(), testsupport::TEST_PALETTE_RESOURCE, modelSet());
    EXPECT_EQ(palette.getNode(4242), nullptr);
    EXPECT_EQ(palette.createUniqueNode(4242), nullptr);

    MapPalette missing(services(), 7, modelSet());  // nobody wrote "palette_chapter_01_02.m3g"
    EXPECT_FALSE(missing.isLoaded());
    EXPECT_EQ(missing.getNode(piece::BLOCK), nullptr);

    // A scene file whose first object is not a node is no palette.
    content::SceneWriter writer;
    // The file exists and is written successfully, so the refusal below comes from the kind of its
    // first object.
    writer.add(content::scene::Appearance{});
    content::SceneWriter::Output const file = writer.write();
    ASSERT_TRUE(file);
    // Written before the palette is made, because loading happens in the constructor.
    testsupport::writeBundleResource(m_world.folders(), 8, file.bytes);
    MapPalette notANode(services(), 8, modelSet());
    EXPECT_FALSE(notANode.isLoaded());
}

}  // namespace
