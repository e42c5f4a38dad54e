// Reads scene files, plain or wrapped whole in gzip, into scene graphs: every object of a class
// the engine uses, linked by the references between them. The resource manager loads every
// model, skeleton, animation and texture of the game through it.
#pragma once

#include "microedition/DataInputStream.h"
#include "microedition/m3g/Object3D.h"

#include <cstdint>
#include <vector>

namespace m3g {

struct LoaderState;

class Loader {
public:
    static constexpr unsigned char M3G_FILE_IDENTIFIER[12] = {0xAB, 0x4A, 0x53, 0x52, 0x31, 0x38,
                                                              0x34, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};

    // The objects of the file that no other object of it refers to, in file order, each
    // holding one reference for the caller. Empty for a null stream, data that is neither a
    // scene file nor a gzip-wrapped one, and a file that breaks the format (a reference past
    // the objects read so far or to an object of the wrong class, a count or length larger
    // than its record, a section longer than the file can still hold, an encoding the format
    // does not define, a cut-short or damaged file): nothing of such a file is kept. The
    // stream's available() must tell the bytes left, as file and byte-array streams do. The
    // stream is held for the call, so a stream nobody else holds is freed; it is closed only
    // after a successful load.
    static midp::array<Object3D*> load(midp::InputStream* stream);

    // The first half of load: fills the state with the file's object table and roots
    // (holding the stream for the call, never closing it). False on any refusal above, the
    // state then holding what was read before it. Tools that list a file's records use it.
    static bool read(midp::InputStream* stream, LoaderState& state);
};

// What one load builds. The object table gets one entry per record in file order after a
// null entry 0 (null for records of types that are not read); every created object starts
// as a root and stops being one when a later object refers to it.
struct LoaderState {
    LoaderState();

    util::VectorSE<midp::Object> objects;
    // Per table entry: the record type (to check what a reference names) and the root flag.
    std::vector<uint8_t> types;
    std::vector<bool> roots;
    // The object the current record's reader made, held until the record is done.
    midp::ReferenceCountedPointer<Object3D> current;
    // Set by the first rule of the format a record breaks; the whole load then fails.
    bool failed = false;
};

}  // namespace m3g
