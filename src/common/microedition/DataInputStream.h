// Reads the engine's data-file encoding: big-endian integers and floats, and texts as a
// 16-bit byte count followed by UTF-8. Running out of bytes sets a sticky end-of-file
// flag that readers test after a series of reads.
#pragma once

#include "microedition/InputStream.h"
#include "microedition/JString.h"

namespace midp {

class DataInputStream : public InputStream {
public:
    explicit DataInputStream(InputStream* in);
    ~DataInputStream() override;

    Class* getClass() const override;

    using InputStream::read;
    int available() const override { return m_in->available(); }
    void close() override { m_in->close(); }
    void mark(int readLimit) override { m_in->mark(readLimit); }
    bool markSupported() const override { return m_in->markSupported(); }
    int read() override { return m_in->read(); }
    int read(signed char* buffer, int n) override { return m_in->read(buffer, n); }
    void reset() override { m_in->reset(); }
    long skip(long n) override { return m_in->skip(n); }
    long getPosition() override { return m_in->getPosition(); }
    bool seek(long offset, int whence) override { return m_in->seek(offset, whence); }
    long size() override { return m_in->size(); }

    signed char readByte();
    bool readBoolean() { return readByte() != 0; }
    int readUnsignedByte() { return static_cast<unsigned char>(readByte()); }
    short readShort();
    int readUnsignedShort();
    int readInt();
    float readFloat();
    // A new string (count 0); empty when the stream is short or the bytes are not UTF-8.
    String* readUTF();

    void readFully(signed char* buffer, int n);
    void readFully(array<signed char>& bytes, int off, int n);
    void readFully(array<signed char>& bytes) { readFully(bytes, 0, bytes.length); }
    void readFully(array<unsigned char>& bytes, int off, int n);
    void readFully(array<unsigned char>& bytes) { readFully(bytes, 0, bytes.length); }

    bool eofExceptionThrown() const { return m_eof; }

private:
    // The wrapped stream, counted for this stream's lifetime.
    InputStream* m_in;
    bool m_eof = false;
};

MIDP_CLASS_COMPANION(DataInputStreamClass, "java.io.DataInputStream");

}  // namespace midp
