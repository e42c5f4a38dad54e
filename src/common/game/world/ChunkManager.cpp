/*
 * Builds the level's scenery tree from a binary stream and decides for each view which parts of it
 * are drawn. Loading runs top down: the manager reads a layer count, layers read columns, columns
 * read sections, and sections fetch their nodes from the palette. A step that meets bad data
 * returns false, and the manager then lets go of the whole tree at once. Culling takes the same
 * path: columns are tested first, and sections only inside columns that passed. Each owner takes a
 * counted reference to what it stores and gives it back when it is destroyed or cleared.
 */
#include "game/world/ChunkManager.h"

#include "game/objects/GameObjectPlayer.h"
#include "game/world/CountedArray.h"
#include "game/world/LevelFileInput.h"
#include "game/world/MapPalette.h"
#include "game/world/MathFrustum.h"
#include "generic/M3GAssets.h"
#include "microedition/m3g/Group.h"

#include <algorithm>
#include <cmath>

namespace {

// Every count of the chunk section is a signed byte of 0 to 127.
constexpr int MAX_COUNT = 127;
// A section box at least this deep, extended towards -z.
constexpr float MIN_SECTION_DEPTH = 10.0f;
// The smallest records that follow a count, to weigh counts against the bytes left.
constexpr int COLUMN_MIN_BYTES = 25;   // box and section count
// The box takes 24 bytes, which with the two count bytes makes 26.
constexpr int SECTION_MIN_BYTES = 26;  // box and the two counts
// 4 bytes of user id, 3 * 4 of translation and one byte per flag make 18; the highlight record of
// a flagged node comes on top.
constexpr int NODE_MIN_BYTES = 18;     // user id, translation, shared and highlight flags

float clamp01(float v) {
    return std::max(0.0f, std::min(1.0f, v));
}

// Reads a count byte of the chunk section and checks it against its range and the stream.
bool readCount(midp::DataInputStream& in, int minimum, int recordBytes, int& count) {
    // recordBytes is the least that one counted record takes, so a damaged count can be turned
    // down before an array is sized by it.
    count = CheckedInput::readCount(in, CheckedInput::Count::SIGNED_BYTE, recordBytes);
    return count >= minimum && count <= MAX_COUNT;
}

}  // namespace

// Must be called right after the highlight flag was read, as the record starts with the type. It
// holds no z values, so only x and y of the box have a meaning here.
ChunkPathHighlight::ChunkPathHighlight(midp::DataInputStream& in, m3g::Node* node) : m_node(node) {
    midp::INCREF(m_node);
    m_type = in.readByte();
    m_bounds.min.x = LevelFileInput::readFixed(in);
    m_bounds.min.y = LevelFileInput::readFixed(in);
    m_bounds.max.x = LevelFileInput::readFixed(in);
    m_bounds.max.y = LevelFileInput::readFixed(in);
    m_bounds.isSet = true;
}

ChunkPathHighlight::~ChunkPathHighlight() {
    midp::DECREF(m_node);
}

