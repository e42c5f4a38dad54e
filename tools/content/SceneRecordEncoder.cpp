#include "content/SceneRecordEncoder.h"

#include "content/ByteWriter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace content {

using namespace content::scene;

namespace {

template <class T>
uint8_t typeOf(T const&) {
    return T::TYPE;
}
uint8_t typeOf(RawRecord const& record) {
    return record.type;
}

// Encodes one record's data and checks its references against the records before it. The
// first problem found is kept; encoding goes on so that the byte count stays meaningful.
class RecordEncoder {
public:
    RecordEncoder(ByteWriter& out, uint32_t self, uint32_t objectCount, uint32_t fileSize)
        : m_out(out), m_self(self), m_objectCount(objectCount), m_fileSize(fileSize) {}

    std::string const& problem() const { return m_problem; }

    void encode(Record const& record) {
        std::visit([this](auto const& object) { body(object); }, record);
    }

private:
    void report(std::string text) {
        if (m_problem.empty())
            m_problem = std::move(text);
    }

    void ref(Ref ref, char const* field) {
        if (ref.index > m_objectCount) {
            report(std::string(field) + " names object " + std::to_string(ref.index) +
                   ", which does not exist");
        } else if (ref.index >= m_self) {
            report(std::string(field) + " names object " + std::to_string(ref.index) +
                   ", which does not come before it in the file");
        }
        m_out.u32(ref.index);
    }

    void refs(std::vector<Ref> const& list, char const* field) {
        m_out.u32(static_cast<uint32_t>(list.size()));
        for (Ref r : list)
            ref(r, field);
    }

    void floats(float const* values, size_t count) {
        for (size_t i = 0; i < count; ++i)
            m_out.f32(values[i]);
    }

    void object3D(Object3D const& object) {
        m_out.u32(object.userId);
        refs(object.animationTracks, "animationTracks");
        m_out.u32(static_cast<uint32_t>(object.userParameters.size()));
        for (UserParameter const& parameter : object.userParameters) {
            m_out.u32(parameter.id);
            m_out.u32(static_cast<uint32_t>(parameter.value.size()));
            m_out.bytes(parameter.value);
        }
    }

    void transformable(Transformable const& object) {
        object3D(object);
        m_out.boolean(object.componentTransform.has_value());
        if (object.componentTransform) {
            ComponentTransform const& t = *object.componentTransform;
            floats(t.translation.data(), 3);
            floats(t.scale.data(), 3);
            m_out.f32(t.orientationAngle);
            floats(t.orientationAxis.data(), 3);
        }
        m_out.boolean(object.generalTransform.has_value());
        if (object.generalTransform)
            floats(object.generalTransform->data(), 16);
    }

    void node(Node const& object) {
        transformable(object);
        m_out.boolean(object.renderingEnabled);
        m_out.boolean(object.pickingEnabled);
        m_out.u8(object.alphaFactor);
        m_out.i32(object.scope, ByteOrder::Big);
        m_out.boolean(object.alignment.has_value());
        if (object.alignment) {
            m_out.u8(object.alignment->zTarget);
            m_out.u8(object.alignment->yTarget);
            ref(object.alignment->zReference, "alignment.zReference");
            ref(object.alignment->yReference, "alignment.yReference");
        }
    }

    void body(Header const& header) {
        m_out.u8(header.versionMajor);
        m_out.u8(header.versionMinor);
        m_out.boolean(header.hasExternalReferences);
        m_out.u32(header.totalFileSize.value_or(m_fileSize));
        m_out.u32(header.approximateContentSize.value_or(m_fileSize));
        m_out.bytes(header.authoring);
        m_out.u8(0);
    }

    void body(AnimationController const& controller) {
        object3D(controller);
        m_out.f32(controller.speed);
        m_out.f32(controller.weight);
        m_out.i32(controller.activeIntervalStart);
        m_out.i32(controller.activeIntervalEnd);
        m_out.f32(controller.referenceSequenceTime);
        m_out.i32(controller.referenceWorldTime);
    }

    void body(AnimationTrack const& track) {
        object3D(track);
        ref(track.keyframeSequence, "keyframeSequence");
        ref(track.animationController, "animationController");
        m_out.u32(track.property);
    }

    void body(Appearance const& appearance) {
        object3D(appearance);
        m_out.i8(appearance.layer);
        ref(appearance.compositingMode, "compositingMode");
        ref(appearance.fog, "fog");
        ref(appearance.polygonMode, "polygonMode");
        ref(appearance.material, "material");
        refs(appearance.textures, "textures");
    }

    void body(Camera const& camera) {
        node(camera);
        m_out.u8(camera.projectionType);
        if (camera.projectionType == Camera::GENERIC) {
            floats(camera.projection.data(), 16);
        } else {
            m_out.f32(camera.fovy);
            m_out.f32(camera.aspectRatio);
            m_out.f32(camera.near);
            m_out.f32(camera.far);
        }
    }

