/*
 * Turns one scene record into bytes through a ByteWriter and reports the first problem found as
 * text. encodeRecord builds a RecordEncoder, which visits the record variant and hands itself to
 * that type's field list; each field comes back through operator(), and its C++ type and Layout
 * decide how it is written. Fields whose form depends on other members of the record take a
 * separate path that reads the whole record again through a stored pointer. Problems do not undo
 * output, so bytes are already in the writer when a problem text is returned.
 */
#include "content/SceneRecordEncoder.h"

#include "content/ByteWriter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

namespace content {

using namespace content::scene;

namespace {

// Typed records carry their type number as a constant of the class.
template <class T>
uint8_t typeOf(T const&) {
    return T::TYPE;
}
// A raw record knows its type only at run time. As a non-template exact match, this overload wins
// over the template above.
uint8_t typeOf(RawRecord const& record) {
    return record.type;
}

// Encodes one record's data and checks its references against the records before it. The
// first problem found is kept; encoding goes on so that the byte count stays meaningful.
class RecordEncoder {
public:
    // The object keeps a reference to the writer, which must outlive it. An encoder serves one
    // record: encode does not clear an earlier problem, so a reused encoder would report it again.
    RecordEncoder(ByteWriter& out, uint32_t self, uint32_t objectCount, uint32_t fileSize)
        : m_out(out), m_self(self), m_objectCount(objectCount), m_fileSize(fileSize) {}

    std::string const& problem() const { return m_problem; }

    void encode(Record const& record) {
        // Set before the visit because special() reads sibling fields through this pointer while
        // the field list runs.
        m_record = &record;
        std::visit([this](auto const& object) { body(object); }, record);
    }

private:
    void report(std::string text) {
        if (m_problem.empty())
            m_problem = std::move(text);
    }

    // With self 3 and objectCount 5, index 2 passes, 3 and 4 are reported as not coming before the
    // record, and 6 as not existing. Index 0 passes for any self above 0. The existence test comes
    // first so that an index past the end gets the more exact message.
    void ref(Ref ref, std::string const& field) {
        if (ref.index > m_objectCount) {
            report(field + " names object " + std::to_string(ref.index) + ", which does not exist");
        } else if (ref.index >= m_self) {
            report(field + " names object " + std::to_string(ref.index) +
                   ", which does not come before it in the file");
        }
        // Written even after a problem, so the field keeps its four bytes.
        m_out.u32(ref.index);
    }

    void floats(float const* values, size_t count) {
        for (size_t i = 0; i < count; ++i)
            m_out.f32(values[i]);
    }

    // The record's fields, as its field list gives them. Nested parts name their references
    // by the part's field and their own ("alignment.zReference").
    template <class T>
    void body(T const& record) {
        // The order of the calls made by the field list is the order of the bytes, so reordering a
        // list changes the format.
        fields(*this, record);
        check(record);
    }

    // Chosen over the template below for images, the one record type with a check of its own. A
    // mutable image is not held to a pixel size.
    void check(Image2D const& image) {
        if (!image.isMutable)
            checkPixels(image);
    }
    template <class T>
    void check(T const&) {}

public:
    // A field of the record being written, called by the field lists.
    template <class T>
    void operator()(std::string_view name, T const& value, Layout const& layout = {}) {
        if (!layout.written)
            return;
        std::string const path =
            m_path.empty() ? std::string(name) : m_path + "." + std::string(name);
        // The special kinds need more than the field's own value, so value is not used for them.
        // FILE_SIZE takes the ordinary path, because the overload for optional values deals with
        // it.
        switch (layout.special) {
            case Layout::STRIP_INDICES:
            case Layout::KEYFRAMES:
            case Layout::VERTEX_COUNT:
            case Layout::VERTEX_VALUES:
                special(layout.special);
                return;
            case Layout::PLAIN:
            case Layout::FILE_SIZE:
                break;
        }
        write(value, path, layout);
    }

private:
    // The field's type picks the overload and with it the width in the file, so changing a
    // member's type in a record also changes the format.
    void write(bool value, std::string const&, Layout const&) { m_out.boolean(value); }
    void write(uint8_t value, std::string const&, Layout const&) { m_out.u8(value); }
    void write(int8_t value, std::string const&, Layout const&) { m_out.i8(value); }
    void write(uint16_t value, std::string const&, Layout const&) { m_out.u16(value); }
    void write(uint32_t value, std::string const&, Layout const&) { m_out.u32(value); }
    void write(float value, std::string const&, Layout const&) { m_out.f32(value); }
    void write(double value, std::string const&, Layout const&) {
        m_out.f32(static_cast<float>(value));
    }
    void write(int32_t value, std::string const&, Layout const& layout) {
        // Of the number overloads, this is the one that heeds bigEndian; the flag has no effect on
        // other widths.
        if (layout.bigEndian)
            m_out.i32(value, ByteOrder::Big);
        else
            m_out.i32(value);
    }
    void write(std::string const& text, std::string const&, Layout const&) {
        // The text is ended by a zero byte, with no length in front.
        m_out.bytes(text);
        m_out.u8(0);
    }
    void write(Ref value, std::string const& path, Layout const&) { ref(value, path); }

