/*
 * Reads the 2D animation, sub-image and colour tables, draws single frames from them and steps
 * players through those frames. constructAnimationManager must run first: it sizes the tables and
 * publishes the data as the current one, which the static lookups and drawing calls then use. An
 * animation id leads to a run of frames, a frame to a run of primitives in one flat array of
 * shorts, and a region primitive through a sub-image record to an image slot. The readers keep a
 * file whole or not at all, and a lookup that finds nothing draws nothing.
 */
#include "generic/AnimationManager.h"

#include "generic/ResourceManager.h"
#include "generic/ResourceNames.h"
#include "microedition/DataInputStream.h"
#include "microedition/Graphics.h"
#include "microedition/Image.h"

#include <atomic>

namespace {

constexpr int IMAGE_RES_COUNT = resources::countOf(resources::IMAGE_RES_IDS);

// The data constructAnimationManager built last, until it goes.
std::atomic<AnimationManagerData*> s_current{nullptr};

// Null before construction and after the current data's destructor, so each caller tests it.
AnimationManagerData* currentData() {
    return s_current.load();
}

// An image's slot is its position in IMAGE_RES_IDS. The imageSlot of the sub-image records indexes
// the same set, so reordering the ids would make regions draw from other images.
int imageSlotOf(int resourceId) {
    for (int i = 0; i < IMAGE_RES_COUNT; ++i) {
        if (resources::IMAGE_RES_IDS[i] == resourceId)
            return i;
    }
    return -1;
}

template <typename T>
void zero(midp::array<T>& values) {
    for (T& value : values)
        value = T();
}

// The frame index of an animation's frame, or -1 outside the tables.
int frameIndex(AnimationManagerData const& data, int animation, int frame) {
    // Ids with and without ID_FLAG name the same animation. If its first frame is 12, frame 2 has
    // index 14 in the per-frame tables.
    animation &= ~AnimationManager::ID_FLAG;
    if (animation < 0 || animation >= data.frameCounts.length || frame < 0 ||
        frame >= data.frameCounts[animation])
        return -1;
    int const index = data.firstFrames[animation] + frame;
    return index < data.durations.length ? index : -1;
}

}  // namespace

AnimationManagerData::~AnimationManagerData() {
    // compare_exchange_strong overwrites its expected value on failure, hence the local copy of
    // this. The exchange clears s_current only if it still points here, so data built later stays
    // current.
    AnimationManagerData* self = this;
    s_current.compare_exchange_strong(self, nullptr);
    for (AnimPlayer*& player : players) {
        delete player;
        player = nullptr;
    }
    for (midp::array<midp::Image*>& set : images) {
        for (midp::Image*& image : set) {
            midp::DECREF(image);
            image = nullptr;
        }
    }
}

// Run it once for each data object, since it replaces the player and image arrays without freeing
// what they held. The pointer is published last, when the tables have their lengths.
void AnimationManager::constructAnimationManager(AnimationManagerData& data) {
    data.players = midp::array<AnimPlayer*>(AnimationManagerData::PLAYER_COUNT);
    for (AnimPlayer*& player : data.players)
        player = new AnimPlayer();
    data.colours = midp::array<signed char>();
    data.frameCounts = midp::array<signed char>(AnimationManagerData::ANIMATION_COUNT);
    data.firstFrames = midp::array<short>(AnimationManagerData::ANIMATION_COUNT);
    data.durations = midp::array<short>(AnimationManagerData::FRAME_COUNT);
    data.primitiveCounts = midp::array<signed char>(AnimationManagerData::FRAME_COUNT);
    data.primitiveOffsets = midp::array<int>(AnimationManagerData::FRAME_COUNT);
    data.primitiveData = midp::array<short>(AnimationManagerData::PRIMITIVE_SLOTS);
    data.images = midp::array<midp::array<midp::Image*>>(1);
    data.images[0] = midp::array<midp::Image*>(IMAGE_RES_COUNT);
    data.currentImageSet = 0;
    s_current.store(&data);
}

