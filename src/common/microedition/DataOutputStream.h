// Writes the engine's data-file encoding (see DataInputStream).
#pragma once

#include "microedition/JString.h"
#include "microedition/OutputStream.h"

namespace midp {

class DataOutputStream : public OutputStream {
public:
    explicit DataOutputStream(OutputStream* out);
    ~DataOutputStream() override;

    Class* getClass() const override;

    using OutputStream::write;
    void write(unsigned char byte) override;
    void write(array<signed char>& bytes) override;
    void write(array<signed char>& bytes, int off, int n) override;
    void write(void const* bytes, int n) override;
    // Closes and releases the wrapped stream; false when there is none any more.
    bool close() override;

    void writeBoolean(bool value) { write(static_cast<unsigned char>(value ? 1 : 0)); }
    void writeByte(unsigned char value) { write(value); }
    void writeShort(short value);
    void writeUnsignedShort(unsigned short value);
    void writeInt(int value);
    void writeFloat(float value);
    // At most 512 bytes of UTF-8, cut after the last whole character; null writes length 0.
    void writeUTF(String* text);

private:
    OutputStream* m_out;
};

MIDP_CLASS_COMPANION(DataOutputStreamClass, "java.io.DataOutputStream");

}  // namespace midp