    template <class T, size_t N>
    void write(std::array<T, N> const& values, std::string const& path, Layout const& layout) {
        // The length is fixed by the type, so no count is written.
        for (T const& value : values)
            write(value, path, layout);
    }

    template <class T>
    void write(std::vector<T> const& values, std::string const& path, Layout const& layout) {
        // The count goes in front only if the layout asks for it. Elements are written with the
        // same layout and path, so a problem in one names the field but not the position in the
        // list.
        if (layout.counted)
            m_out.u32(static_cast<uint32_t>(values.size()));
        for (T const& value : values)
            write(value, path, layout);
    }

    template <class T>
    void write(std::optional<T> const& value, std::string const& path, Layout const& layout) {
        // An optional number has no presence flag: when empty, a substitute of the same width is
        // written, either the file size or the layout's whenEmpty. Other optional types get a
        // boolean first and their data only when present.
        if constexpr (std::is_arithmetic_v<T>) {
            uint32_t const empty =
                layout.special == Layout::FILE_SIZE ? m_fileSize : layout.whenEmpty;
            write(value.value_or(static_cast<T>(empty)), path, layout);
        } else {
            m_out.boolean(value.has_value());
            if (value)
                write(*value, path, layout);
        }
    }

    // A nested part: its own fields, named under the part's.
    template <class T>
    requires requires(RecordEncoder& encoder, T const& part) { fields(encoder, part); }
    void write(T const& part, std::string const& path, Layout const&) {
        // The path passed in already includes the outer prefix, so it replaces m_path rather than
        // being appended. The old prefix is put back afterwards, or later fields of the enclosing
        // record would be named under this part.
        std::string outer = std::exchange(m_path, path);
        fields(*this, part);
        m_path = std::move(outer);
    }

    // The fields whose layout depends on others of the record.
    void special(Layout::Special kind) {
        // std::get throws if the record holds another type, so each of these layout kinds may
        // appear only in the field list of the record type named here.
        if (kind == Layout::STRIP_INDICES) {
            stripIndices(std::get<TriangleStripArray>(*m_record));
        } else if (kind == Layout::KEYFRAMES) {
            keyframes(std::get<KeyframeSequence>(*m_record));
        } else if (kind == Layout::VERTEX_COUNT) {
            vertexCount(std::get<VertexArray>(*m_record));
        } else if (kind == Layout::VERTEX_VALUES) {
            VertexArray const& array = std::get<VertexArray>(*m_record);
            if (array.encoding == 0) {
                for (double value : array.values)
                    vertexValue(array.componentSize, value);
            }
        }
    }

    // The plain formats have a known size; packed and compressed data is taken as it comes.
    void checkPixels(Image2D const& image) {
        static constexpr uint64_t BYTES_PER_PIXEL[] = {1, 1, 2, 3, 4};  // ALPHA .. RGBA
        // Guards the table index below; formats outside the range are not checked.
        if (image.format < Image2D::ALPHA || image.format > Image2D::RGBA)
            return;
        uint64_t const bytes = BYTES_PER_PIXEL[image.format - Image2D::ALPHA];
        // Widened before multiplying so that large dimensions do not wrap in 32 bits. A 4 by 2
        // image at 3 bytes per pixel needs 8 * 3 = 24 bytes.
        uint64_t const pixels = uint64_t{image.width} * image.height;
        if (!image.palette.empty()) {
            // With a palette, the format describes the palette entries, and pixels holds one byte
            // per pixel whatever the format.
            if (image.palette.size() % bytes != 0 || image.pixels.size() != pixels) {
                report("a palette image needs whole palette entries and one index per pixel");
            }
        } else if (image.pixels.size() != pixels * bytes) {
            report("pixels hold " + std::to_string(image.pixels.size()) + " bytes, the size " +
                   "and format need " + std::to_string(pixels * bytes));
        }
    }

