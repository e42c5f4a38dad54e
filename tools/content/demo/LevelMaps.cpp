#include "content/demo/LevelMaps.h"

#include "content/demo/DemoJson.h"
#include "content/demo/LevelPieces.h"
#include "generic/ResourceNames.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <tuple>

namespace content::demo {
namespace {

using nlohmann::json;

// Scenery columns along x, and the limits of the chunk section's byte counts.
constexpr double COLUMN_WIDTH = 16;
// The largest value of a signed byte. chunk() holds to it when it starts new layers and columns
// and when it cuts up the nodes of a section.
constexpr size_t MAX_COUNT = 127;
// The far skyline's layer; everything in the play plane is in the layers before it.
constexpr int SKYLINE_LAYER = 1;
// A rooftop's building reaches this far down; a box at least this deep is a building.
constexpr double BUILDING_DEPTH = pieces::ROOF_DEPTH;
// A beam's thickness, and its balance zone around the feet of a runner on it.
constexpr double BEAM_THICKNESS = 0.25;
constexpr double BEAM_ZONE_BELOW = 0.1;
constexpr double BEAM_ZONE_ABOVE = 0.6;

// A name's position here is the number stored in the map ("pigeons" 0, "bag" 3), so the order must
// not change and new names go at the end.
char const* const OBJECT_TYPES[] = {"pigeons",    "helicopter",  "swingBar",
                                    "bag",        "policeLight", "rivalBoss",
                                    "planeLight", "rival",       "policeRiot"};

struct DecorPiece {
    char const* name;
    int userId;
};
// decor() looks names up here; each piece must also have bounds, or place() refuses it.
DecorPiece const DECOR[] = {
    {"chimney", pieces::CHIMNEY},    {"vent", pieces::VENT},
    {"antenna", pieces::ANTENNA},    {"waterTank", pieces::WATER_TANK},
    {"skylight", pieces::SKYLIGHT},  {"billboard", pieces::BILLBOARD},
    {"pipeRail", pieces::PIPE_RAIL},
};

// A palette node placed in the level, before chunking.
struct Placed {
    // The layer asked for; chunk() may spread one such layer over several layers of the map.
    int layer = 0;
    int owner = 0;  // nodes of one owner share a section within a column
    LevelChunkNode node;
};

// Reads a description, recording every problem under its file name.
class Reader {
public:
    // Remembers how many errors the bundle already has, so ok() judges this description alone,
    // even when an earlier file failed.
    Reader(BundleBuilder& bundle, std::string source)
        : m_bundle(bundle), m_source(std::move(source)), m_errorsBefore(bundle.errors().size()) {}

    // Counting the bundle's errors also catches those that JsonEntry records without going through
    // error().
    bool ok() const { return m_bundle.errors().size() == m_errorsBefore; }
    void error(std::string const& message) { m_bundle.error(where() + ": " + message); }

    // Exactly n numbers (at least n when atLeast), as doubles.
    std::vector<double> numbers(json const& value, size_t n, char const* what,
                                bool atLeast = false) {
        // On a failure the result is still long enough to index: n zeros for a wrong size, or one
        // zero per element when one is no number. Callers therefore read v[0] to v[n - 1] without
        // a check and rely on ok() to drop the level.
        bool const sized = value.is_array() && (atLeast ? value.size() >= n : value.size() == n);
        if (!sized) {
            error(std::string(what) + " needs " + std::to_string(n) + " numbers");
            return std::vector<double>(n, 0.0);
        }
        std::vector<double> out;
        for (json const& v : value) {
            if (!v.is_number()) {
                error(std::string(what) + " holds something that is not a number");
                return std::vector<double>(value.size(), 0.0);
            }
            out.push_back(v.get<double>());
        }
        return out;
    }
    // A field, or null when absent (or when the value is no object).
    json const& field(json const& object, char const* key) {
        // Static, because a reference to it is returned and must outlive the call.
        static json const none;
        if (!object.is_object())
            return none;
        auto const found = object.find(key);
        return found == object.end() ? none : *found;
    }
    // An array field (empty when absent).
    json const& list(json const& object, char const* key) {
        static json const empty = json::array();
        auto const found = object.is_object() ? object.find(key) : object.end();
        // An absent list is normal and stays silent; only a value of another type is an error.
        // Either way the caller can loop over the result.
        if (found == object.end())
            return empty;
        if (!found->is_array()) {
            error(std::string(key) + " is not an array");
            return empty;
        }
        return *found;
    }
    // Fields through the demo sources' typed reader, which records its own errors.
    int integer(json const& object, char const* key, int fallback) {
        return entry(object).integer(key, fallback);
    }
    double number(json const& object, char const* key, double fallback) {
        return entry(object).number(key, fallback);
    }
    std::string text(json const& object, char const* key) {
        std::string const value = entry(object).text(key, "");
        // An empty string counts as missing, so text() suits required fields only.
        if (value.empty())
            error(std::string("a text ") + key + " is needed");
        return value;
    }

private:
    std::string where() const { return "levels/" + m_source; }
    JsonEntry entry(json const& object) {
        // A value that is no object is read as an empty one, so its fields come out as their
        // fallbacks.
        static json const none = json::object();
        return JsonEntry(m_bundle, where(), object.is_object() ? object : none);
    }

