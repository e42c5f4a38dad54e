#include "util/util.h"

#include "microedition/iphone/File.h"

#include <sys/statvfs.h>

uint64_t Util::getFreeFSBytes() {
    midp::ReferenceCountedPointer<midp::String> const folder(midp::File::getDocumentsFolder());
    if (!folder)
        return 0;
    struct statvfs info {};
    if (statvfs(folder->toUTF8().c_str(), &info) != 0)
        return 0;
    return static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
}
