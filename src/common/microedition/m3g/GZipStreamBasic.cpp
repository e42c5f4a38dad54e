/*
 * Inflates a gzip member piece by piece behind the ordinary input stream calls. gzopen parses the
 * header, sets up zlib and fills the first output window; read, skip and available then consume
 * that window, and fillWindow calls decompressBlock whenever it runs empty. m_readPosition and
 * m_readEnd bound the unread output, and m_end stops further inflating. Without a successful
 * gzopen there are no buffers, and the reading methods report no data.
 */
#include "microedition/m3g/GZipStreamBasic.h"

#include <algorithm>
#include <cstring>

namespace m3g {

namespace {

constexpr int FLAG_HCRC = 2;
constexpr int FLAG_EXTRA = 4;
constexpr int FLAG_NAME = 8;
constexpr int FLAG_COMMENT = 16;

}  // namespace

GZipStreamBasic::GZipStreamBasic() = default;

GZipStreamBasic::~GZipStreamBasic() {
    gzclose();
}

bool GZipStreamBasic::gzopen(midp::DataInputStream* source) {
    gzclose();
    // The fixed part of the header is 10 bytes, so fewer available bytes cannot hold one.
    if (!source || source->available() <= 9)
        return false;
    int const id1 = source->read();
    int const id2 = source->read();
    int const method = source->read();
    int const flags = source->read();
    if (id1 != 0x1F || id2 != 0x8B || method != 8 || flags < 0)
        return false;
    if (source->skip(6) != 6)  // modification time, extra flags, operating system
        return false;
    if (flags & FLAG_EXTRA) {
        int const low = source->read();
        int const high = source->read();
        if (low < 0 || high < 0)
            return false;
        // The length is little-endian: bytes 5 and 1 give 5 + 256 = 261.
        long const length = low | (high << 8);
        if (source->skip(length) != length)
            return false;
    }
    // Set before the optional texts because skipHeaderText reads through m_source. The optional
    // fields must be passed over in this order, which is how they lie in the header.
    m_source = source;
    if ((flags & FLAG_NAME) && !skipHeaderText())
        return false;
    if ((flags & FLAG_COMMENT) && !skipHeaderText())
        return false;
    if ((flags & FLAG_HCRC) && source->skip(2) != 2)
        return false;
    if (source->available() <= 0)
        return false;

    m_stream = z_stream{};
    // Negative window bits select raw deflate: the gzip header has already been consumed here, so
    // zlib must not look for one.
    if (inflateInit2(&m_stream, -MAX_WBITS) != Z_OK)
        return false;
    m_inflating = true;
    m_inputBuffer = new unsigned char[BUFFER_SIZE];
    m_outputBuffer = new unsigned char[BUFFER_SIZE];
    m_readPosition = m_readEnd = 0;
    // gzclose left m_end true, and decompressBlock returns at once while it is set, so it must be
    // cleared first.
    m_end = m_streamEnded = m_damaged = false;
    decompressBlock();
    return true;
}

bool GZipStreamBasic::skipHeaderText() {
    for (;;) {
        int const byte = m_source->read();
        if (byte < 0)
            return false;
        if (byte == 0)
            return true;
    }
}

void GZipStreamBasic::gzclose() {
    // inflateEnd runs only after a successful inflateInit2, which lets gzclose be called
    // repeatedly or before any gzopen.
    if (m_inflating)
        inflateEnd(&m_stream);
    m_inflating = false;
    delete[] m_inputBuffer;
    delete[] m_outputBuffer;
    m_inputBuffer = m_outputBuffer = nullptr;
    m_source = nullptr;
    m_readPosition = m_readEnd = 0;
    // m_streamEnded and m_damaged are left alone, so the outcome can still be asked for after
    // closing.
    m_end = true;
}

void GZipStreamBasic::decompressBlock() const {
    if (m_end)
        return;
    bool sourceDry = false;
    // Input left over when the output window filled up is used first; reading now would overwrite
    // bytes zlib has yet to take.
    if (m_stream.avail_in == 0) {
        int const got = m_source->read(reinterpret_cast<signed char*>(m_inputBuffer), BUFFER_SIZE);
        if (got > 0) {
            m_stream.next_in = m_inputBuffer;
            m_stream.avail_in = static_cast<uInt>(got);
        } else {
            // zlib may still hold output from the last input: inflate once more to get it.
            sourceDry = true;
        }
    }
    m_stream.next_out = m_outputBuffer;
    m_stream.avail_out = BUFFER_SIZE;
    int const result = inflate(&m_stream, Z_NO_FLUSH);
    m_readPosition = 0;
    // With 16000 bytes of room left, 16384 - 16000 = 384 bytes are ready to read.
    m_readEnd = BUFFER_SIZE - static_cast<int>(m_stream.avail_out);
    if (result == Z_STREAM_END) {
        m_end = true;
        m_streamEnded = true;
    } else if ((result != Z_OK && result != Z_BUF_ERROR) || (sourceDry && m_readEnd == 0)) {
        // Damaged data, or a source that ended before the deflate data did: nothing more can
        // come, so reading stops instead of retrying the same bytes.
        m_end = true;
        m_damaged = true;
    }
}

bool GZipStreamBasic::fillWindow() const {
    // One pass may take input without producing output, hence a loop rather than a single call.
    while (m_readPosition == m_readEnd && !m_end)
        decompressBlock();
    return m_readPosition < m_readEnd;
}

int64_t GZipStreamBasic::maxRemaining() const {
    // Deflate makes at most 1032 bytes of one compressed byte (runs of 258-byte matches).
    constexpr int64_t MAX_DEFLATE_RATIO = 1032;
    if (!m_outputBuffer)
        return 0;
    int64_t const window = m_readEnd - m_readPosition;
    if (m_end)
        return window;
    // zlib may still hold a little of the input it took (bits not yet decoded, a match not
    // yet copied out); a buffer's worth more covers it.
    int64_t const compressed = int64_t{m_stream.avail_in} + std::max(m_source->available(), 0);
    // With 100 bytes in the window and 10 compressed bytes left, the bound is 100 + 10320 + 16384
    // = 26804.
    return window + MAX_DEFLATE_RATIO * compressed + BUFFER_SIZE;
}

int GZipStreamBasic::available() const {
    if (!m_outputBuffer)
        return 0;
    fillWindow();
    return m_readEnd - m_readPosition;
}

int GZipStreamBasic::read() {
    if (!m_outputBuffer || !fillWindow())
        return -1;
    // The buffer is unsigned, so a 0xFF byte returns 255 and cannot be mistaken for the -1 that
    // marks the end.
    return m_outputBuffer[m_readPosition++];
}

int GZipStreamBasic::read(signed char* buffer, int n) {
    if (!m_outputBuffer || n <= 0)
        return n == 0 ? 0 : -1;
    int done = 0;
    // Copies across as many windows as needed, so a count below n means the data ended.
    while (done < n && fillWindow()) {
        int const count = std::min(n - done, m_readEnd - m_readPosition);
        std::memcpy(buffer + done, m_outputBuffer + m_readPosition, static_cast<size_t>(count));
        m_readPosition += count;
        done += count;
    }
    return done == 0 ? -1 : done;
}

long GZipStreamBasic::skip(long n) {
    if (!m_outputBuffer)
        return 0;
    long done = 0;
    while (done < n && fillWindow()) {
        // Skipped bytes still have to be inflated; they are just not copied out.
        int const count = static_cast<int>(std::min<long>(n - done, m_readEnd - m_readPosition));
        m_readPosition += count;
        done += count;
    }
    return done;
}

}  // namespace m3g