    BundleBuilder& m_bundle;
    std::string m_source;
    size_t m_errorsBefore;
};

// Fills [from, to) with pieces of the given sizes, largest first; a remainder smaller than
// the smallest piece is covered by one more smallest piece ending at `to`.
template <typename Place>
void tile(double from, double to, std::vector<double> const& sizes, Place place) {
    // Sizes must run from largest to smallest and not be empty. From 0 to 13 with {8, 4, 2, 1}
    // this places 8 at 0, 4 at 8 and 1 at 12. The 1e-6 lets a piece fit when rounding has left the
    // gap a hair too short.
    double at = from;
    for (double size : sizes) {
        while (to - at >= size - 1e-6) {
            place(at, size);
            at += size;
        }
    }
    // The last piece overlaps its neighbour instead of passing `to`: from 0 to 2.5 a 2 goes at 0
    // and a 1 at 1.5. A stretch shorter than the smallest piece makes that piece start before
    // `from`. An empty stretch places nothing.
    if (to - at > 1e-6)
        place(to - sizes.back(), sizes.back());
}

// Collects shapes directly in the map, but pieces first in m_placed; only chunk() carries those
// over, so it is called once, after everything has been placed. Indices into m_placed identify
// nodes until then, so entries are appended and never moved or removed.
class LevelBuilder {
public:
    LevelBuilder(Reader& reader, LevelMap& map) : m_reader(reader), m_map(map) {}

    void place(int layer, int owner, int userId, double x, double y, double z, bool shared,
               std::optional<LevelPathHighlight> highlight = std::nullopt) {
        // boundsOf() later reads the bounds without checking, so a piece that has none must not
        // get into m_placed.
        if (!pieceBounds(userId)) {
            m_reader.error("no palette piece " + std::to_string(userId));
            return;
        }
        m_placed.push_back({layer, owner, {userId, x, y, z, shared, highlight}});
    }
    // Numbers start at 1. Pieces placed under one number end up together in a section when they
    // share a layer and column; a fresh number keeps them apart from the rest.
    int newOwner() { return ++m_owners; }

    // Kind 0 is a box, 1 and 2 are ramps, 2 being the one that rises toward +x. Attribute 0 is
    // plain, 1 a wall run, 2 a beam's balance zone and 3 a long jump. The record takes material
    // before attribute, the reverse of the parameters.
    void shape(double x0, double y0, double x1, double y1, int kind, int attribute, int material) {
        m_map.shapes.push_back({x0, y0, x1, y1, kind, material, attribute});
    }