    // The strip encoding (the narrowest that holds the values when none is given), then the
    // start index or the indices in it.
    void stripIndices(TriangleStripArray const& strips) {
        using T = TriangleStripArray;
        uint8_t encoding = 0;
        if (strips.encoding) {
            // A given encoding also decides whether startIndex or indices is written. It is not
            // widened to suit the values; sized() reports those that do not fit.
            encoding = *strips.encoding;
        } else if (!strips.indices.empty()) {
            // The largest index sets the width for the whole list: a maximum of 300 gives
            // INDICES_SHORT, even if the others would fit in a byte.
            encoding = narrowest(*std::max_element(strips.indices.begin(), strips.indices.end()),
                                 T::INDICES_BYTE, T::INDICES_SHORT, T::INDICES_INT);
        } else {
            encoding = narrowest(strips.startIndex, T::START_BYTE, T::START_SHORT, T::START_INT);
        }
        m_out.u8(encoding);
        switch (encoding) {
            case T::START_INT:
            case T::START_BYTE:
            case T::START_SHORT:
                sized(strips.startIndex, indexWidth(encoding), "startIndex");
                break;
            case T::INDICES_INT:
            case T::INDICES_BYTE:
            case T::INDICES_SHORT:
                m_out.u32(static_cast<uint32_t>(strips.indices.size()));
                for (uint32_t index : strips.indices)
                    sized(index, indexWidth(encoding), "indices");
                break;
            default:
                break;  // an encoding the loader does not know carries nothing
        }
    }

    // The encoding of the byte, short and int ones that is the narrowest to hold the value.
    static uint8_t narrowest(uint32_t value, uint8_t asByte, uint8_t asShort, uint8_t asInt) {
        // 255 still fits the byte form, 256 needs the short one and 65536 the int one.
        return value <= 0xFF ? asByte : value <= 0xFFFF ? asShort : asInt;
    }

    // Bytes per start index or index of a strip encoding.
    static unsigned indexWidth(uint8_t encoding) {
        switch (encoding) {
            case TriangleStripArray::START_BYTE:
            case TriangleStripArray::INDICES_BYTE:
                return 1;
            case TriangleStripArray::START_SHORT:
            case TriangleStripArray::INDICES_SHORT:
                return 2;
            default:
                return 4;
        }
    }

    // An unsigned value in 1, 2 or 4 bytes; a value too wide for its field is a problem.
    void sized(uint32_t value, unsigned width, char const* field) {
        // The field keeps its width even when the value is too wide: 300 in one byte is reported
        // and written as its low bits, 44.
        if (width == 1) {
            if (value > 0xFF)
                report(std::string(field) + " does not fit in a byte");
            m_out.u8(static_cast<uint8_t>(value));
        } else if (width == 2) {
            if (value > 0xFFFF)
                report(std::string(field) + " does not fit in 16 bits");
            m_out.u16(static_cast<uint16_t>(value));
        } else {
            m_out.u32(value);
        }
    }

    // The keyframe count, then the keyframes in the sequence's encoding: float values, or the
    // bias and scale per component and 16-bit steps between them.
    void keyframes(KeyframeSequence const& sequence) {
        uint32_t const count = static_cast<uint32_t>(sequence.keyframes.size());
        // Without a given count, the first keyframe sets the number of components that the others
        // must match.
        uint32_t const components = sequence.componentCount.value_or(
            count ? static_cast<uint32_t>(sequence.keyframes[0].value.size()) : 0);
        m_out.u32(count);
        bool const floatValues = sequence.encoding == KeyframeSequence::ENCODING_FLOAT;
        if (!floatValues && sequence.encoding != KeyframeSequence::ENCODING_SHORT)
            return;
        // Checked before any keyframe is written, since the loops below read components values
        // from each one without looking at its size.
        for (KeyframeSequence::Keyframe const& keyframe : sequence.keyframes) {
            if (keyframe.value.size() != components) {
                report("every keyframe needs " + std::to_string(components) + " values");
                return;
            }
        }
        if (floatValues) {
            for (KeyframeSequence::Keyframe const& keyframe : sequence.keyframes) {
                m_out.i32(keyframe.time);
                floats(keyframe.value.data(), components);
            }
            return;
        }
        std::vector<float> bias = sequence.bias, scale = sequence.scale;
        // The range is derived only when both lists are empty. If just one is given, the size test
        // below reports the mismatch.
        if (bias.empty() && scale.empty())
            valueRange(sequence.keyframes, components, bias, scale);
        if (bias.size() != components || scale.size() != components) {
            report("bias and scale need one value per component");
            return;
        }
        floats(bias.data(), components);
        floats(scale.data(), components);
        for (KeyframeSequence::Keyframe const& keyframe : sequence.keyframes) {
            m_out.i32(keyframe.time);
            for (uint32_t k = 0; k < components; ++k) {
                // With bias 2 and scale 4, the value 3 gives 1 / 4 * 65535 = 16383.75, written as
                // 16384. A scale of 0 means a constant component, and step 0 avoids dividing by
                // it. The clamp matters when bias and scale are given and a value lies outside
                // their range, as the cast to 16 bits needs a value that fits.
                double const step =
                    scale[k] == 0 ? 0 : (keyframe.value[k] - bias[k]) / double{scale[k]} * 65535;
                m_out.u16(static_cast<uint16_t>(std::clamp(std::round(step), 0.0, 65535.0)));
            }
        }
    }

