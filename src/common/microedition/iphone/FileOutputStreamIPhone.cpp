/*
 * Collects the bytes in a uniquely named temporary file and moves it into place on close. A failed
 * write only sets m_failed; close() turns that into the result, removes the temporary file and
 * raises the process-wide count. The destructor closes as well, so dropping a stream unclosed
 * still publishes what was written.
 */
#include "microedition/iphone/FileOutputStreamIPhone.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <vector>

namespace midp {

namespace {

constexpr size_t kPathLimit = 511;

std::atomic<uint64_t> s_failedSaves{0};

}  // namespace

uint64_t FileOutputStreamIPhone::failedSaveCount() {
    return s_failedSaves.load();
}

FileOutputStreamIPhone::FileOutputStreamIPhone(String* path) {
    ReferenceCountedHardReference hold(path);
    if (path)
        m_path = path->toUTF8();
    if (!m_path.empty() && m_path.size() <= kPathLimit) {
        // Staying in the target's folder keeps the later rename within one file system. mkstemp
        // overwrites the X's in place, hence the writable, zero-terminated copy.
        std::string pattern = m_path + ".XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        int const fd = ::mkstemp(name.data());
        if (fd >= 0) {
            ::fchmod(fd, 0644);
            m_temporaryPath = name.data();
            m_file = ::fdopen(fd, "wb");
            if (!m_file) {
                ::close(fd);
                ::unlink(m_temporaryPath.c_str());
            }
        }
    }
    // close() returns early when there is no file, so a failure here is not counted twice.
    if (!m_file)
        ++s_failedSaves;
}

FileOutputStreamIPhone::~FileOutputStreamIPhone() { close(); }

void FileOutputStreamIPhone::write(unsigned char byte) {
    if (m_file && std::fputc(byte, m_file) == EOF) m_failed = true;
}

void FileOutputStreamIPhone::write(void const* bytes, int n) {
    if (!m_file || n <= 0) return;
    if (std::fwrite(bytes, 1, static_cast<size_t>(n), m_file) != static_cast<size_t>(n)) {
        m_failed = true;
    }
}

long FileOutputStreamIPhone::getPosition() { return m_file ? std::ftell(m_file) : -1; }

bool FileOutputStreamIPhone::seek(long offset, int whence) {
    if (!m_file || whence < 0 || whence > 2) return false;
    int const origin = whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : SEEK_END;
    return std::fseek(m_file, offset, origin) == 0;
}

bool FileOutputStreamIPhone::close() {
    if (!m_file) return false;
    // The order matters: flush the C buffer, sync to disk, and only then rename, or a crash could
    // leave the new name on incomplete data.
    bool ok = !m_failed && std::fflush(m_file) == 0 && ::fsync(fileno(m_file)) == 0;
    // fclose stands first so that it runs even when ok is already false.
    ok = std::fclose(m_file) == 0 && ok;
    m_file = nullptr;
    // A failed write never replaces the old file.
    if (ok) ok = std::rename(m_temporaryPath.c_str(), m_path.c_str()) == 0;
    if (!ok) {
        ::unlink(m_temporaryPath.c_str());
        ++s_failedSaves;
    }
    return ok;
}

}  // namespace midp