    // The first key found in the order of the branches decides what the block is; further shape
    // keys in the same block are ignored. All pieces of one block share an owner.
    void block(json const& b) {
        int const material = m_reader.integer(b, "material", 0);
        int const owner = newOwner();
        if (auto const f = b.find("building"); f != b.end()) {
            // The numbers are left edge, right edge and roof height. From 0 to 13 gives three
            // boxes, 8, 4 and 1 wide, each with the roof piece of its width.
            std::vector<double> const v = m_reader.numbers(*f, 3, "building");
            // One collision box per roof tile, as a tiled level's geometry is.
            tile(v[0], v[1], {8, 4, 2, 1}, [&](double x, double w) {
                shape(x, v[2] - BUILDING_DEPTH, x + w, v[2], 0, 0, material);
                // Roof ids are ROOF plus the width, so the widths given to tile() must match the
                // palette's roof pieces. Beams below work the same way.
                place(0, owner, pieces::ROOF + int(w), x, v[2], 0, false);
            });
        } else if (auto const f = b.find("box"); f != b.end()) {
            std::vector<double> const v = m_reader.numbers(*f, 4, "box");
            // One collision box covers the whole block, however many pieces draw it.
            shape(v[0], v[1], v[2], v[3], 0, 0, material);
            // Rows of blocks from the top down, each row tiled along x.
            tile(v[1], v[3], {2, 1, 0.5}, [&](double y, double h) {
                // Comparing with == is exact here, because tile() passes on the listed sizes
                // unchanged.
                int const hi = h == 2 ? 2 : h == 1 ? 1 : 0;
                tile(v[0], v[2], {4, 2, 1}, [&](double x, double w) {
                    int const wi = w == 4 ? 2 : w == 2 ? 1 : 0;
                    // Nine ids in a row, three heights for each width: a block 2 wide and 1 high
                    // is BLOCK + 3 * 1 + 1, thus BLOCK + 4.
                    place(0, owner, pieces::BLOCK + 3 * wi + hi, x, y + h, 0, false);
                });
            });
        } else if (auto const f = b.find("beam"); f != b.end()) {
            std::vector<double> const v = m_reader.numbers(*f, 3, "beam");
            // A beam is two shapes: the solid bar under v[1] and the balance zone around its top.
            // With the top at 5 the bar reaches from 4.75 to 5 and the zone from 4.9 to 5.6.
            shape(v[0], v[1] - BEAM_THICKNESS, v[2], v[1], 0, 0, material);
            shape(v[0], v[1] - BEAM_ZONE_BELOW, v[2], v[1] + BEAM_ZONE_ABOVE, 0, 2, material);
            tile(v[0], v[2], {4, 2}, [&](double x, double w) {
                place(0, owner, pieces::BEAM + int(w), x, v[1], 0, false);
            });
        } else if (auto const f = b.find("ramp"); f != b.end()) {
            std::vector<double> const v = m_reader.numbers(*f, 4, "ramp");
            // Any text other than "+x" means the ramp rises the other way; a missing one is
            // recorded as an error by text().
            bool const posX = m_reader.text(b, "rises") == "+x";
            int const piece = rampPiece(v[2] - v[0], v[3] - v[1], posX);
            // rampPiece() gives 0 when no piece matches, and 0 must not reach place(). The shape
            // is still added, which does no harm since the error drops the level.
            if (!piece)
                m_reader.error("no ramp piece of that size");
            shape(v[0], v[1], v[2], v[3], posX ? 2 : 1, 0, material);
            if (piece)
                place(0, owner, piece, v[0], v[1], 0, false);
        } else if (auto const f = b.find("wallRun"); f != b.end()) {
            std::vector<double> const v = m_reader.numbers(*f, 4, "wall run");
            shape(v[0], v[1], v[2], v[3], 0, 1, material);
            // One row of panels, 2 wide, set at the lower edge; the height of the run affects only
            // its shape.
            tile(v[0], v[2], {2},
                 [&](double x, double) { place(0, owner, pieces::WALL_PANEL, x, v[1], 0, false); });
        } else if (auto const f = b.find("longJump"); f != b.end()) {
            std::vector<double> const v = m_reader.numbers(*f, 4, "long jump");
            // Collision only: a long jump zone has no piece to draw.
            shape(v[0], v[1], v[2], v[3], 0, 3, material);
        } else {
            m_reader.error("a block is a building, box, beam, ramp, wallRun or longJump");
        }
    }

    // Markers, checkpoints and decor are sections of their own.
    void highlight(json const& h) {
        std::vector<double> const at = m_reader.numbers(m_reader.field(h, "at"), 2, "highlight at");
        std::vector<double> const box =
            m_reader.numbers(m_reader.field(h, "box"), 4, "highlight box");
        // Every highlight uses up a marker id of its own, counted by m_markers, so the palette's
        // number of markers limits a level.
        if (m_markers >= pieces::MARKER_COUNT) {
            m_reader.error("more highlights than marker pieces");
            return;
        }
        LevelPathHighlight const mark{m_reader.integer(h, "type", 3), box[0], box[1], box[2],
                                      box[3]};
        place(0, newOwner(), pieces::MARKER + m_markers++, at[0], at[1], 0, true, mark);
    }