    // Per component: the smallest value and the distance to the largest.
    static void valueRange(std::vector<KeyframeSequence::Keyframe> const& keyframes,
                           uint32_t components, std::vector<float>& bias,
                           std::vector<float>& scale) {
        bias.assign(components, 0);
        scale.assign(components, 0);
        for (uint32_t k = 0; k < components; ++k) {
            // Starting at the opposite extremes lets the first keyframe replace both. Values 2, 3
            // and 6 end as bias 2 and scale 4.
            float low = std::numeric_limits<float>::max(),
                  high = std::numeric_limits<float>::lowest();
            for (KeyframeSequence::Keyframe const& keyframe : keyframes) {
                low = std::min(low, keyframe.value[k]);
                high = std::max(high, keyframe.value[k]);
            }
            // With no keyframes the extremes would remain and end up in the output, so both become
            // 0.
            if (keyframes.empty())
                low = high = 0;
            bias[k] = low;
            scale[k] = high - low;
        }
    }

    // The given vertex count, or the values' whole vertices.
    void vertexCount(VertexArray const& array) {
        uint16_t vertexCount = 0;
        if (array.vertexCount) {
            vertexCount = *array.vertexCount;
        } else if (!array.values.empty()) {
            // The zero test must stay first, as it keeps the remainder and the division below from
            // dividing by zero. Twelve values of 3 components make 4 vertices; thirteen are
            // reported and the count is written as 0.
            if (array.componentCount == 0 || array.values.size() % array.componentCount != 0) {
                report("values must be whole vertices of " + std::to_string(array.componentCount) +
                       " components");
            } else if (array.values.size() / array.componentCount > 0xFFFF) {
                report("more than 65535 vertices");
            } else {
                vertexCount = static_cast<uint16_t>(array.values.size() / array.componentCount);
            }
        }
        m_out.u16(vertexCount);
    }

    void vertexValue(uint8_t componentSize, double value) {
        switch (componentSize) {
            case VertexArray::BYTE:
                // The range spans signed and unsigned bytes, so -1 and 255 are both accepted and
                // both written as 0xFF. The 16-bit case below works the same way.
                wholeValue(value, -128, 255, 1, "a byte");
                break;
            case VertexArray::SHORT:
                wholeValue(value, -32768, 65535, 2, "a 16-bit integer");
                break;
            case VertexArray::FIXED:
                // When fixed() returns false, a four-byte zero takes the value's place.
                if (!m_out.fixed(value)) {
                    report("value " + std::to_string(value) + " is beyond 16.16 fixed point");
                    m_out.i32(0);
                }
                break;
            case VertexArray::FLOAT:
                m_out.f32(static_cast<float>(value));
                break;
            case VertexArray::HALF:
                m_out.half(static_cast<float>(value));
                break;
            default:
                report("component size " + std::to_string(componentSize) +
                       " has no value encoding");
                break;
        }
    }

    // A whole number from low to high in 1 or 2 bytes (negatives in two's complement); any
    // other value is a problem and written as 0.
    void wholeValue(double value, double low, double high, unsigned width, char const* what) {
        // NaN fails because it does not equal itself, and infinities fail the range test.
        bool const fits = std::nearbyint(value) == value && value >= low && value <= high;
        if (!fits)
            report("value " + std::to_string(value) + " is not " + what);
        // Converting a double outside the int32_t range is undefined, so the cast is made only
        // once the value is known to fit.
        int32_t const bits = fits ? static_cast<int32_t>(value) : 0;
        if (width == 1)
            m_out.u8(static_cast<uint8_t>(bits));
        else
            m_out.u16(static_cast<uint16_t>(bits));
    }

    ByteWriter& m_out;
    Record const* m_record = nullptr;
    // Prefix for the names of nested fields in problem texts; empty while the record's own fields
    // are written.
    std::string m_path;
    uint32_t m_self;
    uint32_t m_objectCount;
    uint32_t m_fileSize;
    // Empty means that no problem has been found so far.
    std::string m_problem;
};

}  // namespace

uint8_t recordType(Record const& record) {
    return std::visit([](auto const& object) { return typeOf(object); }, record);
}

// Returns an empty string on success. The caller must look at the result, because out has received
// bytes in either case. self is the record's own index and the bound its references must stay
// below; fileSize is what an empty FILE_SIZE field is filled with.
std::string encodeRecord(ByteWriter& out, Record const& record, uint32_t self, uint32_t objectCount,
                         uint32_t fileSize) {
    RecordEncoder encoder(out, self, objectCount, fileSize);
    encoder.encode(record);
    return encoder.problem();
}

}  // namespace content
