// Reads the content of a gzip member (RFC 1952) from another stream, inflating with zlib in
// 16 KB steps so that a compressed scene file is never held whole in memory. Only the
// member's header is checked; its trailer is not read.
#pragma once

#include "microedition/DataInputStream.h"

#include <zlib.h>

#include <cstdint>

namespace m3g {

class GZipStreamBasic : public midp::InputStream {
public:
    static constexpr int BUFFER_SIZE = 16384;

    GZipStreamBasic();
    ~GZipStreamBasic() override;
    GZipStreamBasic(GZipStreamBasic const&) = delete;
    GZipStreamBasic& operator=(GZipStreamBasic const&) = delete;

    using midp::InputStream::read;
    // Bytes ready in the output window, inflating first when it is empty.
    int available() const override;
    int read() override;
    int read(signed char* buffer, int n) override;
    long skip(long n) override;

    // Reads the member header from the source (not held: it must outlive this stream) and
    // starts inflating. False for a header that is not a deflate member, or a source with
    // nothing after the header.
    bool gzopen(midp::DataInputStream* source);
    void gzclose();

    // True once the deflate data ran to its end; false while reading, and for a member that
    // was cut short or damaged.
    bool reachedStreamEnd() const { return m_streamEnded; }
    // True when zlib refused the data or the source ran out before the end of the data.
    bool isDamaged() const { return m_damaged; }
    // The most bytes the member can still give: the window's, and what the compressed bytes
    // not yet inflated can make at deflate's largest ratio. Readers weigh declared sizes
    // against it before they reserve memory for them.
    int64_t maxRemaining() const;

private:
    // Refills the output window; sets the end flag when nothing more can come.
    void decompressBlock() const;
    bool fillWindow() const;
    bool skipHeaderText();

    midp::DataInputStream* m_source = nullptr;
    // Inflating changes no visible state of the stream, so available() may do it.
    mutable z_stream m_stream{};
    bool m_inflating = false;
    unsigned char* m_inputBuffer = nullptr;
    unsigned char* m_outputBuffer = nullptr;
    mutable int m_readPosition = 0;
    mutable int m_readEnd = 0;
    mutable bool m_end = true;
    mutable bool m_streamEnded = false;
    mutable bool m_damaged = false;
};

}  // namespace m3g