    void checkpoint(json const& c) {
        std::vector<double> const box =
            m_reader.numbers(m_reader.field(c, "box"), 4, "checkpoint box");
        std::vector<double> const at =
            m_reader.numbers(m_reader.field(c, "at"), 2, "checkpoint post");
        if (m_posts >= pieces::CHECKPOINT_COUNT) {
            m_reader.error("more checkpoints than posts");
            return;
        }
        // The post warns a runner coming its way, and faces that way.
        int const type = m_reader.text(c, "faces") == "-x" ? 1 : 2;
        LevelPathHighlight const mark{type, box[0], box[1], box[2], box[3]};
        // Has to come before place(): the present size is the index the post is about to get. This
        // list and the map's checkpoints grow together, so entry i of one belongs to entry i of
        // the other.
        m_checkpointNodes.push_back(m_placed.size());
        place(0, newOwner(), pieces::CHECKPOINT + m_posts++, at[0], at[1], 0, true, mark);
        // The empty last field is the reference to the post's node, which chunk() fills in once
        // nodes have their final places.
        m_map.checkpoints.push_back({box[0], box[1], box[2], box[3], {}});
    }

    void decor(json const& d) {
        std::string const name = m_reader.text(d, "piece");
        std::vector<double> const at = m_reader.numbers(m_reader.field(d, "at"), 2, "decor at");
        for (DecorPiece const& piece : DECOR) {
            if (name == piece.name) {
                place(0, newOwner(), piece.userId, at[0], at[1], 0, false);
                return;
            }
        }
        m_reader.error("no decor piece " + name);
    }

    // The cable the game draws one pixel wide, drawn again thick and bright with its post.
    void cable(json const& z) {
        std::vector<double> const v = m_reader.numbers(z, 5, "zip line");
        // The cable is a single piece of fixed size, so the line must run exactly CABLE_SPAN to
        // the right and CABLE_DROP down. The fifth number is not used here; readRecords() stores
        // it with the line.
        if (std::abs(v[2] - v[0] - pieces::CABLE_SPAN) > 1e-6 ||
            std::abs(v[1] - v[3] - pieces::CABLE_DROP) > 1e-6) {
            m_reader.error(
                "a zip line spans the cable piece: " + std::to_string(pieces::CABLE_SPAN) +
                " along, " + std::to_string(pieces::CABLE_DROP) + " down");
            return;
        }
        place(0, newOwner(), pieces::CABLE, v[0], v[1], 0, false);
    }

    void skyline(json const& s) {
        double const z = m_reader.number(s, "z", -70);
        double const spacing = m_reader.number(s, "spacing", 16);
        uint32_t seed = static_cast<uint32_t>(m_reader.integer(s, "seed", 1));
        // The skyline's extent comes from the shapes, so blocks must be read first. Without shapes
        // there is nothing to stand behind, and a spacing of 0 or less would keep the loop below
        // from ending.
        if (m_map.shapes.empty() || spacing <= 0)
            return;
        double lo = 1e9;
        double hi = -1e9;
        for (LevelShape const& shape : m_map.shapes) {
            // Both x values go into both tests, so a shape given right to left is measured
            // correctly too.
            lo = std::min({lo, shape.x0, shape.x1});
            hi = std::max({hi, shape.x0, shape.x1});
        }
        int const owner = newOwner();
        // Runs 40 units past the level on either side.
        for (double x = lo - 40; x < hi + 40; x += spacing) {
            // A linear congruential generator on unsigned arithmetic, which wraps by definition,
            // so the same seed draws the same skyline on every build.
            seed = seed * 1103515245u + 12345u;
            int const piece = pieces::SKYLINE + int((seed >> 16) % pieces::SKYLINE_COUNT);
            // Whole steps from -10 to -3, taken from other bits than the choice of piece.
            double const y = -10.0 + double((seed >> 8) % 8);
            place(SKYLINE_LAYER, owner, piece, x, y, z, false);
        }
    }

