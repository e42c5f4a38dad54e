/*
 * Turns a level description into the bytes of a map file in one pass. layoutLevelShapes first
 * sorts the shapes and works out which of them each x-section must list; writeLevelMap then writes
 * the index, the shapes in that same order and the remaining lists. All values go through MapOut,
 * which remembers the first one that does not fit and carries on, so the writing code needs no
 * error checks of its own. The error is looked at once, in result, and a failed level gives back
 * no bytes.
 */
#include "content/LevelMapWriter.h"

#include "content/ByteWriter.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace content {
namespace {

constexpr int ATTRIBUTE_COUNT = 4;
// Each shape counts as this much wider on both sides when the sections it lies in are worked
// out: the game's line and point tests allow 0.01 of slack, and its float arithmetic on the
// fixed-point values must never put a shape's edge in a section the index does not list.
constexpr double SECTION_MARGIN = 0.05;

// A value as the game sees it after the 16.16 round trip.
float gameValue(double v) {
    // Rounds to the nearest 1/65536, as ByteWriter's fixed does, so section numbers are worked out
    // from stored values: 0.1 becomes 6554/65536, about 0.100006.
    return static_cast<float>(std::llround(v * 65536.0)) * (1.0f / 65536.0f);
}

// The section the game computes for x (trunc, clamped to the sections).
int sectionOf(float x, float minX, float width, int count) {
    // Truncation sends a value less than one section left of minX to section 0, and the clamp does
    // the same for anything further left. The caller must pass a width above zero.
    float const s = std::trunc((x - minX) / width);
    if (!(s >= 0.0f))
        return 0;
    return s > static_cast<float>(count - 1) ? count - 1 : static_cast<int>(s);
}

// The byte writer with field checks: the first value that does not fit names the failure.
class MapOut {
public:
    void fixed(double v, char const* what) {
        // A value that fails here adds no bytes, so later positions shift; that does no harm
        // because the recorded error makes result discard the output.
        if (!m_w.fixed(v)) {
            std::string message = what;
            message += " is outside the 16.16 range";
            fail(message);
        }
    }
    void f32(float v) { m_w.f32(v); }
    // The 64-bit parameter lets a size or wider integer arrive whole, so the range is tested
    // before any narrowing.
    void i32(int64_t v, char const* what) { ranged(v, INT32_MIN, INT32_MAX, 4, what); }
    void i16(int64_t v, char const* what) { ranged(v, INT16_MIN, INT16_MAX, 2, what); }
    void i8(int64_t v, char const* what) { ranged(v, INT8_MIN, INT8_MAX, 1, what); }
    // Counts of the given width: signed ones hold 0 .. max, unsigned ones 0 .. 2^bits - 1.
    void count8(size_t n, char const* what) { ranged(int64_t(n), 0, INT8_MAX, 1, what); }
    void countU8(size_t n, char const* what) { ranged(int64_t(n), 0, UINT8_MAX, 1, what); }
    void count16(size_t n, char const* what) { ranged(int64_t(n), 0, INT16_MAX, 2, what); }
    void countU16(size_t n, char const* what) { ranged(int64_t(n), 0, UINT16_MAX, 2, what); }
    void boolean(bool b) { m_w.boolean(b); }

    void box(LevelBox const& b, char const* what) {
        for (double v : {b.minX, b.minY, b.minZ, b.maxX, b.maxY, b.maxZ})
            fixed(v, what);
    }
    void graphics(LevelGraphicsRef const& g) {
        for (int v : {g.layer, g.column, g.section, g.node})
            i16(v, "graphics reference");
    }
    void sound(LevelSound const& s) {
        i32(s.index, "sound index");
        for (double v : {s.x, s.y, s.z})
            fixed(v, "sound position");
    }
    void volume(LevelVolume const& v) {
        for (float f : {v.x0, v.y0, v.z0, v.x1, v.y1, v.z1})
            f32(f);
    }
    void trigger(LevelTrigger const& t, char const* what) {
        i32(t.index, what);
        for (double v : {t.x0, t.y0, t.x1, t.y1})
            fixed(v, what);
    }