bool AnimationManager::loadAnimFile(AnimationManagerData& data, ResourceManager&) {
    bool const ok = ResourceManager::readDataFile(
        resources::ANIMDATA_FILE,
        [&data](midp::DataInputStream& in) { return readAnimFile(data, in); });
    // Zero counts make frameIndex refuse every frame, so after a failed load nothing is drawn from
    // older tables.
    if (!ok)
        zero(data.frameCounts);
    return ok;
}

bool AnimationManager::loadSubimageFile(AnimationManagerData& data, ResourceManager&) {
    bool const ok = ResourceManager::readDataFile(
        resources::IMAGE_FILE,
        [&data](midp::DataInputStream& in) { return readSubimageFile(data, in); });
    if (!ok) {
        for (AnimationManagerData::SubImage& record : data.subImages)
            record = {};
    }
    return ok;
}

bool AnimationManager::loadColorsFile(AnimationManagerData& data, ResourceManager&) {
    bool const ok = ResourceManager::readDataFile(
        resources::COLOUR_FILE,
        [&data](midp::DataInputStream& in) { return readColorsFile(data, in); });
    if (!ok)
        data.colours = midp::array<signed char>();
    return ok;
}

// The file stores no offsets: they are counted up while reading, frame over all animations and
// slot over all primitives. Frame counts 3 and 2 give first frames 0 and 3.
bool AnimationManager::readAnimFile(AnimationManagerData& data, midp::DataInputStream& in) {
    // Read into fresh tables of the fixed lengths and keep them only when the whole file fits:
    // the file says how much it holds, the tables do not grow.
    midp::array<signed char> frameCounts(AnimationManagerData::ANIMATION_COUNT);
    midp::array<short> firstFrames(AnimationManagerData::ANIMATION_COUNT);
    midp::array<short> durations(AnimationManagerData::FRAME_COUNT);
    midp::array<signed char> primitiveCounts(AnimationManagerData::FRAME_COUNT);
    midp::array<int> primitiveOffsets(AnimationManagerData::FRAME_COUNT);
    midp::array<short> slots(AnimationManagerData::PRIMITIVE_SLOTS);
    int frame = 0;
    int slot = 0;
    bool fits = true;
    for (int animation = 0; fits && animation < AnimationManagerData::ANIMATION_COUNT;
         ++animation) {
        int const count = in.readUnsignedByte();
        if (in.eofExceptionThrown() || frame + count > AnimationManagerData::FRAME_COUNT) {
            fits = false;
            break;
        }
        frameCounts[animation] = static_cast<signed char>(count);
        firstFrames[animation] = static_cast<short>(frame);
        for (int f = 0; fits && f < count; ++f, ++frame) {
            durations[frame] = in.readShort();
            int const primitives = in.readUnsignedByte();
            primitiveOffsets[frame] = slot;
            for (int p = 0; fits && p < primitives; ++p) {
                int const kind = in.readUnsignedByte();
                // The size counts the kind's own slot, so size - 1 operand slots follow it. An
                // unknown kind has size 1 and takes no operands from the file.
                int const size = getNumAttributes(kind);
                if (in.eofExceptionThrown() ||
                    slot + size > AnimationManagerData::PRIMITIVE_SLOTS) {
                    fits = false;
                    break;
                }
                slots[slot] = static_cast<short>(kind);
                if (kind == REGION || kind == REGION_MIRRORED) {
                    // File values 7, 10, 20 are stored as 10, 20, 7: the position first, as in the
                    // other drawn kinds, then the sub-image.
                    slots[slot + 3] = in.readShort();  // the sub-image comes first in the file
                    slots[slot + 1] = in.readShort();
                    slots[slot + 2] = in.readShort();
                } else if (kind == COLOUR) {
                    slots[slot + 1] = static_cast<short>(in.readUnsignedByte());
                } else {
                    for (int a = 1; a < size; ++a)
                        slots[slot + a] = in.readShort();
                }
                slot += size;
            }
            // At most 48 slots hold at most 48 primitives, so the count fits its byte.
            primitiveCounts[frame] = static_cast<signed char>(primitives);
        }
    }
    // A file cut off in the last primitive's operands passes the tests in the loops and is caught
    // only here.
    if (!fits || in.eofExceptionThrown()) {
        zero(data.frameCounts);
        return false;
    }
    data.frameCounts = frameCounts;
    data.firstFrames = firstFrames;
    data.durations = durations;
    data.primitiveCounts = primitiveCounts;
    data.primitiveOffsets = primitiveOffsets;
    data.primitiveData = slots;
    return true;
}

