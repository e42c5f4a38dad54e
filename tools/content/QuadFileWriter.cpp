/*
 * Prepares quad tables and serialises them as counted records. addStretchFrame places quads and
 * their animations, linkQuadRanges derives the group ranges from the finished tables, and
 * writeQuadFile turns the result into bytes. Ranges are plain indices, so linking has to follow
 * the last change to the groups or quads, and writing comes after that. writeQuadImage stands
 * apart: it makes a picture file through SceneWriter.
 */
#include "content/QuadFileWriter.h"

#include "content/ByteWriter.h"
#include "content/SceneWriter.h"

#include <limits>

namespace content::quads {

namespace {

// Table counts are stored as i16, which makes 32767 the largest table.
constexpr size_t MAX_TABLE = std::numeric_limits<int16_t>::max();

// Returns true on failure, so the calls can be chained with || and the first oversized table is
// the one named.
bool tooLong(size_t size, char const* table, std::string& error) {
    if (size <= MAX_TABLE)
        return false;
    error = std::string("too many ") + table + ": " + std::to_string(size);
    return true;
}

// The unbroken run of indices `members` holds, as (first, count); false when it has gaps.
bool runOf(std::vector<int> const& members, int16_t& first, int16_t& count) {
    if (members.empty()) {
        first = 0;
        count = 0;
        return true;
    }
    // Comparing neighbours is enough because linkQuadRanges collects indices in ascending order:
    // {3, 4, 5} gives (3, 3), while {3, 5} fails.
    for (size_t i = 1; i < members.size(); ++i) {
        if (members[i] != members[i - 1] + 1)
            return false;
    }
    first = static_cast<int16_t>(members.front());
    count = static_cast<int16_t>(members.size());
    return true;
}

}  // namespace

QuadFileOutput writeQuadFile(QuadFile const& file) {
    QuadFileOutput output;
    // Checked before the first byte, so none of the count casts below can wrap.
    if (tooLong(file.images.size(), "images", output.error) ||
        tooLong(file.textures.size(), "textures", output.error) ||
        tooLong(file.groups.size(), "groups", output.error) ||
        tooLong(file.quads.size(), "quads", output.error) ||
        tooLong(file.animations.size(), "animations", output.error))
        return output;

    ByteWriter out;
    out.u8(file.modeCount);
    out.i16(static_cast<int16_t>(file.images.size()));
    for (int16_t key : file.images)
        out.i16(key);
    out.i16(static_cast<int16_t>(file.textures.size()));
    for (Texture const& texture : file.textures) {
        out.i16(texture.image);
        out.i16(texture.compositingMode);
        out.i16(texture.filterKey);
        out.i16(texture.u);
        out.i16(texture.v);
        out.i16(texture.width);
        out.i16(texture.height);
    }
    out.i16(static_cast<int16_t>(file.groups.size()));
    for (Group const& group : file.groups) {
        out.i16(group.parent);
        out.boolean(group.visible);
        out.i16(group.firstChild);
        out.i16(group.childCount);
        out.i16(group.firstQuad);
        out.i16(group.quadCount);
    }
    out.i16(static_cast<int16_t>(file.quads.size()));
    for (Quad const& quad : file.quads) {
        out.i16(quad.group);
        out.i16(quad.texture);
        out.i16(quad.scope);
        out.i16(quad.layer);
        out.u8(quad.red);
        out.u8(quad.green);
        out.u8(quad.blue);
        out.i16(quad.x);
        out.i16(quad.y);
        out.i16(quad.width);
        out.i16(quad.height);
        out.i16(quad.rotation);
        out.i32(quad.alpha);
        out.u8(quad.anchor);
        out.boolean(quad.visible);
    }
    out.i16(static_cast<int16_t>(file.animations.size()));
    for (size_t a = 0; a < file.animations.size(); ++a) {
        Animation const& animation = file.animations[a];
        std::string const name = "animation " + std::to_string(a);
        // Both counts take a single byte in the file.
        if (animation.attributes.size() > 255 || animation.keys.size() > 255) {
            output.error = name + " has more than 255 attributes or keys";
            return output;
        }
        out.i16(animation.id);
        out.u8(static_cast<uint8_t>(animation.attributes.size()));
        for (Attribute const& attribute : animation.attributes) {
            out.i16(attribute.quad);
            out.u8(attribute.kind);
        }
        out.u8(static_cast<uint8_t>(animation.keys.size()));
        for (size_t k = 0; k < animation.keys.size(); ++k) {
            Key const& key = animation.keys[k];
            // The values are written without a count of their own; the attribute count alone
            // frames them, so one value too few would shift everything after it.
            if (key.values.size() != animation.attributes.size()) {
                output.error = name + " key " + std::to_string(k) + " has " +
                               std::to_string(key.values.size()) + " values for " +
                               std::to_string(animation.attributes.size()) + " attributes";
                return output;
            }
            out.i32(key.duration);
            for (int32_t value : key.values)
                out.i32(value);
        }
    }
    // Bytes are handed over only here, which leaves them empty on every earlier return.
    output.bytes = out.take();
    return output;
}

// Collects the members of each group in index order first, then reduces each list to a range.
bool linkQuadRanges(QuadFile& file, std::string& error) {
    size_t const groupCount = file.groups.size();
    std::vector<std::vector<int>> children(groupCount);
    std::vector<std::vector<int>> members(groupCount);
    for (size_t g = 0; g < groupCount; ++g) {
        int const parent = file.groups[g].parent;
        // A parent outside the table, -1 included, puts the group in no child list.
        if (parent >= 0 && static_cast<size_t>(parent) < groupCount)
            children[static_cast<size_t>(parent)].push_back(static_cast<int>(g));
    }
    for (size_t q = 0; q < file.quads.size(); ++q) {
        int const group = file.quads[q].group;
        if (group >= 0 && static_cast<size_t>(group) < groupCount)
            members[static_cast<size_t>(group)].push_back(static_cast<int>(q));
    }
    for (size_t g = 0; g < groupCount; ++g) {
        Group& group = file.groups[g];
        if (!runOf(children[g], group.firstChild, group.childCount)) {
            error = "the child groups of group " + std::to_string(g) + " are not consecutive";
            return false;
        }
        if (!runOf(members[g], group.firstQuad, group.quadCount)) {
            error = "the quads of group " + std::to_string(g) + " are not consecutive";
            return false;
        }
    }
    // Must come after the ranges are set: given group 0 earlier, these quads would be counted
    // among that group's own. A failure above returns before this step.
    for (Quad& quad : file.quads) {
        if (quad.group < 0)
            quad.group = 0;
    }
    return true;
}

bool addStretchFrame(QuadFile& file, StretchFrame const& frame) {
    int32_t const c = frame.corner;
    // An even corner keeps c / 2, the centre of a corner piece, a whole pixel.
    if (c <= 0 || c % 2 != 0)
        return false;
    int16_t const first =
        frame.firstQuad >= 0 ? frame.firstQuad : static_cast<int16_t>(file.quads.size());
    // Only ever grows the table: with 6 quads and first = 4 it becomes 13 long, and quads beyond
    // the nine are kept.
    if (file.quads.size() < static_cast<size_t>(first) + 9)
        file.quads.resize(static_cast<size_t>(first) + 9);
    for (int i = 0; i < 9; ++i) {
        FramePiece const& piece = frame.pieces[i];
        Quad& quad = file.quads[static_cast<size_t>(first + i)];
        // Clears whatever a reused slot held; position and size then come from the animations.
        quad = Quad{};
        quad.group = frame.group;
        quad.texture = piece.texture;
        quad.scope = frame.scope;
        quad.layer = frame.layer;
        quad.red = piece.red;
        quad.green = piece.green;
        quad.blue = piece.blue;
        quad.width = 0;
        quad.height = 0;
    }
    // Keys at 0, two corners, and two corners plus the longest stretch, for each column (or
    // row): the centre and the size.
    struct Line {
        int32_t centre[3];
        int32_t size[3];
    };
    // Rows are the first, middle and last column. With corner 16 the keys fall at times 0, 32 and
    // 2080. At 32 the sizes are 16, 0, 16 around centres 8, 16, 24; at 2080 they are 16, 2048, 16
    // around 8, 1040, 2072. The sizes add up to the key's time each time.
    Line const lines[3] = {
        {{0, c / 2, c / 2}, {0, c, c}},
        {{0, c, c + MAX_STRETCH / 2}, {0, 0, MAX_STRETCH}},
        {{0, 3 * c / 2, c + MAX_STRETCH + c / 2}, {0, c, c}},
    };
    // The horizontal animation goes first, as callers tell the two apart by their order.
    for (bool across : {true, false}) {
        Animation animation;
        animation.id = static_cast<int16_t>(file.animations.size());
        // Durations run to the next key, so 2 * c leads to the second key and MAX_STRETCH to the
        // third.
        animation.keys = {{2 * c, {}}, {MAX_STRETCH, {}}, {0, {}}};
        for (int piece = 0; piece < 9; ++piece) {
            // Pieces run row by row: piece 5 is in column 2 and row 1.
            Line const& line = lines[across ? piece % 3 : piece / 3];
            int16_t const quad = static_cast<int16_t>(first + piece);
            animation.attributes.push_back({quad, across ? OFFSET_X : OFFSET_Y});
            animation.attributes.push_back({quad, across ? WIDTH : HEIGHT});
            // Values are pushed in the order of the attributes, offset then size, giving each key
            // 18 values for 18 attributes, as writeQuadFile demands.
            for (int k = 0; k < 3; ++k) {
                animation.keys[static_cast<size_t>(k)].values.push_back(line.centre[k] << 16);
                animation.keys[static_cast<size_t>(k)].values.push_back(line.size[k] << 16);
            }
        }
        file.animations.push_back(std::move(animation));
    }
    return true;
}

std::vector<uint8_t> writeQuadImage(uint32_t width, uint32_t height,
                                    std::vector<uint8_t> const& rgbaTopRowFirst) {
    size_t const row = static_cast<size_t>(width) * 4;
    if (rgbaTopRowFirst.size() != row * height)
        return {};
    std::vector<uint8_t> bottomUp;
    bottomUp.reserve(rgbaTopRowFirst.size());
    // The test decrements before the body runs, so height 3 visits rows 2, 1, 0 and the unsigned
    // counter still stops at zero.
    for (uint32_t y = height; y-- > 0;) {
        auto const start = rgbaTopRowFirst.begin() + static_cast<std::ptrdiff_t>(row * y);
        bottomUp.insert(bottomUp.end(), start, start + static_cast<std::ptrdiff_t>(row));
    }
    SceneWriter writer;
    writer.add(scene::Image2D::rgba(width, height, std::move(bottomUp)));
    return writer.write().bytes;
}

}  // namespace content::quads
