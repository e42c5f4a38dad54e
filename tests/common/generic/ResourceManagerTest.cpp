/*
 * Follows resource ids through the file name table to streams, scene objects and pictures. Each
 * loading test writes small files into a bundle folder, under res/, or into a documents folder,
 * then asks for them by id. The numbers therefore have to agree with the names written: a changed
 * table row makes a test look for another file. Scene objects come back with one reference, which
 * the test drops with DECREF.
 */
#include "generic/ResourceManager.h"

#include "content/SceneWriter.h"
#include "microedition/DataInputStream.h"
#include "microedition/Image.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/Image2D.h"
#include "support/GameFolders.h"
#include "support/ImageFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using content::SceneWriter;
namespace scene = content::scene;

// Turns a written scene into the string form that the folders take. A failed write is reported
// with EXPECT, because ASSERT cannot be used in a function that returns a value.
std::string sceneBytes(SceneWriter const& writer) {
    SceneWriter::Output out = writer.write();
    EXPECT_TRUE(out) << out.error;
    return std::string(out.bytes.begin(), out.bytes.end());
}

// A file whose roots are a group first and an image second.
std::string groupThenImage() {
    SceneWriter writer;
    writer.add(scene::Group::of({}));
    writer.add(scene::Image2D::rgb(1, 1, {255, 0, 0}));
    return sceneBytes(writer);
}

std::string imageOnly() {
    SceneWriter writer;
    // Two pixels of three bytes each, so the width of 2 can be told from the height of 1.
    writer.add(scene::Image2D::rgb(2, 1, {0, 255, 0, 0, 0, 255}));
    return sceneBytes(writer);
}

// Gives the text up to the first newline or the end of the stream, which read() reports as a
// negative value. A null stream becomes a marker text, so a missing file fails the comparison
// readably instead of crashing the test.
std::string firstLine(midp::InputStream* stream) {
    if (!stream)
        return "<null>";
    midp::ReferenceCountedPointer<midp::InputStream> hold(stream);
    std::string text;
    for (int c = stream->read(); c >= 0 && c != '\n'; c = stream->read())
        text += static_cast<char>(c);
    return text;
}

TEST(ResourceManagerTest, IdsNameTheirTableRows) {
    // Samples from the start, middle and end of the table: a row inserted or removed between them
    // shifts the later ids and shows up here.
    EXPECT_STREQ(ResourceManager::RESOURCE_FILENAMES_LIST[200], "level_data.bin");
    EXPECT_STREQ(ResourceManager::RESOURCE_FILENAMES_LIST[0], "camera.m3g");
    EXPECT_STREQ(ResourceManager::RESOURCE_FILENAMES_LIST[464], "sfx_zip_out.wav");
    // Every row ends inside its 40-byte field, even the longest names.
    for (auto const& row : ResourceManager::RESOURCE_FILENAMES_LIST) {
        EXPECT_NE(std::memchr(row, 0, sizeof row), nullptr);
        EXPECT_GT(std::strlen(row), 0u);
    }
}

TEST(ResourceManagerTest, BinaryFilesComeFromDocumentsBeforeTheBundle) {
    testsupport::GameFolders folders;
    folders.bundle().write("res/level_data.bin", "bundle\n");
    folders.bundle().write("res/quads.bin", "bundle quads\n");
    // Quads exists in both folders with different contents, so the line read tells which folder
    // won.
    folders.documents().write("quads.bin", "documents quads\n");

    EXPECT_EQ(firstLine(ResourceManager::loadBinaryFile(200)), "bundle");
    EXPECT_EQ(firstLine(ResourceManager::loadBinaryFile(220)), "documents quads");
    EXPECT_EQ(ResourceManager::loadBinaryFile(181), nullptr);  // in neither folder
    // The first two are the nearest ids outside the table, one on either side.
    for (int id : {-1, ResourceManager::RESOURCE_COUNT, 100000})
        EXPECT_EQ(ResourceManager::loadBinaryFile(id), nullptr) << id;
}

TEST(ResourceManagerTest, SceneFilesGiveTheirFirstRootWithOneReference) {
    testsupport::GameFolders folders;
    // The image in this file is its second root, which must not be found when an image is asked
    // for.
    folders.bundle().write("res/ui_city.m3g", groupThenImage());
    folders.bundle().write("res/texture_ui_window.m3g", imageOnly());
    folders.bundle().write("res/ui_camera.m3g", "");
    ResourceManager resources;

    // A group first: no image, but the node; nothing else of the file survives.
    EXPECT_EQ(resources.loadM3GImage2D(178), nullptr);
    m3g::Object3D* node = resources.loadM3GNode(178);
    ASSERT_NE(node, nullptr);
    EXPECT_NE(m3g::m3g_cast<m3g::Group>(node), nullptr);
    // A count of one means the loader kept no reference of its own, so the DECREF below is the
    // last one.
    EXPECT_EQ(node->getRefCount(), 1);
    midp::DECREF(node);

    m3g::Image2D* image = resources.loadM3GImage2D(155);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getRefCount(), 1);
    EXPECT_EQ(image->getWidth(), 2);
    midp::DECREF(image);

    EXPECT_EQ(resources.loadM3GNode(177), nullptr);  // empty file
    EXPECT_EQ(resources.loadM3GNode(179), nullptr);  // missing file
    // At this level a missing file shows as a length of zero.
    EXPECT_EQ(resources.loadM3GFile(179).length, 0);
}

TEST(ResourceManagerTest, PicturesDecodeFromTheirResource) {
    testsupport::GameFolders folders;
    // Unequal sides make an exchange of width and height visible.
    std::vector<uint8_t> png = testsupport::encodePng(testsupport::gradientPicture(3, 2, false));
    folders.bundle().write("res/loading_run.png", std::string(png.begin(), png.end()));
    ResourceManager resources;

    midp::ReferenceCountedPointer<midp::Image> image(resources.loadImage(231));
    ASSERT_NE(image.get(), nullptr);
    EXPECT_EQ(image->getWidth(), 3);
    EXPECT_EQ(image->getHeight(), 2);
}

}  // namespace