bool AnimationManager::readSubimageFile(AnimationManagerData& data, midp::DataInputStream& in) {
    AnimationManagerData::SubImage records[AnimationManagerData::SUBIMAGE_COUNT];
    for (AnimationManagerData::SubImage& record : records) {
        record.imageSlot = static_cast<short>(in.readUnsignedShort());
        record.x = static_cast<short>(in.readUnsignedShort());
        record.y = static_cast<short>(in.readUnsignedShort());
        record.width = static_cast<short>(in.readUnsignedShort());
        record.height = static_cast<short>(in.readUnsignedShort());
    }
    // The flag is tested once, after all records; a short file resets every record, not just those
    // it lacks.
    bool const ok = !in.eofExceptionThrown();
    for (int i = 0; i < AnimationManagerData::SUBIMAGE_COUNT; ++i)
        data.subImages[i] = ok ? records[i] : AnimationManagerData::SubImage();
    return ok;
}

bool AnimationManager::readColorsFile(AnimationManagerData& data, midp::DataInputStream& in) {
    midp::array<signed char> colours(AnimationManagerData::COLOUR_BYTES);
    in.readFully(colours);
    data.colours = in.eofExceptionThrown() ? midp::array<signed char>() : colours;
    return data.colours.length > 0;
}

// Fills a slot of image set 0 on first use and holds one reference there until unloadImage or the
// data's destructor. False means that the id has no slot in that set.
bool AnimationManager::loadImage(AnimationManagerData& data, ResourceManager& resources,
                                 int resourceId) {
    int const slot = imageSlotOf(resourceId);
    if (slot < 0 || data.images.length == 0 || slot >= data.images[0].length)
        return false;
    midp::Image*& image = data.images[0][slot];
    if (!image) {
        image = resources.loadImage(resourceId);
        midp::INCREF(image);
    }
    return true;
}

bool AnimationManager::loadImage(ResourceManager& resources, int resourceId) {
    AnimationManagerData* data = currentData();
    return data && loadImage(*data, resources, resourceId);
}

void AnimationManager::unloadImage(int resourceId) {
    AnimationManagerData* data = currentData();
    int const slot = imageSlotOf(resourceId);
    if (!data || slot < 0 || data->images.length == 0 || slot >= data->images[0].length)
        return;
    midp::Image*& image = data->images[0][slot];
    midp::DECREF(image);
    // An empty slot makes drawNormalAnimFrame skip the regions that use it, and lets loadImage
    // fetch the image again.
    image = nullptr;
}

int AnimationManager::getAnimFrameCount(int animation) {
    AnimationManagerData* data = currentData();
    animation &= ~ID_FLAG;
    if (!data || animation < 0 || animation >= data->frameCounts.length)
        return -1;
    return data->frameCounts[animation];
}

int AnimationManager::getAnimFrameDuration(int animation, int frame) {
    AnimationManagerData* data = currentData();
    int const index = data ? frameIndex(*data, animation, frame) : -1;
    return index < 0 ? 0 : data->durations[index];
}

// Each colour is three signed bytes, so colour 4 is bytes 12 to 14. The casts undo the sign: a
// stored -56 is passed as 200. Without loaded colours the graphics keep the colour they had.
void AnimationManager::setColor(midp::Graphics* g, int colour) {
    AnimationManagerData* data = currentData();
    if (!g || !data || colour < 0 || colour * 3 + 2 >= data->colours.length)
        return;
    g->setColor(static_cast<unsigned char>(data->colours[colour * 3]),
                static_cast<unsigned char>(data->colours[colour * 3 + 1]),
                static_cast<unsigned char>(data->colours[colour * 3 + 2]));
}

