#include "platform/media/MoviePlayer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>

namespace platform::media {

namespace {

// A movie longer than a day is taken as a broken header.
constexpr int64_t kLongestMovieUs = 24LL * 3600 * 1000000;
// Bounds the walk over a hostile file's boxes.
constexpr int kMaxBoxes = 4096;

uint64_t readBigEndian(unsigned char const* bytes, int count) {
    uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

class BoxReader {
public:
    explicit BoxReader(std::string const& path) : m_in(path, std::ios::binary) {
        if (m_in) {
            m_in.seekg(0, std::ios::end);
            m_size = static_cast<uint64_t>(std::max<std::streamoff>(m_in.tellg(), 0));
        }
    }

    bool ok() const { return static_cast<bool>(m_in); }
    uint64_t size() const { return m_size; }

    bool read(uint64_t offset, unsigned char* out, int count) {
        if (offset > m_size || static_cast<uint64_t>(count) > m_size - offset)
            return false;
        m_in.clear();
        m_in.seekg(static_cast<std::streamoff>(offset));
        m_in.read(reinterpret_cast<char*>(out), count);
        return m_in.gcount() == count;
    }

    // Finds a box of the given type among the boxes in [begin, end); gives its payload range.
    bool find(uint64_t begin, uint64_t end, char const (&type)[5], uint64_t& payload,
              uint64_t& payloadEnd) {
        uint64_t offset = begin;
        for (int boxes = 0; boxes < kMaxBoxes && offset + 8 <= end; ++boxes) {
            std::array<unsigned char, 16> header{};
            if (!read(offset, header.data(), 8))
                return false;
            uint64_t boxSize = readBigEndian(header.data(), 4);
            uint64_t headerSize = 8;
            if (boxSize == 1) {
                if (offset + 16 > end || !read(offset + 8, header.data() + 8, 8))
                    return false;
                boxSize = readBigEndian(header.data() + 8, 8);
                headerSize = 16;
            } else if (boxSize == 0) {
                boxSize = end - offset;
            }
            if (boxSize < headerSize || boxSize > end - offset)
                return false;
            if (std::equal(type, type + 4, header.begin() + 4)) {
                payload = offset + headerSize;
                payloadEnd = offset + boxSize;
                return true;
            }
            offset += boxSize;
        }
        return false;
    }

private:
    std::ifstream m_in;
    uint64_t m_size = 0;
};

}  // namespace

std::optional<Microseconds> MoviePlayer::readMovieDuration(std::string const& path) {
    BoxReader reader(path);
    if (!reader.ok())
        return std::nullopt;
    uint64_t moov = 0;
    uint64_t moovEnd = 0;
    uint64_t mvhd = 0;
    uint64_t mvhdEnd = 0;
    if (!reader.find(0, reader.size(), "moov", moov, moovEnd) ||
        !reader.find(moov, moovEnd, "mvhd", mvhd, mvhdEnd)) {
        return std::nullopt;
    }
    std::array<unsigned char, 32> header{};
    if (mvhdEnd - mvhd < 20 || !reader.read(mvhd, header.data(), 1))
        return std::nullopt;
    uint64_t timescale = 0;
    uint64_t duration = 0;
    if (header[0] == 1) {
        // version, flags, two 64-bit dates, timescale, 64-bit duration
        if (mvhdEnd - mvhd < 32 || !reader.read(mvhd, header.data(), 32))
            return std::nullopt;
        timescale = readBigEndian(header.data() + 20, 4);
        duration = readBigEndian(header.data() + 24, 8);
        if (duration == UINT64_MAX)
            return std::nullopt;
    } else {
        // version, flags, two 32-bit dates, timescale, 32-bit duration
        if (!reader.read(mvhd, header.data(), 20))
            return std::nullopt;
        timescale = readBigEndian(header.data() + 12, 4);
        duration = readBigEndian(header.data() + 16, 4);
        if (duration == UINT32_MAX)
            return std::nullopt;
    }
    if (timescale == 0)
        return std::nullopt;
    long double const us = static_cast<long double>(duration) * 1000000.0L / timescale;
    if (us > static_cast<long double>(kLongestMovieUs))
        return std::nullopt;
    return Microseconds(static_cast<int64_t>(us));
}

MoviePlayer::MoviePlayer(std::string const& path, RunLoop* loop)
    : m_loop(loop),
      m_duration(readMovieDuration(path).value_or(Microseconds(0))),
      m_shared(std::make_shared<Shared>()) {}

MoviePlayer::~MoviePlayer() {
    clearFinishedHandler();
    stop();
}

void MoviePlayer::setFinishedHandler(FinishedHandler handler) {
    std::lock_guard<std::mutex> guard(m_shared->lock);
    m_shared->handler = std::move(handler);
}

void MoviePlayer::clearFinishedHandler() {
    setFinishedHandler(nullptr);
}

void MoviePlayer::play() {
    {
        std::lock_guard<std::mutex> guard(m_shared->lock);
        if (m_shared->playing)
            return;
        m_shared->playing = true;
    }
    if (!m_loop)
        return;
    std::weak_ptr<Shared> const weak = m_shared;
    m_timer = m_loop->schedule(m_duration, false, [weak] {
        std::shared_ptr<Shared> const shared = weak.lock();
        if (!shared)
            return;
        FinishedHandler handler;
        {
            std::lock_guard<std::mutex> guard(shared->lock);
            if (!shared->playing)
                return;
            shared->playing = false;
            handler = shared->handler;
        }
        if (handler)
            handler();
    });
}

void MoviePlayer::stop() {
    {
        std::lock_guard<std::mutex> guard(m_shared->lock);
        m_shared->playing = false;
    }
    if (m_loop && m_timer)
        m_loop->cancel(m_timer);
    m_timer = 0;
}

bool MoviePlayer::isPlaying() const {
    std::lock_guard<std::mutex> guard(m_shared->lock);
    return m_shared->playing;
}

}  // namespace platform::media
