// The data of one scene-file record, as the scene writer lays it out: every field of each
// record type in file order, with its references checked against the records before it.
#pragma once

#include "content/SceneObjects.h"

#include <cstdint>
#include <string>

namespace content {

class ByteWriter;

// The record's type byte.
uint8_t recordType(scene::Record const& record);

// Appends the record's data to out. The record is object `self` of `objectCount` in a file of
// `fileSize` bytes (what header records carry). Returns the first problem found in its
// references (one to a record that does not exist or does not come before it), or nothing;
// encoding goes on after a problem so that the byte count stays meaningful.
std::string encodeRecord(ByteWriter& out, scene::Record const& record, uint32_t self,
                         uint32_t objectCount, uint32_t fileSize);

}  // namespace content