// Two factors decide the tint, h along x and v along y, and the intensity moves toward their
// product. A runner facing the wrong way, or a type outside the enum, leaves h at 0, so the node
// fades back to untinted.
void ChunkPathHighlight::updateIntensity(float seconds, MathVector const& p, int facing) {
    float const minX = m_bounds.min.x;
    float const maxX = m_bounds.max.x;
    // Full inside the box and up to 5 units before it on the runner's side, nothing 15 away.
    float h = 0.0f;
    // A runner facing -x comes from the high side, so the distance counts from max x: with maxX 20
    // and the runner at 30, (20 - 30 + 15) * 0.1 gives 0.5. Once the runner is past min x the box
    // lies behind and the tint is dropped.
    if (facing == -1 && m_type == TYPE_FACING_NEG_X) {
        h = p.x < minX ? 0.0f : clamp01((maxX - p.x + 15.0f) * 0.1f);
    } else if (facing == 1 && m_type == TYPE_FACING_POS_X) {
        h = p.x > maxX ? 0.0f : clamp01((p.x - minX + 15.0f) * 0.1f);
    } else if (m_type == TYPE_EITHER) {
        // Facing plays no part for this type; the distance is taken from the nearer edge.
        if (minX < p.x && p.x < maxX)
            h = 1.0f;
        else if (p.x <= minX)
            h = clamp01((p.x - minX + 15.0f) * 0.1f);
        else
            h = clamp01((maxX - p.x + 15.0f) * 0.1f);
    }
    // d is how far the runner stands above or below the box. Up to 3 units the tint stays full, at
    // 4 it is halved, and from 5 on it is gone.
    float d = 0.0f;
    if (p.y < m_bounds.min.y)
        d = m_bounds.min.y - p.y;
    else if (p.y > m_bounds.max.y)
        d = p.y - m_bounds.max.y;
    float const v = clamp01((5.0f - d) * 0.5f);
    // With h and v both 0.5 the product is 0.25, and 255 - 63 aims at 192.
    m_targetIntensity = 255 - static_cast<int>(255.0f * (v * h));
    if (m_intensity == m_targetIntensity)
        return;
    // A frame of 0.02 s gives a step of 10, so a full fade takes 26 frames. The floor of 1 keeps
    // very short frames, whose product truncates to 0, from stalling the fade.
    int const step = std::max(1, static_cast<int>(seconds * 500.0f));
    if (m_intensity < m_targetIntensity)
        m_intensity = std::min(m_intensity + step, m_targetIntensity);
    else
        m_intensity = std::max(m_intensity - step, m_targetIntensity);
    // Alpha and red stay at FF while green and blue both take the intensity: 128 gives 0xFFFF8080.
    int const colour =
        static_cast<int>(0xFFFF0000u | (unsigned(m_intensity) << 8) | unsigned(m_intensity));
    M3GAssets::applyColor(m_node, colour);
}

ChunkSection::~ChunkSection() {
    CountedArray::releaseAll(m_pathHighlights);
    midp::DECREF(m_sectionNode);
}

// On failure the section keeps what it had read so far until its owner lets go of it.
bool ChunkSection::load(midp::DataInputStream& in, MapPalette& palette) {
    m_bounds.setF(&in);
    int highlights = 0;
    int nodes = 0;
    // The highlight count is weighed with 0 bytes because its records lie inside the node records.
    // At least one node is required, so a loaded section has a section node.
    if (!readCount(in, 0, 0, highlights) || !readCount(in, 1, NODE_MIN_BYTES, nodes))
        return false;
    m_nodeCount = nodes;
    m3g::Group* group = nullptr;
    // A single node serves as the section node itself; only two or more need a group around them.
    // getChunkNode relies on the same split.
    if (nodes >= 2) {
        group = new m3g::Group();
        m_sectionNode = group;
        midp::INCREF(m_sectionNode);
    }
    m_pathHighlights = midp::array<ChunkPathHighlight*>(highlights);
    int read = 0;
    for (int i = 0; i < nodes; ++i) {
        int const userId = in.readInt();
        float const x = LevelFileInput::readFixed(in);
        float const y = LevelFileInput::readFixed(in);
        float const z = LevelFileInput::readFixed(in);
        bool const shared = in.readBoolean();
        m3g::Node* node = shared ? palette.getNode(userId) : palette.createUniqueNode(userId);
        if (!node)
            return false;
        // Holds the node for the rest of this pass, so one that no group or section has taken yet
        // is released when a return below cuts the pass short.
        midp::ReferenceCountedHardReference hold(node);
        node->translate(x, y, z);
        if (in.readByte() == 1) {
            // More flagged nodes than the section said it has breaks the format.
            if (read >= highlights)
                return false;
            auto* highlight = new ChunkPathHighlight(in, node);
            midp::INCREF(highlight);
            m_pathHighlights[read++] = highlight;
        }
        if (group) {
            M3GAssets::addNode(group, node);
        } else {
            m_sectionNode = node;
            midp::INCREF(m_sectionNode);
        }
    }
    // Fewer flagged nodes than announced would leave unfilled entries, which updatePathHighlight
    // would dereference. The end of the stream is checked once here, after all the reads.
    if (read != highlights || in.eofExceptionThrown())
        return false;
    // A section from z -4 to 0 is only 4 deep, so its min z becomes -10. Only the culling box
    // grows; the nodes stay where they are.
    if (m_bounds.min.z - m_bounds.max.z > -MIN_SECTION_DEPTH)
        m_bounds.min.z = m_bounds.max.z - MIN_SECTION_DEPTH;
    return true;
}