    FileBytes result() {
        if (!m_error.empty())
            return FileBytes::failure(m_error);
        return {m_w.take(), {}};
    }
    void fail(std::string message) {
        // Later errors are dropped, so the message names the first problem met in checking and
        // writing order.
        if (m_error.empty())
            m_error = std::move(message);
    }

private:
    void ranged(int64_t v, int64_t lo, int64_t hi, int bytes, char const* what) {
        if (v < lo || v > hi) {
            fail(std::string(what) + " " + std::to_string(v) + " does not fit its field");
            // Zero stands in for the refused value so that the narrowing casts below stay in range
            // and writing can go on.
            v = 0;
        }
        if (bytes == 1)
            m_w.i8(static_cast<int8_t>(v));
        else if (bytes == 2)
            m_w.i16(static_cast<int16_t>(v));
        else
            m_w.i32(static_cast<int32_t>(v));
    }

    ByteWriter m_w;
    std::string m_error;
};

// Writes the scenery as nested lists of layers, columns, sections and nodes, each list led by its
// count. Columns and sections put their box before that count. The boxes are taken as given and
// are not compared with the nodes inside them.
void writeChunks(MapOut& out, std::vector<LevelChunkLayer> const& layers) {
    out.count8(layers.size(), "layer count");
    for (LevelChunkLayer const& layer : layers) {
        out.count8(layer.columns.size(), "column count");
        for (LevelChunkColumn const& column : layer.columns) {
            out.box(column.bounds, "column box");
            out.count8(column.sections.size(), "section count");
            for (LevelChunkSection const& section : column.sections) {
                out.box(section.bounds, "section box");
                // The number of highlights stands ahead of the nodes in the file, so they are
                // counted in a pass of their own.
                size_t highlights = 0;
                for (LevelChunkNode const& node : section.nodes)
                    highlights += node.highlight ? 1 : 0;
                // A count set in the description wins even when it disagrees with the nodes, which
                // allows deliberately wrong levels.
                out.i8(section.highlightCount.value_or(static_cast<int>(highlights)),
                       "path-highlight count");
                out.count8(section.nodes.size(), "node count");
                for (LevelChunkNode const& node : section.nodes) {
                    out.i32(node.userId, "palette user id");
                    for (double v : {node.x, node.y, node.z})
                        out.fixed(v, "node translation");
                    out.boolean(node.shared);
                    // The flag announces whether the type and four box values follow; a node
                    // without a highlight ends here.
                    out.i8(node.highlight ? 1 : 0, "path-highlight flag");
                    if (node.highlight) {
                        LevelPathHighlight const& h = *node.highlight;
                        out.i8(h.type, "path-highlight type");
                        for (double v : {h.minX, h.minY, h.maxX, h.maxY})
                            out.fixed(v, "path-highlight box");
                    }
                }
            }
        }
    }
}

}  // namespace

