/*
 * Serialises an asset table section by section, each section being a 16-bit count and its records.
 * References between records are checked against the sizes of the tables they point into, and
 * constants and ids are replaced by their positions in the registry's arrays. A bad value does not
 * stop the run: the TableWriter notes the problem and writing goes on. The error is looked at
 * once, at the end, and decides whether the bytes are handed out.
 */
#include "content/AssetTableWriter.h"

#include "content/ByteWriter.h"
#include "generic/M3GAssetTables.h"

#include <cmath>

namespace content {
namespace {

// Pairs the output buffer with the first error. Its checking methods write their value even after
// a failure, so callers need no branch after each call; the bytes are then worthless, and
// writeAssetTable drops them.
class TableWriter {
public:
    ByteWriter out;
    std::string error;

    // Keeps the first message only, so the report names the earliest bad record in file order.
    void fail(std::string const& what) {
        if (error.empty())
            error = what;
    }
    // Writes the position of value in table, not the value itself. N is deduced from the array
    // argument, so tables of different lengths share this one lookup.
    template <int N>
    void constant(short const (&table)[N], int value, std::string const& what) {
        int const index = m3gassets::indexOf(table, value);
        if (index < 0)
            fail(what + ": " + std::to_string(value) + " is not in its table");
        out.i16(static_cast<int16_t>(index));
    }
    // Accepts 0 to count - 1, and -1 as well when allowNone is set. With three records, 0, 1 and 2
    // pass, 3 fails, and -1 passes only for an optional reference.
    void index(int value, size_t count, bool allowNone, std::string const& what) {
        if (value >= static_cast<int>(count) || value < (allowNone ? -1 : 0))
            fail(what + ": index " + std::to_string(value) + " is out of range");
        out.i16(static_cast<int16_t>(value));
    }
    void count(size_t n, std::string const& what) {
        if (n > 0xFFFF)
            fail(what + ": too many records");
        out.u16(static_cast<uint16_t>(n));
    }
};

std::string name(char const* section, size_t i) {
    return std::string(section) + " " + std::to_string(i);
}

}  // namespace

AssetTableOutput writeAssetTable(AssetTable const& table) {
    using m3gassets::RES_ID_ARRAY;
    TableWriter w;

    w.count(table.polygonModes.size(), "polygon modes");
    for (size_t i = 0; i < table.polygonModes.size(); ++i)
        w.constant(m3gassets::CULLING_TYPE_ARRAY, table.polygonModes[i], name("polygon mode", i));

    w.count(table.compositingModes.size(), "compositing modes");
    for (size_t i = 0; i < table.compositingModes.size(); ++i) {
        AssetTable::CompositingMode const& mode = table.compositingModes[i];
        // One bit per switch: the defaults, all on, give 15, while depth test and colour write
        // alone give 1 + 4 = 5.
        w.out.u8(static_cast<uint8_t>((mode.depthTest ? 1 : 0) | (mode.depthWrite ? 2 : 0) |
                                      (mode.colorWrite ? 4 : 0) | (mode.alphaWrite ? 8 : 0)));
        // The call both writes the threshold and tells whether it could be represented, so it must
        // run exactly once per mode. In 16.16 form 0.5 is 32768.
        if (!w.out.fixed(mode.alphaThreshold))
            w.fail(name("compositing mode", i) + ": alpha threshold out of range");
        w.constant(m3gassets::BLENDING_ARRAY, mode.blending, name("compositing mode", i));
    }

    w.count(table.appearances.size(), "appearances");
    for (size_t i = 0; i < table.appearances.size(); ++i) {
        AssetTable::Appearance const& appearance = table.appearances[i];
        // Both modes are optional here, so -1 is written through unchanged. A texture's appearance
        // and image below are required, and -1 fails there.
        w.index(appearance.polygonMode, table.polygonModes.size(), true, name("appearance", i));
        w.index(appearance.compositingMode, table.compositingModes.size(), true,
                name("appearance", i));
        w.out.i16(static_cast<int16_t>(appearance.layer));
    }

    w.count(table.images.size(), "images");
    for (size_t i = 0; i < table.images.size(); ++i)
        w.constant(RES_ID_ARRAY, table.images[i], name("image", i));

    w.count(table.textures.size(), "textures");
    for (size_t i = 0; i < table.textures.size(); ++i) {
        AssetTable::Texture const& texture = table.textures[i];
        std::string const what = name("texture", i);
        w.index(texture.appearance, table.appearances.size(), false, what);
        w.index(texture.image, table.images.size(), false, what);
        w.constant(m3gassets::TEXTURE_FILTER_ARRAY, texture.levelFilter, what);
        w.constant(m3gassets::TEXTURE_FILTER_ARRAY, texture.imageFilter, what);
        w.constant(m3gassets::TEXTURE_BLENDING_ARRAY, texture.blending, what);
    }

    w.count(table.textureGroups.size(), "texture groups");
    for (size_t i = 0; i < table.textureGroups.size(); ++i) {
        AssetTable::TextureGroup const& group = table.textureGroups[i];
        std::string const what = name("texture group", i);
        w.index(group.defaultTexture, table.textures.size(), true, what);
        // The count goes out as a signed byte, hence the limit of 127.
        if (group.mappings.size() > 127)
            w.fail(what + ": more than 127 mappings");
        w.out.i8(static_cast<int8_t>(group.mappings.size()));
        for (auto const& [texture, userId] : group.mappings) {
            w.index(texture, table.textures.size(), false, what);
            w.constant(RES_ID_ARRAY, userId, what);
        }
    }

    w.count(table.files.size(), "files");
    for (size_t i = 0; i < table.files.size(); ++i)
        w.constant(RES_ID_ARRAY, table.files[i], name("file", i));

    w.count(table.nodes.size(), "nodes");
    for (size_t i = 0; i < table.nodes.size(); ++i) {
        AssetTable::Node const& node = table.nodes[i];
        w.index(node.file, table.files.size(), false, name("node", i));
        // A user id of -1 goes through the same lookup as any other, so it is accepted only if the
        // id table contains -1.
        w.constant(RES_ID_ARRAY, node.userId, name("node", i));
        w.out.boolean(node.unique);
    }

    w.count(table.models.size(), "models");
    for (size_t i = 0; i < table.models.size(); ++i) {
        AssetTable::Model const& model = table.models[i];
        std::string const what = name("model", i);
        w.index(model.node, table.nodes.size(), true, what);
        w.out.boolean(model.duplicate);
        w.out.boolean(model.commit);
        // A marker of 1 announces that an index follows; with any other marker the next field
        // starts at once. absentMarker must therefore not be 1, or the reader would take the
        // following bytes for an index.
        if (model.texture) {
            w.out.u8(1);
            w.index(*model.texture, table.textures.size(), false, what);
        } else {
            w.out.u8(model.absentMarker);
        }
        if (model.textureGroup) {
            w.out.u8(1);
            w.index(*model.textureGroup, table.textureGroups.size(), false, what);
        } else {
            w.out.u8(model.absentMarker);
        }
    }

    AssetTableOutput result;
    // On an error bytes stays empty, so a half-valid table cannot be mistaken for a result.
    result.error = w.error;
    if (result.error.empty())
        result.bytes = w.out.take();
    return result;
}

}  // namespace content