    // Columns along x per layer; a layer that would need more columns than a count holds, or
    // a column with more sections, spills into a further layer.
    void chunk() {
        // The ordering is what the loop below relies on: all sections of a layer come together, in
        // them all sections of a column, with columns running left to right.
        struct Key {
            int layer;
            long column;
            int owner;
            bool operator<(Key const& o) const {
                return std::tie(layer, column, owner) < std::tie(o.layer, o.column, o.owner);
            }
        };
        std::map<Key, std::vector<size_t>> sections;
        for (size_t i = 0; i < m_placed.size(); ++i) {
            Placed const& p = m_placed[i];
            // floor() rather than a plain cast, which would round toward zero and put x = -0.5
            // into column 0 instead of -1. A piece belongs to the column of its own x, even where
            // it reaches into the next.
            long const column = long(std::floor(p.node.x / COLUMN_WIDTH));
            sections[{p.layer, column, p.owner}].push_back(i);
        }
        // No piece has layer -1, so the first key opens the first layer and column.
        int layer = -1;
        int sourceLayer = -1;
        long sourceColumn = 0;
        LevelChunkColumn* column = nullptr;
        for (auto& [key, members] : sections) {
            // A new column begins at a new layer, at a new stretch of x, or when the present one
            // holds 127 sections; the last case gives two columns for the same stretch.
            if (key.layer != sourceLayer || !column || key.column != sourceColumn ||
                column->sections.size() == MAX_COUNT) {
                // A layer asked for with 128 columns becomes two in the map, of 127 and 1. The
                // layer number thus counts map layers and can run ahead of key.layer.
                if (key.layer != sourceLayer ||
                    m_map.layers[size_t(layer)].columns.size() == MAX_COUNT) {
                    m_map.layers.emplace_back();
                    ++layer;
                }
                m_map.layers[size_t(layer)].columns.emplace_back();
                // Taken afresh after each emplace_back, since a growing vector may move its
                // columns and leave the old pointer dangling.
                column = &m_map.layers[size_t(layer)].columns.back();
                sourceLayer = key.layer;
                sourceColumn = key.column;
            }
            // Highlighted nodes first: their highlight index is then their node index.
            std::stable_partition(members.begin(), members.end(),
                                  [&](size_t i) { return m_placed[i].node.highlight.has_value(); });
            // An owner with 300 nodes in a column gets sections of 127, 127 and 46.
            for (size_t start = 0; start < members.size(); start += MAX_COUNT) {
                LevelChunkSection section;
                size_t const end = std::min(members.size(), start + MAX_COUNT);
                for (size_t m = start; m < end; ++m) {
                    Placed const& p = m_placed[members[m]];
                    // Records where the node ends up. The section is not in the column yet, so the
                    // column's present section count is the index it will have.
                    m_where[members[m]] = {layer,
                                           int(m_map.layers[size_t(layer)].columns.size()) - 1,
                                           int(column->sections.size()), int(m - start)};
                    section.nodes.push_back(p.node);
                }
                section.bounds = boundsOf(section.nodes);
                column->sections.push_back(section);
            }
        }
        // Column bounds are taken once all sections are in place, over the nodes of every section.
        for (LevelChunkLayer& l : m_map.layers) {
            for (LevelChunkColumn& c : l.columns) {
                std::vector<LevelChunkNode> all;
                for (LevelChunkSection const& s : c.sections)
                    all.insert(all.end(), s.nodes.begin(), s.nodes.end());
                c.bounds = boundsOf(all);
            }
        }
        // Hands each checkpoint the final place of its post. A post that was never placed has no
        // entry and leaves the reference as it was.
        for (size_t i = 0; i < m_checkpointNodes.size(); ++i) {
            auto const where = m_where.find(m_checkpointNodes[i]);
            if (where != m_where.end())
                m_map.checkpoints[i].graphics = where->second;
        }
    }

private:
    static LevelBox boundsOf(std::vector<LevelChunkNode> const& nodes) {
        // Starts inside out, so the first node sets every side. Sections are never empty here, as
        // each key in the map came with at least one node.
        LevelBox b{1e9, 1e9, 1e9, -1e9, -1e9, -1e9};
        for (LevelChunkNode const& n : nodes) {
            // Piece bounds are relative to the piece's origin, so moving them by the node's
            // position is enough. place() has made sure that they exist.
            LevelBox const p = *pieceBounds(n.userId);
            b.minX = std::min(b.minX, p.minX + n.x);
            b.minY = std::min(b.minY, p.minY + n.y);
            b.minZ = std::min(b.minZ, p.minZ + n.z);
            b.maxX = std::max(b.maxX, p.maxX + n.x);
            b.maxY = std::max(b.maxY, p.maxY + n.y);
            b.maxZ = std::max(b.maxZ, p.maxZ + n.z);
        }
        return b;
    }

