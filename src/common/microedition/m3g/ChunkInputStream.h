// A window of at most a fixed number of bytes onto another stream: the scene-file loader
// reads each section and each object record through one, so that no reader can run into
// the next record whatever it reads.
#pragma once

#include "microedition/InputStream.h"

namespace m3g {

class ChunkInputStream : public midp::InputStream {
public:
    // The source is not held: it must outlive this stream. A negative length reads nothing.
    ChunkInputStream(midp::InputStream* source, int length);

    using midp::InputStream::read;
    // Bytes left in the window (the source may hold fewer).
    int available() const override { return m_length - m_position; }
    int read() override;
    int read(signed char* buffer, int n) override;
    long skip(long n) override;

    // Bytes taken from the source so far.
    int getConsumed() const { return m_position; }

private:
    midp::InputStream* m_source;
    int m_length;
    int m_position = 0;
};

}  // namespace m3g
