// The abstract byte sink of the runtime; also the opener of save files in the documents
// folder.
#pragma once

#include "microedition/JArray.h"
#include "microedition/JString.h"

namespace midp {

class OutputStream : public Object {
public:
    Class* getClass() const override;

    virtual void write(unsigned char byte) = 0;
    virtual void write(array<signed char>& bytes) { write(bytes, 0, bytes.length); }
    virtual void write(array<signed char>& bytes, int off, int n);
    virtual void write(void const* bytes, int n);
    virtual bool close() { return true; }

    // A new stream (count 0) writing the documents-folder file of that name from empty,
    // or null when it cannot be opened. The file replaces the old one when closed.
    static OutputStream* getResourceAsStream(String* name);
};

MIDP_CLASS_COMPANION(OutputStreamClass, "java.io.OutputStream");

}  // namespace midp
