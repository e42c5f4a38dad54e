#include "microedition/m3g/Image2D.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace m3g {

std::atomic<Image2D::Uploader> Image2D::s_uploader{nullptr};

namespace {

// How many of the image's levels were made smaller than the top along one side by the time
// `level` is reached: the block of top-level pixels behind one pixel of that level is
// 2^count long on that side, and never reaches past the image once the side is down to 1.
int halvings(int size, int level) {
    int count = 0;
    for (int i = 1; i <= level && (size >> i) >= 1; ++i)
        count = i;
    return count;
}

// Scratch for the running sums of a mipmap chain, kept by each thread that commits images so
// that loading one image after another reuses the same memory instead of asking the system
// for it every time. A buffer grown past SCRATCH_KEPT_BYTES is let go after its image.
constexpr size_t SCRATCH_KEPT_BYTES = size_t{4} << 20;

// Two buffers of level sums, used in turn (one level is read while the next is written), and
// one row of column sums.
template <typename Sum>
struct SumBuffers {
    static constexpr int COLUMN = 2;
    std::vector<Sum> buffers[3];

    // Buffer `which` with room for `count` sums. It only grows, so a reused one is not cleared
    // again: every sum is written before it is read.
    Sum* get(int which, size_t count) {
        std::vector<Sum>& buffer = buffers[which];
        if (buffer.size() < count)
            buffer.resize(count);
        return buffer.data();
    }
    void trim() {
        for (std::vector<Sum>& buffer : buffers) {
            if (buffer.size() * sizeof(Sum) > SCRATCH_KEPT_BYTES)
                std::vector<Sum>().swap(buffer);
        }
    }
};

struct ChainScratch {
    SumBuffers<uint16_t> narrow;
    SumBuffers<uint32_t> wide;
    SumBuffers<uint64_t> widest;
};

ChainScratch& chainScratch() {
    thread_local ChainScratch scratch;
    return scratch;
}

// Packs an averaged RGB pixel into 565, in the machine's byte order.
inline void pack565(unsigned r, unsigned g, unsigned b, unsigned char* out) {
    auto const packed = static_cast<uint16_t>((r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3);
    std::memcpy(out, &packed, 2);
}

// One level of the chain: sums of 2x2 (or 2x1, 1x2, 1x1 where a side stopped shrinking)
// blocks of the previous level's sums (or of the top level's bytes), per channel, kept in
// `dst` for the next level; and the level's pixels, the sums shifted down to averages, in
// `out` (bytes, or packed 565). Sums of sums are the sums of the top-level blocks behind each
// pixel, so every level is the exact average of its block, rounded down. Row by row, so each
// row of sums is written out while it is still in the cache.
template <int CH, typename Src, typename Sum>
void reduceLevel(Src const* src, int srcWidth, int srcHeight, Sum* dst, int dstWidth, int dstHeight,
                 int shift, bool packed565, unsigned char* out, Sum* column) {
    bool const halveX = dstWidth < srcWidth;
    bool const halveY = dstHeight < srcHeight;
    size_t const srcRow = static_cast<size_t>(srcWidth) * CH;
    size_t const dstRow = static_cast<size_t>(dstWidth) * CH;
    for (int y = 0; y < dstHeight; ++y) {
        Src const* r0 = src + static_cast<size_t>(y) * (halveY ? 2 : 1) * srcRow;
        Src const* r1 = halveY ? r0 + srcRow : nullptr;
        Sum* d = dst + static_cast<size_t>(y) * dstRow;
        if (halveX && halveY) {
            // Columns first, over whole rows (contiguous, so the compiler vectorizes it), then
            // the pairs of pixels side by side.
            for (size_t i = 0; i < 2 * dstRow; ++i)
                column[i] = static_cast<Sum>(Sum(r0[i]) + Sum(r1[i]));
            for (int x = 0; x < dstWidth; ++x) {
                Sum const* a = column + static_cast<size_t>(x) * 2 * CH;
                for (int c = 0; c < CH; ++c)
                    d[x * CH + c] = static_cast<Sum>(a[c] + a[CH + c]);
            }
        } else if (halveX) {
            for (int x = 0; x < dstWidth; ++x) {
                Src const* a = r0 + static_cast<size_t>(x) * 2 * CH;
                for (int c = 0; c < CH; ++c)
                    d[x * CH + c] = static_cast<Sum>(Sum(a[c]) + Sum(a[CH + c]));
            }
        } else if (halveY) {
            for (size_t i = 0; i < dstRow; ++i)
                d[i] = static_cast<Sum>(Sum(r0[i]) + Sum(r1[i]));
        } else {
            for (size_t i = 0; i < dstRow; ++i)
                d[i] = static_cast<Sum>(r0[i]);
        }
        if (packed565) {
            unsigned char* o = out + static_cast<size_t>(y) * dstWidth * 2;
            for (int x = 0; x < dstWidth; ++x) {
                Sum const* p = d + x * CH;
                pack565(static_cast<unsigned>(p[0] >> shift), static_cast<unsigned>(p[1] >> shift),
                        static_cast<unsigned>(p[2] >> shift), o + x * 2);
            }
        } else {
            unsigned char* o = out + static_cast<size_t>(y) * dstRow;
            for (size_t i = 0; i < dstRow; ++i)
                o[i] = static_cast<unsigned char>(d[i] >> shift);
        }
    }
}

// The sums of one level, in the narrowest type that holds the largest of them (255 times the
// block's pixel count, 2^shift).
struct LevelSums {
    void const* data = nullptr;
    int width = 0;
    int height = 0;
    int bytes = 0;  // 1 for the top level's own bytes, else the sum type's size
};

template <int CH, typename Sum, typename Src>
LevelSums reduceInto(SumBuffers<Sum>& buffers, int which, LevelSums const& previous, int width,
                     int height, int shift, bool packed565, unsigned char* out) {
    Sum* const dst = buffers.get(which, static_cast<size_t>(width) * height * CH);
    // Room for the column sums of a source row pair: two rows of the level being made.
    Sum* const column = buffers.get(SumBuffers<Sum>::COLUMN, static_cast<size_t>(width) * 2 * CH);
    reduceLevel<CH>(static_cast<Src const*>(previous.data), previous.width, previous.height, dst,
                    width, height, shift, packed565, out, column);
    return {dst, width, height, static_cast<int>(sizeof(Sum))};
}

template <int CH, typename Sum>
LevelSums reduceFrom(SumBuffers<Sum>& buffers, int which, LevelSums const& previous, int width,
                     int height, int shift, bool packed565, unsigned char* out) {
    switch (previous.bytes) {
        case 1:
            return reduceInto<CH, Sum, uint8_t>(buffers, which, previous, width, height, shift,
                                                packed565, out);
        case 2:
            return reduceInto<CH, Sum, uint16_t>(buffers, which, previous, width, height, shift,
                                                 packed565, out);
        case 4:
            return reduceInto<CH, Sum, uint32_t>(buffers, which, previous, width, height, shift,
                                                 packed565, out);
        default:
            return reduceInto<CH, Sum, uint64_t>(buffers, which, previous, width, height, shift,
                                                 packed565, out);
    }
}

// Levels 1 and down of the chain from the top level's bytes.
template <int CH>
void averageChain(unsigned char const* top, int width, int height, int levelCount, bool packed565,
                  std::vector<std::unique_ptr<unsigned char[]>> const& levels) {
    ChainScratch& scratch = chainScratch();
    LevelSums sums{top, width, height, 1};
    for (int level = 1; level < levelCount; ++level) {
        int const levelWidth = std::max(1, width >> level);
        int const levelHeight = std::max(1, height >> level);
        int const shift = halvings(width, level) + halvings(height, level);
        int const which = level & 1;
        unsigned char* const out = levels[static_cast<size_t>(level)].get();
        if (shift <= 8)
            sums = reduceFrom<CH>(scratch.narrow, which, sums, levelWidth, levelHeight, shift,
                                  packed565, out);
        else if (shift <= 24)
            sums = reduceFrom<CH>(scratch.wide, which, sums, levelWidth, levelHeight, shift,
                                  packed565, out);
        else
            sums = reduceFrom<CH>(scratch.widest, which, sums, levelWidth, levelHeight, shift,
                                  packed565, out);
    }
    scratch.narrow.trim();
    scratch.wide.trim();
    scratch.widest.trim();
}

// Writes the top level from the image's bytes: a copy, or for 565 the packed pixels.
void writeTopLevel(unsigned char const* top, size_t pixels, int channels, bool packed565,
                   unsigned char* out) {
    if (!packed565) {
        if (out != top)
            std::memcpy(out, top, pixels * static_cast<size_t>(channels));
        return;
    }
    for (size_t p = 0; p < pixels; ++p) {
        unsigned char const* in = top + p * static_cast<size_t>(channels);
        pack565(in[0], in[1], in[2], out + p * 2);
    }
}

}  // namespace

Image2D::Image2D() : m_platformData(std::make_unique<Image2DPlatformData>()) {}

Image2D::Image2D(int format, midp::Image* image)
    : m_platformData(std::make_unique<Image2DPlatformData>()) {
    midp::ReferenceCountedHardReference hold(image);
    set(format, image);
}

Image2D::~Image2D() {
    discard();
    m_platformData.reset();
}

midp::Class* Image2D::getClass() const {
    return new Image2DClass();
}

void Image2D::duplicateTo(Object3D* target) {
    Object3D::duplicateTo(target);
    auto* copy = static_cast<Image2D*>(target);
    copy->m_format = m_format;
    copy->m_width = m_width;
    copy->m_height = m_height;
    copy->m_mutable = m_mutable;
    copy->m_bitsPerPixel = m_bitsPerPixel;
}

int Image2D::bitsPerPixel(int format) {
    switch (format & 0xFF) {
        case ALPHA:
        case LUMINANCE:
            return 8;
        case LUMINANCE_ALPHA:
        case RGB565:
        case RGBA5551:
        case RGBA4444:
            return 16;
        case RGB:
            return 24;
        case RGBA:
            return 32;
        case ATC_RGB:
            return 4;
        case ATC_RGBA_EXPLICIT_ALPHA:
            return 8;
        case PVRTC_RGB_2BPP:
        case PVRTC_RGBA_2BPP:
            return 2;
        case PVRTC_RGB_4BPP:
        case PVRTC_RGBA_4BPP:
            return 4;
        default:
            return 0;
    }
}

bool Image2D::isCompressed() const {
    return pixelFormat() >= ATC_RGB && pixelFormat() <= PVRTC_RGBA_4BPP;
}

bool Image2D::hasChainInOneLevel() const {
    return (m_format & NO_MIPMAPS) != 0 && isCompressed();
}

int Image2D::getMipMapWidth(int level) const {
    return std::max(1, m_width >> std::clamp(level, 0, 31));
}

int Image2D::getMipMapHeight(int level) const {
    return std::max(1, m_height >> std::clamp(level, 0, 31));
}

int64_t Image2D::levelSize(int level) const {
    int64_t size =
        (static_cast<int64_t>(getMipMapWidth(level)) * getMipMapHeight(level) * m_bitsPerPixel +
         7) /
        8;
    switch (pixelFormat()) {
        case PVRTC_RGB_2BPP:
        case PVRTC_RGBA_2BPP:
        case PVRTC_RGB_4BPP:
        case PVRTC_RGBA_4BPP:
            return std::max<int64_t>(size, 32);
        case ATC_RGBA_EXPLICIT_ALPHA:
            return std::max<int64_t>(size, 16);
        case ATC_RGB:
            return std::max<int64_t>(size, 8);
        default:
            return size;
    }
}

int Image2D::getMipMapDataSize(int level) const {
    if (m_levels.empty())
        return 0;
    return static_cast<int>(levelSize(std::clamp(level, 0, static_cast<int>(m_levels.size()) - 1)));
}

unsigned char* Image2D::getMipMapData(int level) const {
    if (m_levels.empty())
        return nullptr;
    return m_levels[std::clamp(level, 0, static_cast<int>(m_levels.size()) - 1)].get();
}

int Image2D::getCompressedChainSize() const {
    int64_t total = 0;
    int64_t size = levelSize(0);
    for (int width = getMipMapWidth(0);; width >>= 1) {
        total += size;
        if (width <= 1 || total > INT_MAX)
            break;
        size = std::max<int64_t>(size / 4, 32);
    }
    return total > INT_MAX ? -1 : static_cast<int>(total);
}

void Image2D::reset() {
    m_width = 0;
    m_height = 0;
    m_levelCount = 0;
    m_mutable = true;
}

void Image2D::discard() {
    m_levels.clear();
    m_levels.shrink_to_fit();
}

bool Image2D::set(int format, int width, int height) {
    discard();
    m_format = format;
    m_bitsPerPixel = bitsPerPixel(format);
    reset();
    // A scene file's size must not wrap the byte counts below into small buffers.
    if (width < 0 || height < 0)
        return false;
    m_width = width;
    m_height = height;
    if (m_bitsPerPixel == 0)
        return true;
    if (levelSize(0) > INT_MAX || (hasChainInOneLevel() && getCompressedChainSize() < 0)) {
        reset();
        return false;
    }
    if (format & NO_MIPMAPS) {
        m_levelCount = 1;
    } else if (width > 0 && height > 0) {
        // An image with no pixels along one side gets no chain: its smaller levels would be
        // averaged from pixels that do not exist.
        while ((static_cast<int64_t>(1) << m_levelCount) <= width ||
               (static_cast<int64_t>(1) << m_levelCount) <= height)
            ++m_levelCount;
    }
    m_levels.resize(static_cast<size_t>(m_levelCount));
    for (int level = 0; level < m_levelCount; ++level) {
        int64_t const size =
            level == 0 && hasChainInOneLevel() ? getCompressedChainSize() : levelSize(level);
        m_levels[level] = std::make_unique<unsigned char[]>(static_cast<size_t>(size));
    }
    return true;
}

bool Image2D::set(int format, midp::Image const* image) {
    if (!image || !set(format, image->getWidth(), image->getHeight()))
        return false;
    int const channels = pixelFormat() == RGBA ? 4 : 3;
    if (pixelFormat() != RGB && pixelFormat() != RGBA && pixelFormat() != RGB565)
        return false;
    size_t const pixels = static_cast<size_t>(m_width) * m_height;
    std::vector<int> argb(pixels);
    std::vector<unsigned char> bytes(pixels * channels);
    if (pixels > 0)
        image->getRGB(argb.data(), 0, m_width, 0, 0, m_width, m_height);
    for (size_t p = 0; p < pixels; ++p) {
        auto const value = static_cast<uint32_t>(argb[p]);
        unsigned char* out = bytes.data() + p * channels;
        out[0] = static_cast<unsigned char>(value >> 16);
        out[1] = static_cast<unsigned char>(value >> 8);
        out[2] = static_cast<unsigned char>(value);
        if (channels == 4)
            out[3] = static_cast<unsigned char>(value >> 24);
    }
    return commit(bytes.data(), static_cast<int>(bytes.size()));
}

bool Image2D::commit(unsigned char const* data, int length) {
    // A committed image never changes, and a discarded one has no buffers to fill.
    if (!m_mutable || static_cast<int>(m_levels.size()) != m_levelCount || length < 0)
        return false;
    int64_t const pixels = static_cast<int64_t>(m_width) * m_height;
    switch (pixelFormat()) {
        case RGB:
        case RGB565:
            if (length < pixels * 3 || (pixels > 0 && !data))
                return false;
            commitAveraged(data, 3);
            break;
        case RGBA:
            if (length < pixels * 4 || (pixels > 0 && !data))
                return false;
            commitAveraged(data, 4);
            break;
        case ATC_RGB:
        case ATC_RGBA_EXPLICIT_ALPHA:
        case PVRTC_RGB_4BPP:
        case PVRTC_RGBA_4BPP:
            if (!commitCompressed(data, length))
                return false;
            break;
        default:
            break;
    }
    finishCommit();
    return true;
}

bool Image2D::commit(midp::array<signed char> const& palette, signed char const* indices,
                     int indexCount) {
    if (!m_mutable || static_cast<int>(m_levels.size()) != m_levelCount)
        return false;
    int const format = pixelFormat();
    if (format != RGB && format != RGBA) {
        finishCommit();
        return true;
    }
    int const channels = format == RGBA ? 4 : 3;
    size_t const pixels = static_cast<size_t>(m_width) * m_height;
    if (indexCount < 0 || static_cast<size_t>(indexCount) < pixels || (pixels > 0 && !indices))
        return false;
    int const entries = palette.length / channels;
    std::vector<unsigned char> top(pixels * channels);
    for (size_t p = 0; p < pixels; ++p) {
        int const index = static_cast<unsigned char>(indices[p]);
        // An index past the palette would read whatever follows it.
        if (index >= entries)
            return false;
        for (int c = 0; c < channels; ++c)
            top[p * channels + c] = static_cast<unsigned char>(palette[index * channels + c]);
    }
    commitAveraged(top.data(), channels);
    finishCommit();
    return true;
}

bool Image2D::commitAveraged(unsigned char const* top, int channels) {
    if (m_levelCount == 0)
        return true;
    bool const packed565 = pixelFormat() == RGB565;
    size_t const topPixels = static_cast<size_t>(m_width) * m_height;
    writeTopLevel(top, topPixels, channels, packed565, m_levels[0].get());
    if (channels == 4)
        averageChain<4>(top, m_width, m_height, m_levelCount, packed565, m_levels);
    else
        averageChain<3>(top, m_width, m_height, m_levelCount, packed565, m_levels);
    return true;
}

bool Image2D::commitCompressed(unsigned char const* data, int length) {
    bool const atc = pixelFormat() == ATC_RGB || pixelFormat() == ATC_RGBA_EXPLICIT_ALPHA;
    if (length > 0 && !data)
        return false;
    if (hasChainInOneLevel()) {
        int64_t const start = atc ? ATC_LEVEL_HEADER : 0;
        int const chain = getCompressedChainSize();
        if (m_levelCount == 0)
            return true;
        if (start + chain > length)
            return false;
        std::memcpy(m_levels[0].get(), data + start, static_cast<size_t>(chain));
        return true;
    }
    // Where each level's bytes start: ATC levels each follow a header; 4-bit PVRTC levels
    // run back to back, but levels 8 pixels wide or narrower all share the same bytes.
    std::vector<int64_t> offsets(static_cast<size_t>(m_levelCount));
    int64_t offset = 0;
    for (int level = 0; level < m_levelCount; ++level) {
        if (atc) {
            offset += ATC_LEVEL_HEADER;
            offsets[level] = offset;
            offset += levelSize(level);
        } else {
            offsets[level] = offset;
            if (getMipMapWidth(level) >= 9)
                offset += levelSize(level);
        }
        if (offsets[level] + levelSize(level) > length)
            return false;
    }
    for (int level = 0; level < m_levelCount; ++level) {
        std::memcpy(m_levels[level].get(), data + offsets[level],
                    static_cast<size_t>(levelSize(level)));
    }
    return true;
}

void Image2D::finishCommit() {
    m_mutable = false;
    m_platformData->dirty = true;
}

void Image2D::uploadImage() {
    Uploader const uploader = s_uploader.load();
    if (!uploader)
        return;
    if (m_platformData->textureName == 0 || m_platformData->dirty)
        uploader(this);
}

void Image2D::setUploader(Uploader uploader) {
    s_uploader.store(uploader);
}

}  // namespace m3g