m3g::Node* ChunkSection::getChunkNode(int i) const {
    if (m_nodeCount == 1)
        return m_sectionNode;
    m3g::Group* group = m3g::m3g_cast<m3g::Group>(m_sectionNode);
    return group ? group->getChild(i) : nullptr;
}

ChunkPathHighlight* ChunkSection::getPathHighlightChunk(int i) const {
    return CountedArray::at(m_pathHighlights, i);
}

// An earlier culling pass may have hidden the node, so it is switched on again first. Without a
// player the highlights keep the tint they had.
void ChunkSection::updatePathHighlight(float seconds, GameObjectPlayer* player) {
    if (m_sectionNode)
        m_sectionNode->setRenderingEnable(true);
    if (!player)
        return;
    for (int i = 0; i < m_pathHighlights.length; ++i)
        m_pathHighlights[i]->updateIntensity(seconds, player->getPosition(),
                                             player->getFacingDir());
}

ChunkColumn::~ChunkColumn() {
    CountedArray::releaseAll(m_sections);
    midp::DECREF(m_columnGroup);
}

// The group exists only once the count was accepted. Culling uses it unchecked, so a column whose
// load failed must not be culled.
bool ChunkColumn::load(midp::DataInputStream& in, MapPalette& palette) {
    m_bounds.setF(&in);
    int sections = 0;
    if (!readCount(in, 0, SECTION_MIN_BYTES, sections))
        return false;
    m_sectionCount = sections;
    m_sections = midp::array<ChunkSection*>(sections);
    m_columnGroup = new m3g::Group();
    midp::INCREF(m_columnGroup);
    for (int i = 0; i < sections; ++i) {
        // Stored and counted before it is loaded, so a section that fails halfway already belongs
        // to the column and goes with it.
        auto* section = new ChunkSection();
        midp::INCREF(section);
        m_sections[i] = section;
        if (!section->load(in, palette))
            return false;
    }
    for (int i = 0; i < sections; ++i)
        M3GAssets::addNode(m_columnGroup, m_sections[i]->getSectionNode());
    return true;
}

ChunkSection* ChunkColumn::getSection(int i) const {
    return CountedArray::at(m_sections, i);
}

void ChunkColumn::update(float seconds, MathFrustum const& frustum, GameObjectPlayer* player) {
    m_columnGroup->setRenderingEnable(true);
    // A lone section skips the frustum test: it is shown whenever its column is, even when it lies
    // above or below the view.
    if (m_sections.length == 1) {
        m_sections[0]->updatePathHighlight(seconds, player);
        return;
    }
    for (int i = 0; i < m_sections.length; ++i) {
        ChunkSection* section = m_sections[i];
        MathOrthoBox const& box = section->getBounds();
        // The index goes in by reference and lives in the section, so each section carries its own
        // starting plane from one pass to the next. A result of -1 means outside.
        if (frustum.intersectAABBCoherency(box.min, box.max, section->getCoherencyIndex()) == -1) {
            // The highlights of a hidden section are not moved; their fade goes on from the same
            // intensity once it is shown again.
            if (m3g::Node* node = section->getSectionNode())
                node->setRenderingEnable(false);
        } else {
            section->updatePathHighlight(seconds, player);
        }
    }
}