void AnimationManager::drawAnimFrame(midp::Graphics* g, int animation, int frame, int x, int y) {
    if (animation < 0)
        return;
    drawNormalAnimFrame(g, animation, frame, x, y);
}

void AnimationManager::drawNormalAnimFrame(midp::Graphics* g, int animation, int frame, int x,
                                           int y) {
    AnimationManagerData* data = currentData();
    int const f = data && g ? frameIndex(*data, animation, frame) : -1;
    if (f < 0)
        return;
    int slot = data->primitiveOffsets[f];
    for (int p = 0; p < data->primitiveCounts[f]; ++p) {
        if (slot < 0 || slot >= data->primitiveData.length)
            return;
        int const kind = data->primitiveData[slot];
        if (slot + getNumAttributes(kind) > data->primitiveData.length)
            return;
        if (kind == REGION || kind == REGION_MIRRORED) {
            int const px = data->primitiveData[slot + 1];
            int const py = data->primitiveData[slot + 2];
            int const sub = data->primitiveData[slot + 3];
            if (sub >= 0 && sub < AnimationManagerData::SUBIMAGE_COUNT &&
                data->currentImageSet >= 0 && data->currentImageSet < data->images.length) {
                AnimationManagerData::SubImage const& region = data->subImages[sub];
                midp::array<midp::Image*> const& set = data->images[data->currentImageSet];
                midp::Image* image = region.imageSlot >= 0 && region.imageSlot < set.length
                                         ? set[region.imageSlot]
                                         : nullptr;
                if (image) {
                    // 2 is MIDP's mirror transform and 9 is ANCHOR_LEFT_TOP (1 | 8), so px and py
                    // place the region's top left corner.
                    g->drawRegion(image, region.x, region.y, region.width, region.height,
                                  kind == REGION ? 0 : 2, x + px, y + py, 9);
                }
            }
        } else if (kind != RECT_NONE && kind != POINT_NONE) {
            drawPrimitive(g, x, y, slot, kind);
        }
        // This step must match the one readAnimFile packed the table with, or operands would be
        // read as kinds. Kinds that draw nothing still take up their slots.
        slot += getNumAttributes(kind);
    }
}

void AnimationManager::drawPrimitive(midp::Graphics* g, int x, int y, int slot, int kind) {
    AnimationManagerData* data = currentData();
    if (!g || !data || slot < 0 || slot + getNumAttributes(kind) > data->primitiveData.length)
        return;
    midp::array<short> const& s = data->primitiveData;
    // Operands that a kind does not have read as 0, so no slot beyond its own is touched; COLOUR
    // fills only a.
    int const a = getNumAttributes(kind) > 1 ? s[slot + 1] : 0;
    int const b = getNumAttributes(kind) > 2 ? s[slot + 2] : 0;
    int const c = getNumAttributes(kind) > 3 ? s[slot + 3] : 0;
    int const d = getNumAttributes(kind) > 4 ? s[slot + 4] : 0;
    switch (kind) {
        case CLIP:
            // clipRect narrows the clip already set and nothing here widens it again, so it also
            // holds for the primitives drawn after it.
            g->clipRect(x + a, y + b, c, d);
            break;
        case RECT:
            // MIDP's drawRect covers one pixel more than its width and height, so a rectangle 10
            // wide is drawn with 9 to cover the same area as FILL_RECT.
            g->drawRect(x + a, y + b, c - 1, d - 1);
            break;
        case FILL_RECT:
            g->fillRect(x + a, y + b, c, d);
            break;
        case ELLIPSE:
            g->drawArc(x + a, y + b, c, d, 0, 360);
            break;
        case FILL_ELLIPSE:
            g->fillArc(x + a, y + b, c, d, 0, 360);
            break;
        case LINE:
            g->drawLine(x + a, y + b, x + c, y + d);
            break;
        case COLOUR:
            setColor(g, a);
            break;
        case TRIANGLE:
            // Two points make a right-angled triangle: 0, 0 and 10, 6 give the third corner 0, 6.
            // As with LINE, c and d are a point here, not a size.
            g->fillTriangle(x + a, y + b, x + c, y + d, x + a, y + d);
            break;
        default:
            break;
    }
}

