/*
 * Reads a regular file through a C stream while keeping position, size and end flag itself. The
 * constructor either opens the file or leaves m_file null, and the reading and moving methods test
 * that pointer first, so a failed or closed stream answers with -1, 0 or false.
 */
#include "microedition/iphone/FileInputStreamIPhone.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>

namespace midp {

namespace {

// Paths travel through a 512-byte buffer: longer ones fail to open.
constexpr size_t kPathLimit = 511;

}  // namespace

FileInputStreamIPhone::FileInputStreamIPhone(String* path) {
    ReferenceCountedHardReference hold(path);
    if (!path) return;
    std::string const utf8 = path->toUTF8();
    if (utf8.empty() || utf8.size() > kPathLimit) return;
    m_file = std::fopen(utf8.c_str(), "rb");
    if (!m_file) return;
    struct stat st;
    // Opening a directory for reading can succeed on POSIX systems, so anything but a regular file
    // is turned away here. The size is taken once; later growth goes unseen by available() and
    // seek().
    if (::fstat(fileno(m_file), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(m_file);
        m_file = nullptr;
        return;
    }
    m_size = static_cast<long>(st.st_size);
    m_eof = false;
}

FileInputStreamIPhone::~FileInputStreamIPhone() { close(); }

int FileInputStreamIPhone::read() {
    if (m_eof || !m_file) return -1;
    // The unlocked call skips the C library's stream lock, so two threads must not use one stream
    // at the same time.
    int const c = getc_unlocked(m_file);
    if (c == EOF) {
        m_eof = true;
        return -1;
    }
    ++m_position;
    return c;
}

int FileInputStreamIPhone::read(signed char* buffer, int n) {
    if (m_eof || !m_file || n <= 0) return -1;
    size_t const got = fread_unlocked(buffer, 1, static_cast<size_t>(n), m_file);
    m_position += static_cast<long>(got);
    // A short read marks the end. With 10 bytes and n = 8 the calls return 8, then 2, then -1.
    if (got < static_cast<size_t>(n)) m_eof = true;
    return got == 0 ? -1 : static_cast<int>(got);
}

int FileInputStreamIPhone::available() const {
    return m_file ? static_cast<int>(std::max(0L, m_size - m_position)) : 0;
}

long FileInputStreamIPhone::getPosition() { return m_file ? m_position : -1; }

void FileInputStreamIPhone::mark(int /*readLimit*/) {
    if (m_file) m_mark = m_position;
}

// Without an earlier mark() this rewinds to the start, as m_mark begins at 0.
void FileInputStreamIPhone::reset() {
    if (!m_file) return;
    if (std::fseek(m_file, m_mark, SEEK_SET) == 0) m_position = m_mark;
    m_eof = false;
}

bool FileInputStreamIPhone::seek(long offset, int whence) {
    if (!m_file) return false;
    long base;
    switch (whence) {
        case 0: base = 0; break;
        case 1: base = m_position; break;
        case 2: base = m_size; break;
        default: return false;
    }
    long const target = base + offset;
    // Out-of-range targets still move the stream: in a 100-byte file seek(20, 2) aims at 120,
    // stops at 100 and returns false.
    long const clamped = std::clamp(target, 0L, m_size);
    bool const moved = std::fseek(m_file, clamped, SEEK_SET) == 0;
    if (moved) m_position = clamped;
    if (clamped < m_size) m_eof = false;
    return moved && target == clamped;
}

void FileInputStreamIPhone::close() {
    if (!m_file) return;
    std::fclose(m_file);
    m_file = nullptr;
    m_eof = true;
}

}  // namespace midp