    Reader& m_reader;
    LevelMap& m_map;
    std::vector<Placed> m_placed;
    // From an index in m_placed to layer, column, section and node.
    std::map<size_t, LevelGraphicsRef> m_where;
    std::vector<size_t> m_checkpointNodes;
    int m_owners = 0;
    int m_markers = 0;
    int m_posts = 0;
};

LevelSound soundOf(Reader& r, json const& v) {
    // Three numbers, the first cut to a whole number; the record's fourth value is 0 for every
    // sound.
    std::vector<double> const s = r.numbers(v, 3, "sound");
    return {int32_t(s[0]), s[1], s[2], 0};
}

// Popups and cutscenes share this form and differ only in the key that holds their number, which
// is 0 when absent.
LevelTrigger triggerOf(Reader& r, json const& v, char const* indexKey) {
    std::vector<double> const box = r.numbers(r.field(v, "box"), 4, "trigger box");
    return {r.integer(v, indexKey, 0), box[0], box[1], box[2], box[3]};
}

// Copies the lists that need no pieces into the map, in the order they are written. A malformed
// record still goes in, with zeros, because its error already condemns the level.
void readRecords(Reader& r, json const& d, LevelMap& map) {
    for (json const& path : r.list(d, "paths")) {
        LevelPath p;
        for (json const& point : path) {
            std::vector<double> const v = r.numbers(point, 5, "path point");
            p.points.push_back(
                {float(v[0]), float(v[1]), float(v[2]), int32_t(v[3]), int32_t(v[4])});
        }
        map.paths.push_back(p);
    }
    // Pairs each key with the list it fills, so both kinds of box go through the same code.
    for (auto [key, boxes] :
         {std::pair{"fallBoxes", &map.fallBoxes}, {"painBoxes", &map.painBoxes}}) {
        for (json const& box : r.list(d, key)) {
            std::vector<double> const v = r.numbers(box, 6, key);
            boxes->push_back(
                {float(v[0]), float(v[1]), float(v[2]), float(v[3]), float(v[4]), float(v[5])});
        }
    }
    for (json const& o : r.list(d, "objects")) {
        std::string const type = r.text(o, "type");
        auto const found = std::find_if(std::begin(OBJECT_TYPES), std::end(OBJECT_TYPES),
                                        [&](char const* t) { return type == t; });
        if (found == std::end(OBJECT_TYPES)) {
            r.error("no object type " + type);
            continue;
        }
        // The third coordinate is optional and 0 when left out. An object without a "path" stores
        // -1, which is no valid index into a list.
        std::vector<double> const at = r.numbers(r.field(o, "at"), 2, "object at", true);
        map.objects.push_back({int32_t(found - std::begin(OBJECT_TYPES)), at[0], at[1],
                               at.size() > 2 ? at[2] : 0.0, r.integer(o, "path", -1)});
    }
    for (json const& s : r.list(d, "playerStarts")) {
        std::vector<double> const v = r.numbers(s, 3, "player start");
        map.playerStarts.push_back({v[0], v[1], 0, int(v[2])});
    }
    for (json const& f : r.list(d, "finishes")) {
        std::vector<double> const v = r.numbers(f, 4, "finish");
        map.finishes.push_back({v[0], v[1], v[2], v[3]});
    }
    for (auto [key, sounds] : {std::pair{"ambientSounds", &map.ambientSounds},
                               {"oneShotSounds", &map.oneShotSounds},
                               {"musicCues", &map.musicCues}}) {
        for (json const& s : r.list(d, key))
            sounds->push_back(soundOf(r, s));
    }
    // The same list that cable() drew from; here the lines themselves enter the map.
    for (json const& z : r.list(d, "zipLines")) {
        std::vector<double> const v = r.numbers(z, 5, "zip line");
        map.zipLines.push_back({v[0], v[1], v[2], v[3], v[4]});
    }
    for (json const& p : r.list(d, "popups"))
        map.popupBoxes.push_back(triggerOf(r, p, "text"));
    for (json const& c : r.list(d, "cutscenes"))
        map.cutsceneTriggers.push_back(triggerOf(r, c, "cutscene"));
    for (json const& anim : r.list(d, "cameraAnims")) {
        LevelCameraAnim a{r.integer(anim, "target", 0), {}};
        for (json const& step : r.list(anim, "steps")) {
            std::vector<double> const v = r.numbers(step, 8, "camera step");
            // Two whole numbers, then two groups of three coordinates.
            a.steps.push_back({int32_t(v[0]),
                               int32_t(v[1]),
                               {float(v[2]), float(v[3]), float(v[4])},
                               {float(v[5]), float(v[6]), float(v[7])}});
        }
        map.cameraAnims.push_back(a);
    }
}

}  // namespace

std::optional<DemoLevel> buildDemoLevel(BundleBuilder& bundle, std::string const& source) {
    std::optional<json> const document =
        readJsonSource(bundle, std::string(LEVELS_FOLDER) + "/" + source);
    if (!document)
        return std::nullopt;
    json const& d = *document;
    Reader r(bundle, source);
    DemoLevel level;
    level.source = source;
    for (json const& file : r.list(d, "files")) {
        int id = -1;
        for (int i = 0; i < resources::RESOURCE_COUNT && file.is_string(); ++i) {
            // Stops for no match, so a name that occurred twice in the list would give the later
            // id. For a value that is no string the loop does not run and the id stays -1.
            if (file.get<std::string>() == resources::RESOURCE_FILENAMES_LIST[i])
                id = i;
        }
        if (id < 0)
            r.error("a level file is named by its resource file name");
        // An id of -1 can be stored here, but the error before it keeps the level from being
        // returned, so it never reaches writeResource().
        level.resourceIds.push_back(id);
    }
    LevelMap& map = level.map;
    map.paletteIndex = r.integer(d, "palette", 0);
    map.modelSetIndex = r.integer(d, "modelSet", 0);
    map.levelByte = r.integer(d, "levelByte", -1);
    map.sectionWidth = r.number(d, "sectionWidth", 8);

    // Order matters: blocks supply the shapes the skyline is measured from, and chunk() must
    // follow every call that places a piece. The order also sets the owner numbers and with them
    // the order of sections in a column.
    LevelBuilder builder(r, map);
    for (json const& b : r.list(d, "blocks"))
        builder.block(b);
    for (json const& h : r.list(d, "highlights"))
        builder.highlight(h);
    for (json const& c : r.list(d, "checkpoints"))
        builder.checkpoint(c);
    for (json const& decor : r.list(d, "decor"))
        builder.decor(decor);
    for (json const& zip : r.list(d, "zipLines"))
        builder.cable(zip);
    if (auto const skyline = d.find("skyline"); skyline != d.end() && skyline->is_object())
        builder.skyline(*skyline);
    builder.chunk();
    readRecords(r, d, map);
    // Tested only now, so that the problems of all lists are reported together.
    if (!r.ok())
        return std::nullopt;
    return level;
}

std::vector<DemoLevel> buildDemoLevels(BundleBuilder& bundle) {
    std::vector<std::string> names;
    std::error_code error;
    // With an error code, a folder that cannot be opened gives an empty loop instead of an
    // exception, and the error is reported after it.
    for (auto const& entry :
         std::filesystem::directory_iterator(bundle.source() / LEVELS_FOLDER, error)) {
        if (entry.path().extension() == ".json")
            names.push_back(entry.path().filename().string());
    }
    if (error)
        bundle.error(std::string("cannot list ") + LEVELS_FOLDER + ": " + error.message());
    // Directory order is unspecified; sorting makes the levels come out in the same order on every
    // machine.
    std::sort(names.begin(), names.end());
    std::vector<DemoLevel> levels;
    for (std::string const& name : names) {
        // A failed level is left out and the others carry on; its errors are already with the
        // bundle.
        if (std::optional<DemoLevel> level = buildDemoLevel(bundle, name))
            levels.push_back(std::move(*level));
    }
    return levels;
}

void writeLevelMaps(BundleBuilder& bundle) {
    for (DemoLevel const& level : buildDemoLevels(bundle)) {
        FileBytes const file = writeLevelMap(level.map);
        // A map that cannot be written as a file is reported under its source name, and the
        // remaining levels are still written.
        if (!file) {
            bundle.error("levels/" + level.source + ": " + file.error);
            continue;
        }
        // The same bytes go to every resource the description lists, so one description can serve
        // several level files.
        for (int id : level.resourceIds)
            bundle.writeResource(id, file.bytes);
    }
}

}  // namespace content::demo