    void body(CompositingMode const& mode) {
        object3D(mode);
        m_out.boolean(mode.depthTestEnabled);
        m_out.boolean(mode.depthWriteEnabled);
        m_out.boolean(mode.colorWriteEnabled);
        m_out.boolean(mode.alphaWriteEnabled);
        m_out.u8(mode.blending);
        m_out.u8(mode.alphaThreshold);
        m_out.f32(mode.depthOffsetFactor);
        m_out.f32(mode.depthOffsetUnits);
    }

    void body(PolygonMode const& mode) {
        object3D(mode);
        m_out.u8(mode.culling);
        m_out.u8(mode.shading);
        m_out.u8(mode.winding);
        m_out.boolean(mode.twoSidedLightingEnabled);
        m_out.boolean(mode.localCameraLightingEnabled);
        m_out.boolean(mode.perspectiveCorrectionEnabled);
    }

    void body(Group const& group) {
        node(group);
        refs(group.children, "children");
    }

    void body(World const& world) {
        body(static_cast<Group const&>(world));
        ref(world.activeCamera, "activeCamera");
        ref(world.background, "background");
    }

    void body(Image2D const& image) {
        object3D(image);
        m_out.u8(image.format);
        m_out.boolean(image.isMutable);
        m_out.u32(image.width);
        m_out.u32(image.height);
        if (image.isMutable)
            return;
        checkPixels(image);
        m_out.u32(static_cast<uint32_t>(image.palette.size()));
        m_out.bytes(image.palette);
        m_out.u32(static_cast<uint32_t>(image.pixels.size()));
        m_out.bytes(image.pixels);
    }

    // The plain formats have a known size; packed and compressed data is taken as it comes.
    void checkPixels(Image2D const& image) {
        static constexpr uint64_t BYTES_PER_PIXEL[] = {1, 1, 2, 3, 4};  // ALPHA .. RGBA
        if (image.format < Image2D::ALPHA || image.format > Image2D::RGBA)
            return;
        uint64_t const bytes = BYTES_PER_PIXEL[image.format - Image2D::ALPHA];
        uint64_t const pixels = uint64_t{image.width} * image.height;
        if (!image.palette.empty()) {
            if (image.palette.size() % bytes != 0 || image.pixels.size() != pixels) {
                report("a palette image needs whole palette entries and one index per pixel");
            }
        } else if (image.pixels.size() != pixels * bytes) {
            report("pixels hold " + std::to_string(image.pixels.size()) + " bytes, the size " +
                   "and format need " + std::to_string(pixels * bytes));
        }
    }

    void body(TriangleStripArray const& strips) {
        object3D(strips);
        uint8_t encoding = 0;
        if (strips.encoding) {
            encoding = *strips.encoding;
        } else if (!strips.indices.empty()) {
            uint32_t const largest =
                *std::max_element(strips.indices.begin(), strips.indices.end());
            encoding = largest <= 0xFF     ? TriangleStripArray::INDICES_BYTE
                       : largest <= 0xFFFF ? TriangleStripArray::INDICES_SHORT
                                           : TriangleStripArray::INDICES_INT;
        } else {
            encoding = strips.startIndex <= 0xFF     ? TriangleStripArray::START_BYTE
                       : strips.startIndex <= 0xFFFF ? TriangleStripArray::START_SHORT
                                                     : TriangleStripArray::START_INT;
        }
        m_out.u8(encoding);
        switch (encoding) {
            case TriangleStripArray::START_INT:
                m_out.u32(strips.startIndex);
                break;
            case TriangleStripArray::START_BYTE:
                sized(strips.startIndex, 1, "startIndex");
                break;
            case TriangleStripArray::START_SHORT:
                sized(strips.startIndex, 2, "startIndex");
                break;
            case TriangleStripArray::INDICES_INT:
            case TriangleStripArray::INDICES_BYTE:
            case TriangleStripArray::INDICES_SHORT: {
                unsigned const width = encoding == TriangleStripArray::INDICES_INT    ? 4
                                       : encoding == TriangleStripArray::INDICES_BYTE ? 1
                                                                                      : 2;
                m_out.u32(static_cast<uint32_t>(strips.indices.size()));
                for (uint32_t index : strips.indices)
                    sized(index, width, "indices");
                break;
            }
            default:
                break;  // an encoding the loader does not know carries nothing
        }
        m_out.u32(static_cast<uint32_t>(strips.stripLengths.size()));
        for (uint32_t length : strips.stripLengths)
            m_out.u32(length);
    }