// Sorts shape numbers, not the shapes, so the map stays unchanged and order leads back to it. The
// sections are then filled one attribute at a time, because each attribute owns a contiguous run
// of positions after the sort.
LevelShapeLayout layoutLevelShapes(LevelMap const& map) {
    LevelShapeLayout layout;
    std::vector<LevelShape> const& shapes = map.shapes;
    layout.order.resize(shapes.size());
    for (size_t i = 0; i < shapes.size(); ++i)
        layout.order[i] = i;
    // A shape's corners may come in either x order, so its edges are always taken through these
    // two helpers.
    auto const left = [&](size_t i) { return std::min(shapes[i].x0, shapes[i].x1); };
    auto const right = [&](size_t i) { return std::max(shapes[i].x0, shapes[i].x1); };
    // The stable sort keeps shapes with equal attribute and left edge in map order, so the same
    // level gives the same file.
    std::stable_sort(layout.order.begin(), layout.order.end(), [&](size_t a, size_t b) {
        if (shapes[a].attribute != shapes[b].attribute)
            return shapes[a].attribute < shapes[b].attribute;
        return left(a) < left(b);
    });

    LevelSectionIndex& index = layout.index;
    index.sectionWidth = map.sectionWidth;
    if (!shapes.empty()) {
        // Starting from a real shape instead of zero keeps x = 0 out of the bounds of a level that
        // lies wholly to one side of it.
        index.minX = left(layout.order[0]);
        index.maxX = right(layout.order[0]);
        for (size_t i = 0; i < shapes.size(); ++i) {
            index.minX = std::min(index.minX, left(i));
            index.maxX = std::max(index.maxX, right(i));
        }
    }
    double const span = index.maxX - index.minX;
    int count = 1;
    // The cap is applied while the value is still a double, so a tiny width cannot overflow the
    // int; 16384 also fits the 16-bit section count. A span of 20 with width 8 gives ceil(2.5) = 3
    // sections.
    if (map.sectionWidth > 0 && span > 0)
        count = static_cast<int>(std::min(std::ceil(span / map.sectionWidth), 16384.0));
    count = std::max(count, 1);

    // The sections are worked out from the rounded values the file will hold, because a query
    // computed from those must land in the same section.
    float const minX = gameValue(index.minX);
    float const width = gameValue(index.sectionWidth);
    // Both arrays are flat, with all sections of attribute 0 first, then those of attribute 1 and
    // so on. With 3 sections, attribute 2 and section 1 is entry 7.
    index.start.assign(size_t(ATTRIBUTE_COUNT) * count, 0);
    index.end.assign(size_t(ATTRIBUTE_COUNT) * count, 0);
    size_t position = 0;
    for (int a = 0; a < ATTRIBUTE_COUNT; ++a) {
        int const base = static_cast<int>(position);
        // -1 marks a section no shape of this attribute touches; 0 would not do, since it is a
        // valid position.
        std::vector<int> lo(count, -1);
        std::vector<int> hi(count, -1);
        // Position carries on from the previous attribute and is not reset. This relies on
        // attributes of 0 to 3: a negative one sorts first and would hold the walk in place,
        // leaving the ranges empty, and writeLevelMap refuses such a level.
        for (; position < layout.order.size() && shapes[layout.order[position]].attribute == a;
             ++position) {
            size_t const shape = layout.order[position];
            int first = 0;
            int last = 0;
            // A small positive width can round to zero in 16.16, for example 0.000001. All shapes
            // then go into section 0 and the division is avoided.
            if (width > 0.0f) {
                // With minX 0 and width 8, a right edge at 7.98 becomes 8.03 and the shape is
                // listed in section 1 as well as section 0.
                first = sectionOf(gameValue(left(shape) - SECTION_MARGIN), minX, width, count);
                last = sectionOf(gameValue(right(shape) + SECTION_MARGIN), minX, width, count);
            }
            for (int s = first; s <= last; ++s) {
                // Positions rise through this loop, so the first shape to touch a section fixes
                // its start and the latest one moves its end.
                if (lo[s] < 0)
                    lo[s] = static_cast<int>(position);
                hi[s] = static_cast<int>(position) + 1;
            }
        }
        // Ends never fall and starts never pass them, so a range read from the start of one
        // section to the end of a later one holds every shape of the sections between.
        int reach = base;
        for (int s = 0; s < count; ++s) {
            // Say shape 0 covers sections 0 to 2 and shape 1 only section 1. The raw ends 1, 2, 1
            // become 1, 2, 2, so section 2 also lists shape 1: a few extra tests, but no shape
            // missed. An untouched section starts at its own end and is empty.
            reach = std::max(reach, hi[s]);
            size_t const k = size_t(a) * count + s;
            index.start[k] = lo[s] >= 0 ? lo[s] : reach;
            index.end[k] = reach;
        }
    }
    return layout;
}

