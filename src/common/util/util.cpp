/*
 * Finds the documents folder and asks the platform for the free space at its UTF-8 path.
 */
#include "util/util.h"

#include "microedition/iphone/File.h"
#include "platform/services/FreeSpace.h"

uint64_t Util::getFreeFSBytes() {
    midp::ReferenceCountedPointer<midp::String> const folder(midp::File::getDocumentsFolder());
    if (!folder)
        return 0;
    return platform::freeSpaceBytes(folder->toUTF8());
}