ChunkLayer::~ChunkLayer() {
    CountedArray::releaseAll(m_columns);
}

bool ChunkLayer::load(midp::DataInputStream& in, MapPalette& palette, m3g::Group* root) {
    int columns = 0;
    if (!readCount(in, 0, COLUMN_MIN_BYTES, columns))
        return false;
    m_columnCount = columns;
    m_columns = midp::array<ChunkColumn*>(columns);
    for (int i = 0; i < columns; ++i) {
        auto* column = new ChunkColumn();
        midp::INCREF(column);
        m_columns[i] = column;
        if (!column->load(in, palette))
            return false;
        // Hung only after its own load succeeded, so a half-read column never gets below root,
        // though the columns before it are there already.
        M3GAssets::addNode(root, column->getColumnGroup());
    }
    return true;
}

ChunkColumn* ChunkLayer::getColumn(int i) const {
    return CountedArray::at(m_columns, i);
}

void ChunkLayer::updateViewCulling(float seconds, MathFrustum const& frustum,
                                   GameObjectPlayer* player) {
    for (int i = 0; i < m_columns.length; ++i) {
        ChunkColumn* column = m_columns[i];
        MathOrthoBox const& box = column->getBounds();
        // Hiding the group hides its sections whatever their own flags say. A column that comes
        // back into view goes through update, which sets those flags afresh.
        if (frustum.intersectXAABBCoherency(box.min, box.max, column->getCoherencyIndex()) == -1)
            column->getColumnGroup()->setRenderingEnable(false);
        else
            column->update(seconds, frustum, player);
    }
}

ChunkManager::~ChunkManager() {
    clear();
}

void ChunkManager::clear() {
    CountedArray::releaseAll(m_layers);
}

bool ChunkManager::load(midp::DataInputStream& in, MapPalette& palette, m3g::Group* root) {
    // Lets load be called again, but nodes hung below an earlier root are not taken off it.
    clear();
    int layers = 0;
    if (!readCount(in, 0, 1, layers))
        return false;
    m_layers = midp::array<ChunkLayer*>(layers);
    for (int i = 0; i < layers; ++i) {
        auto* layer = new ChunkLayer();
        midp::INCREF(layer);
        m_layers[i] = layer;
        // The lower steps only return false; letting go of the layers here also drops their
        // columns, sections and highlights through the destructors.
        if (!layer->load(in, palette, root)) {
            clear();
            return false;
        }
    }
    return true;
}

m3g::Node* ChunkManager::getGraphicsReference(midp::DataInputStream& in,
                                              ChunkPathHighlight** pathHighlight) const {
    // All four indices are read before any is checked, so the stream stands behind the reference
    // even when it names nothing.
    int const layerIndex = in.readShort();
    int const columnIndex = in.readShort();
    int const sectionIndex = in.readShort();
    int const nodeIndex = in.readShort();
    if (pathHighlight)
        *pathHighlight = nullptr;
    ChunkLayer* layer = getLayer(layerIndex);
    ChunkColumn* column = layer ? layer->getColumn(columnIndex) : nullptr;
    ChunkSection* section = column ? column->getSection(sectionIndex) : nullptr;
    if (!section || in.eofExceptionThrown())
        return nullptr;
    // A single node is the section's node whatever index names it; a group's must exist.
    if (section->getNodeCount() >= 2 && (nodeIndex < 0 || nodeIndex >= section->getNodeCount()))
        return nullptr;
    if (pathHighlight)
        *pathHighlight = section->getPathHighlightChunk(nodeIndex);
    return section->getChunkNode(nodeIndex);
}

ChunkLayer* ChunkManager::getLayer(int i) const {
    return CountedArray::at(m_layers, i);
}

// update must have stored this frame's time before, because the highlights in view move by it.
void ChunkManager::cullView(MathFrustum const& frustum, GameObjectPlayer* player) {
    for (int i = 0; i < m_layers.length; ++i)
        m_layers[i]->updateViewCulling(m_lastUpdateTime, frustum, player);
}