FileBytes writeLevelMap(LevelMap const& map) {
    MapOut out;
    LevelShapeLayout const layout = layoutLevelShapes(map);
    // A given index replaces the computed one as it stands, but the shapes are still written in
    // the computed order, so its ranges must refer to that order.
    LevelSectionIndex const& index = map.sectionIndex ? *map.sectionIndex : layout.index;
    for (LevelShape const& shape : map.shapes) {
        if (shape.attribute < 0 || shape.attribute >= ATTRIBUTE_COUNT)
            out.fail("shape attribute " + std::to_string(shape.attribute) + " is not 0 to 3");
    }
    // The section count is not written apart from the arrays' size; it is derived from them, so
    // they must divide evenly by the number of attributes.
    if (index.start.size() != index.end.size() || index.start.size() % ATTRIBUTE_COUNT != 0)
        out.fail("the x-section index needs as many ends as starts, four per section");

    out.i32(map.paletteIndex, "palette index");
    out.i8(map.levelByte, "level byte");
    out.i32(map.modelSetIndex, "model-set index");
    out.fixed(index.minX, "minimum x");
    out.fixed(index.maxX, "maximum x");
    out.fixed(index.sectionWidth, "section width");
    out.i16(static_cast<int64_t>(index.start.size() / ATTRIBUTE_COUNT), "section count");
    // Both sizes are tested because a mismatch found above only records an error and this loop
    // still runs.
    for (size_t k = 0; k < index.start.size() && k < index.end.size(); ++k) {
        out.i16(index.start[k], "section start");
        out.i16(index.end[k], "section end");
    }
    // The index ranges are positions in this order, so writing the shapes in map order would point
    // them at the wrong ones. The attribute is not written with the shape; the ranges alone carry
    // it.
    for (size_t i : layout.order) {
        LevelShape const& shape = map.shapes[i];
        for (double v : {shape.x0, shape.y0, shape.x1, shape.y1})
            out.fixed(v, "shape corner");
        out.i8(shape.kind, "shape kind");
        out.i32(shape.material, "shape material");
    }

    writeChunks(out, map.layers);

    // Paths and boxes store their coordinates as plain floats, unlike the fixed-point shapes and
    // objects, so any float is accepted here.
    out.count16(map.paths.size(), "path count");
    for (LevelPath const& path : map.paths) {
        out.count16(path.points.size(), "path point count");
        for (LevelPathPoint const& p : path.points) {
            out.f32(p.x);
            out.f32(p.y);
            out.f32(p.z);
            out.i32(p.kind, "path point kind");
            out.i32(p.value, "path point value");
        }
    }
    out.count16(map.fallBoxes.size(), "fall-box count");
    for (LevelVolume const& box : map.fallBoxes)
        out.volume(box);
    out.count16(map.painBoxes.size(), "pain-box count");
    for (LevelVolume const& box : map.painBoxes)
        out.volume(box);

    // This count is unsigned and reaches 65535, while the signed counts around it stop at 32767;
    // changing the helper would change the accepted limit but not the width.
    out.countU16(map.objects.size(), "object count");
    for (LevelObject const& object : map.objects) {
        out.i32(object.type, "object type");
        for (double v : {object.x, object.y, object.z})
            out.fixed(v, "object position");
        out.i32(object.path, "object path index");
        // The flag tells whether a graphics reference follows, so an object without one is 8 bytes
        // shorter. Checkpoints below have no such flag and always write theirs.
        out.i8(object.graphics ? 1 : 0, "graphics flag");
        if (object.graphics)
            out.graphics(*object.graphics);
    }
    out.countU8(map.playerStarts.size(), "player-start count");
    for (LevelPlayerStart const& start : map.playerStarts) {
        for (double v : {start.x, start.y, start.z})
            out.fixed(v, "player start");
        out.i8(start.facing, "player facing");
    }
    out.countU8(map.finishes.size(), "finish count");
    for (LevelFinish const& finish : map.finishes) {
        for (double v : {finish.x, finish.y, finish.width, finish.height})
            out.fixed(v, "finish box");
    }
    out.countU8(map.checkpoints.size(), "checkpoint count");
    for (LevelCheckpoint const& checkpoint : map.checkpoints) {
        for (double v : {checkpoint.x0, checkpoint.y0, checkpoint.x1, checkpoint.y1})
            out.fixed(v, "checkpoint box");
        out.graphics(checkpoint.graphics);
    }
    // The three sound lists share one layout and carry no tag, so their place in this sequence is
    // all that tells them apart.
    for (auto const* sounds : {&map.ambientSounds, &map.oneShotSounds, &map.musicCues}) {
        out.countU16(sounds->size(), "sound count");
        for (LevelSound const& sound : *sounds)
            out.sound(sound);
    }
    out.count8(map.zipLines.size(), "zip-line count");
    for (LevelZipLine const& line : map.zipLines) {
        for (double v : {line.x0, line.y0, line.x1, line.y1, line.endOffset})
            out.fixed(v, "zip line");
    }
    // Popup boxes and cutscene triggers have the same layout too; the text passed along matters
    // only for the error message.
    out.count16(map.popupBoxes.size(), "popup-box count");
    for (LevelTrigger const& box : map.popupBoxes)
        out.trigger(box, "popup box");
    out.count16(map.cutsceneTriggers.size(), "cutscene-trigger count");
    for (LevelTrigger const& box : map.cutsceneTriggers)
        out.trigger(box, "cutscene trigger");
    out.count16(map.cameraAnims.size(), "camera-animation count");
    for (LevelCameraAnim const& anim : map.cameraAnims) {
        out.i8(anim.target, "camera target");
        out.count16(anim.steps.size(), "camera step count");
        for (LevelCameraStep const& step : anim.steps) {
            out.i32(step.duration, "camera step duration");
            out.i32(step.hold, "camera step hold");
            // The point looked from comes before the point looked at, three floats each, after the
            // two times.
            for (float v : step.lookFrom)
                out.f32(v);
            for (float v : step.lookAt)
                out.f32(v);
        }
    }
    // Failures recorded anywhere above surface here, including those found before the first byte
    // was written.
    return out.result();
}

}  // namespace content