    // An unsigned value in 1, 2 or 4 bytes; a value too wide for its field is a problem.
    void sized(uint32_t value, unsigned width, char const* field) {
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

    void meshPart(Mesh const& mesh) {
        node(mesh);
        ref(mesh.vertexBuffer, "vertexBuffer");
        m_out.u32(static_cast<uint32_t>(mesh.submeshes.size()));
        for (Mesh::Submesh const& submesh : mesh.submeshes) {
            ref(submesh.indexBuffer, "submeshes.indexBuffer");
            ref(submesh.appearance, "submeshes.appearance");
        }
    }

    void body(Mesh const& mesh) { meshPart(mesh); }

    void body(SkinnedMesh const& mesh) {
        meshPart(mesh);
        ref(mesh.skeleton, "skeleton");
        m_out.u32(static_cast<uint32_t>(mesh.transforms.size()));
        for (SkinnedMesh::BoneWeight const& bone : mesh.transforms) {
            ref(bone.bone, "transforms.bone");
            m_out.u32(bone.firstVertex);
            m_out.u32(bone.vertexCount);
            m_out.i32(bone.weight);
        }
    }

    void body(Texture2D const& texture) {
        transformable(texture);
        ref(texture.image, "image");
        m_out.bytes(texture.blendColor);
        m_out.u8(texture.blending);
        m_out.u8(texture.wrappingS);
        m_out.u8(texture.wrappingT);
        m_out.u8(texture.levelFilter);
        m_out.u8(texture.imageFilter);
    }

    void body(KeyframeSequence const& sequence) {
        object3D(sequence);
        uint32_t const count = static_cast<uint32_t>(sequence.keyframes.size());
        uint32_t const components = sequence.componentCount.value_or(
            count ? static_cast<uint32_t>(sequence.keyframes[0].value.size()) : 0);
        m_out.u8(sequence.interpolation);
        m_out.u8(sequence.repeatMode);
        m_out.u8(sequence.encoding);
        m_out.u32(sequence.duration);
        m_out.u32(sequence.validRangeFirst.value_or(0));
        m_out.u32(sequence.validRangeLast.value_or(count ? count - 1 : 0));
        m_out.u32(components);
        m_out.u32(count);
        bool const floatValues = sequence.encoding == KeyframeSequence::ENCODING_FLOAT;
        if (!floatValues && sequence.encoding != KeyframeSequence::ENCODING_SHORT)
            return;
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
            float low = std::numeric_limits<float>::max(),
                  high = std::numeric_limits<float>::lowest();
            for (KeyframeSequence::Keyframe const& keyframe : keyframes) {
                low = std::min(low, keyframe.value[k]);
                high = std::max(high, keyframe.value[k]);
            }
            if (keyframes.empty())
                low = high = 0;
            bias[k] = low;
            scale[k] = high - low;
        }
    }

    void body(VertexArray const& array) {
        object3D(array);
        m_out.u8(array.componentSize);
        m_out.u8(array.componentCount);
        m_out.u8(array.encoding);
        uint16_t vertexCount = 0;
        if (array.vertexCount) {
            vertexCount = *array.vertexCount;
        } else if (!array.values.empty()) {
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
        if (array.encoding != 0)
            return;
        for (double value : array.values)
            vertexValue(array.componentSize, value);
    }

    void vertexValue(uint8_t componentSize, double value) {
        bool const integral = std::nearbyint(value) == value;
        switch (componentSize) {
            case VertexArray::BYTE: {
                bool const fits = integral && value >= -128 && value <= 255;
                if (!fits)
                    report("value " + std::to_string(value) + " is not a byte");
                m_out.u8(static_cast<uint8_t>(fits ? static_cast<int32_t>(value) : 0));
                break;
            }
            case VertexArray::SHORT: {
                bool const fits = integral && value >= -32768 && value <= 65535;
                if (!fits)
                    report("value " + std::to_string(value) + " is not a 16-bit integer");
                m_out.u16(static_cast<uint16_t>(fits ? static_cast<int32_t>(value) : 0));
                break;
            }
            case VertexArray::FIXED:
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

    void body(VertexBuffer const& buffer) {
        object3D(buffer);
        m_out.bytes(buffer.defaultColor);
        ref(buffer.positions, "positions");
        floats(buffer.positionBias.data(), 3);
        m_out.f32(buffer.positionScale);
        ref(buffer.normals, "normals");
        ref(buffer.colors, "colors");
        m_out.u32(static_cast<uint32_t>(buffer.texCoords.size()));
        for (VertexBuffer::TexCoords const& unit : buffer.texCoords) {
            ref(unit.array, "texCoords.array");
            floats(unit.bias.data(), 3);
            m_out.f32(unit.scale);
        }
    }

    void body(RawRecord const& record) { m_out.bytes(record.data); }

    ByteWriter& m_out;
    uint32_t m_self;
    uint32_t m_objectCount;
    uint32_t m_fileSize;
    std::string m_problem;
};

}  // namespace

uint8_t recordType(Record const& record) {
    return std::visit([](auto const& object) { return typeOf(object); }, record);
}

std::string encodeRecord(ByteWriter& out, Record const& record, uint32_t self, uint32_t objectCount,
                         uint32_t fileSize) {
    RecordEncoder encoder(out, self, objectCount, fileSize);
    encoder.encode(record);
    return encoder.problem();
}

}  // namespace content
