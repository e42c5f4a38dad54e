// Small frame-by-frame 2D animations made of drawing primitives (image regions, rectangles,
// ellipses, lines, triangles, a colour change) from the compact tables "animdata.bin",
// "image.bin" and "color.bin": the running figure of the loading screens and the menu's flat
// loading colours. AnimationManager is a set of static operations over the one
// AnimationManagerData it built last (the engine's, which builds it when it is made) until that
// data goes; AnimPlayer plays one animation over time.
#pragma once

#include "microedition/JArray.h"

class ResourceManager;

namespace midp {
class DataInputStream;
class Graphics;
class Image;
}  // namespace midp

class AnimPlayer;

// The tables, with the fixed lengths constructAnimationManager gives them. A file that does not
// fit them loads as empty.
struct AnimationManagerData {
    static constexpr int PLAYER_COUNT = 48;
    static constexpr int COLOUR_BYTES = 6;
    static constexpr int ANIMATION_COUNT = 3;
    static constexpr int FRAME_COUNT = 14;
    static constexpr int PRIMITIVE_SLOTS = 48;
    static constexpr int SUBIMAGE_COUNT = 12;

    struct SubImage {
        short imageSlot = 0;
        short x = 0;
        short y = 0;
        short width = 0;
        short height = 0;
    };

    AnimationManagerData() = default;
    ~AnimationManagerData();
    AnimationManagerData(AnimationManagerData const&) = delete;
    AnimationManagerData& operator=(AnimationManagerData const&) = delete;

    // A pool made with the data and deleted with it; nothing plays them.
    midp::array<AnimPlayer*> players;
    // Colour i is bytes 3i .. 3i + 2 taken as unsigned red, green, blue.
    midp::array<signed char> colours;
    midp::array<signed char> frameCounts;
    midp::array<short> firstFrames;
    midp::array<short> durations;
    midp::array<signed char> primitiveCounts;
    midp::array<int> primitiveOffsets;
    midp::array<short> primitiveData;
    SubImage subImages[SUBIMAGE_COUNT];
    // Image sets of image slots; set 0 holds one slot.
    midp::array<midp::array<midp::Image*>> images;
    int currentImageSet = 0;
};

class AnimationManager {
public:
    // Primitive kinds.
    static constexpr int REGION = 0;
    static constexpr int CLIP = 1;
    static constexpr int RECT_NONE = 2;
    static constexpr int RECT = 3;
    static constexpr int FILL_RECT = 4;
    static constexpr int ELLIPSE = 5;
    static constexpr int FILL_ELLIPSE = 6;
    static constexpr int POINT_NONE = 7;
    static constexpr int LINE = 8;
    static constexpr int COLOUR = 10;
    static constexpr int REGION_MIRRORED = 11;
    static constexpr int TRIANGLE = 12;
    // The animation id bit that getAnimFrameCount and getAnimFrameDuration ignore.
    static constexpr int ID_FLAG = 0x4000;

    // Gives the data its tables and makes it the data the operations below work on.
    static void constructAnimationManager(AnimationManagerData& data);
    // Each reads its bundle file; false (and that table empty) when it is missing or does not
    // fit the tables.
    static bool loadAnimFile(AnimationManagerData& data, ResourceManager& resources);
    static bool loadSubimageFile(AnimationManagerData& data, ResourceManager& resources);
    static bool loadColorsFile(AnimationManagerData& data, ResourceManager& resources);
    // The readers themselves, on a stream.
    static bool readAnimFile(AnimationManagerData& data, midp::DataInputStream& in);
    static bool readSubimageFile(AnimationManagerData& data, midp::DataInputStream& in);
    static bool readColorsFile(AnimationManagerData& data, midp::DataInputStream& in);

    // Loads the image of a resource id of ResourceManager::IMAGE_RES_IDS into its slot; false
    // for any other id. An image already there stays. The second form uses the current data.
    static bool loadImage(AnimationManagerData& data, ResourceManager& resources, int resourceId);
    static bool loadImage(ResourceManager& resources, int resourceId);
    // Releases that slot's image (the current data).
    static void unloadImage(int resourceId);

    // On the current data (none: nothing, -1, 0): -1 unless the id (without ID_FLAG) is 0, 1
    // or 2.
    static int getAnimFrameCount(int animation);
    // 0 for a frame outside the animation.
    static int getAnimFrameDuration(int animation, int frame);
    static void setColor(midp::Graphics* g, int colour);
    // Nothing for a negative animation or a frame outside it.
    static void drawAnimFrame(midp::Graphics* g, int animation, int frame, int x, int y);
    static void drawNormalAnimFrame(midp::Graphics* g, int animation, int frame, int x, int y);
    // Draws the primitive whose kind is at the slot (clips, rectangles, ellipses, lines,
    // triangles, the colour change).
    static void drawPrimitive(midp::Graphics* g, int x, int y, int slot, int kind);
    // The slots a primitive occupies, its kind included.
    static int getNumAttributes(int kind);
};

// Plays one animation: enabled, running, looping (the reverse flag is never set here).
class AnimPlayer {
public:
    static constexpr int ENABLED = 1;
    static constexpr int RUNNING = 2;
    static constexpr int LOOP = 4;
    static constexpr int REVERSE = 8;
    static constexpr int RESTART = 0x10;

    AnimPlayer() = default;

    // The same animation without RESTART keeps its place (brought back inside the frames).
    void startAnim(int animation, int flags);
    // Advances at most one frame; true when it did.
    bool updateAnim(int dt);
    void nextFrame();
    void prevFrame();
    void drawAnim(midp::Graphics* g, int x, int y) const;

    int getAnimation() const { return m_animation; }
    int getFrame() const { return m_frame; }
    int getTimeInFrame() const { return m_time; }
    int getFlags() const { return m_flags; }
    bool isRunning() const { return (m_flags & RUNNING) != 0; }

private:
    int lastFrame() const;

    int m_animation = -1;
    int m_frame = 0;
    int m_time = 0;
    int m_flags = 0;
};
