// Reads a file through the C library, with the byte position, size and mark that the
// data readers use.
#pragma once

#include "microedition/InputStream.h"
#include "microedition/JString.h"

#include <cstdio>

namespace midp {

class FileInputStreamIPhone : public InputStream {
public:
    explicit FileInputStreamIPhone(String* path);
    ~FileInputStreamIPhone() override;

    using InputStream::read;
    bool loadSuccessful() const { return m_file != nullptr; }
    bool markSupported() const override { return loadSuccessful(); }
    int read() override;
    int read(signed char* buffer, int n) override;
    int available() const override;
    long getPosition() override;
    long size() override { return m_size; }
    void mark(int readLimit) override;
    void reset() override;
    bool seek(long offset, int whence) override;
    void close() override;

private:
    FILE* m_file = nullptr;
    // Kept here rather than asked of the C library: ftell costs a system call per read.
    long m_position = 0;
    long m_mark = 0;
    long m_size = 0;
    bool m_eof = true;
};

}  // namespace midp