// Counts the slots a primitive takes, its kind included. The reader, the frame walk and
// drawPrimitive all rely on it, so a new kind needs its size here before its operands can be read.
int AnimationManager::getNumAttributes(int kind) {
    switch (kind) {
        case REGION:
        case REGION_MIRRORED:
            return 4;
        case CLIP:
        case RECT_NONE:
        case RECT:
        case FILL_RECT:
        case ELLIPSE:
        case FILL_ELLIPSE:
        case LINE:
        case TRIANGLE:
            return 5;
        case POINT_NONE:
            return 3;
        case COLOUR:
            return 2;
        default:
            return 1;
    }
}

// Players.

int AnimPlayer::lastFrame() const {
    // A count of 5 gives 4, no frames give -1 and an unknown animation gives -2, so callers test
    // for a value below 0.
    return AnimationManager::getAnimFrameCount(m_animation) - 1;
}

void AnimPlayer::startAnim(int animation, int flags) {
    // Starting the same animation again without RESTART keeps its elapsed time and its frame,
    // which is only pulled back into range, so repeated calls do not hold it at the start.
    if ((flags & RESTART) == 0 && animation == m_animation) {
        if (m_frame > lastFrame())
            m_frame = 0;
        else if (m_frame < 0)
            m_frame = lastFrame() < 0 ? 0 : lastFrame();
    } else {
        m_animation = animation;
        m_frame = (m_flags & REVERSE) != 0 && lastFrame() > 0 ? lastFrame() : 0;
        m_time = 0;
    }
    m_flags = ENABLED | RUNNING | (flags & LOOP);
}

bool AnimPlayer::updateAnim(int dt) {
    if ((m_flags & RUNNING) == 0)
        return false;
    m_time += dt;
    // A frame lasts until its time is exceeded, and one call moves on by at most one frame,
    // however large dt is. True means that the frame's time ran out, even if a player without LOOP
    // then stays where it is.
    if (m_time <= AnimationManager::getAnimFrameDuration(m_animation, m_frame))
        return false;
    if ((m_flags & REVERSE) != 0)
        prevFrame();
    else
        nextFrame();
    return true;
}

void AnimPlayer::nextFrame() {
    // Taken off before m_frame changes, as the duration belongs to the frame just shown. With a
    // duration of 100 and a time of 120, 20 carry over to the next frame; the clamp covers a call
    // made before the time is up.
    m_time -= AnimationManager::getAnimFrameDuration(m_animation, m_frame);
    if (m_time < 0)
        m_time = 0;
    ++m_frame;
    int const last = lastFrame();
    // With 5 frames, stepping to 5 goes to 0 when looping; otherwise it goes back to 4 and the
    // player stops. Without frames it rests at 0 and stops even with LOOP.
    if (m_frame > last) {
        if ((m_flags & LOOP) != 0 && last >= 0) {
            m_frame = 0;
        } else {
            m_frame = last < 0 ? 0 : last;
            m_flags &= ~RUNNING;
        }
    }
}

void AnimPlayer::prevFrame() {
    m_time -= AnimationManager::getAnimFrameDuration(m_animation, m_frame);
    if (m_time < 0)
        m_time = 0;
    --m_frame;
    if (m_frame <= 0) {
        int const last = lastFrame();
        if ((m_flags & LOOP) != 0 && last >= 0) {
            m_frame = last;
        } else {
            m_frame = 0;
            m_flags &= ~RUNNING;
        }
    }
}

void AnimPlayer::drawAnim(midp::Graphics* g, int x, int y) const {
    if (m_animation == -1)
        return;
    AnimationManager::drawAnimFrame(g, m_animation, m_frame, x, y);
}
