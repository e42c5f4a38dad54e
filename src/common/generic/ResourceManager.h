// Turns resource ids into bundle files: the one place the game maps its numbered data to file
// names (the table in ResourceNames.h) and opens them as streams, scene graphs or images.
// Stateless; the application engine holds one instance.
#pragma once

#include "generic/ResourceNames.h"
#include "generic/ResourceTables.h"
#include "microedition/DataInputStream.h"
#include "microedition/InputStream.h"
#include "microedition/JArray.h"

namespace midp {
class Image;
}
namespace m3g {
class Object3D;
class Image2D;
}  // namespace m3g

class ResourceManager {
public:
    static constexpr int RESOURCE_COUNT = resources::RESOURCE_COUNT;
    static constexpr auto& RESOURCE_FILENAMES_LIST = resources::RESOURCE_FILENAMES_LIST;
    // The tables the 2D animations, the sound files and the loading screens are read through
    // (ResourceTables.h).
    static constexpr auto& IMAGE_RES_IDS = resources::IMAGE_RES_IDS;
    static constexpr auto& SOUND_DATA_SETS = resources::SOUND_DATA_SETS;
    static constexpr auto& SOUND_EVENT_LOOKUP = resources::SOUND_EVENT_LOOKUP;
    static constexpr auto& SOUND_TRACK_SOUNDS = resources::SOUND_TRACK_SOUNDS;
    static constexpr auto& SOUND_TRACK_POOL_LOOKUPS = resources::SOUND_TRACK_POOL_LOOKUPS;
    static constexpr auto& MATERIAL_LOOKUP = resources::MATERIAL_LOOKUP;
    static constexpr auto& LOADING_STRING_LOOKUP = resources::LOADING_STRING_LOOKUP;
    static constexpr auto& LOADING_FONT_LOOKUP = resources::LOADING_FONT_LOOKUP;
    static constexpr auto& LOADING_IMAGE_LOOKUP = resources::LOADING_IMAGE_LOOKUP;
    static constexpr auto& UNLOCKABLE_QUAD_DATA = resources::UNLOCKABLE_QUAD_DATA;
    static constexpr auto& UNLOCKABLE_SAVEABLE_DATA = resources::UNLOCKABLE_SAVEABLE_DATA;
    static constexpr auto& UNLOCKABLE_STRING_DATA = resources::UNLOCKABLE_STRING_DATA;
    // Blend-set file entry -> animation controller user id (AnimationBlenderData).
    static constexpr auto& ANIMATION_CONTROLLER_LOOKUP = resources::ANIMATION_CONTROLLER_LOOKUP;

    // The file of a resource id, the documents folder first, then the bundle; null when
    // neither has it or the id is outside the table. The caller owns the stream.
    static midp::InputStream* loadBinaryFile(int resourceId);
    // Opens the file as a data stream, runs `read(midp::DataInputStream&)` on it and closes
    // it: false when the file is missing, otherwise what `read` returns.
    template <typename Read>
    static bool readDataFile(int resourceId, Read const& read) {
        midp::ReferenceCountedPointer<midp::InputStream> const file(loadBinaryFile(resourceId));
        if (!file)
            return false;
        midp::ReferenceCountedPointer<midp::DataInputStream> const in(
            new midp::DataInputStream(file.get()));
        bool const ok = read(*in);
        in->close();
        return ok;
    }

    // The file's root objects, each holding one reference the caller releases; empty when the
    // file is missing or not a scene file.
    midp::array<m3g::Object3D*> loadM3GFile(int resourceId);
    // The file's first root object when it is an image, with one reference for the caller;
    // every other root is released. Null otherwise.
    m3g::Image2D* loadM3GImage2D(int resourceId);
    // The file's first root object whatever its class, with one reference for the caller.
    m3g::Object3D* loadM3GNode(int resourceId);
    // The picture file decoded; a 0x0 image or null when it cannot be read.
    midp::Image* loadImage(int resourceId);
};
