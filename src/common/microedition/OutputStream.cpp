/*
 * Block writes pass their bytes in order to the single-byte write that a subclass supplies.
 */
#include "microedition/OutputStream.h"

#include "microedition/JString.h"

namespace midp {

Class* OutputStream::getClass() const { return new OutputStreamClass(); }

void OutputStream::write(array<signed char>& bytes, int off, int n) {
    // Comparing n with length - off avoids the overflow that off + n could cause.
    if (off < 0 || n <= 0 || off > bytes.length || n > bytes.length - off) return;
    for (int i = 0; i < n; ++i) write(static_cast<unsigned char>(bytes[off + i]));
}

void OutputStream::write(void const* bytes, int n) {
    auto const* p = static_cast<unsigned char const*>(bytes);
    for (int i = 0; i < n; ++i) write(p[i]);
}

}  // namespace midp
