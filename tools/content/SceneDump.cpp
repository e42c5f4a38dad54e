/*
 * Prints a scene file as text, one line per object in file order, followed by a line of root
 * objects. dumpSceneFile loads the file, numbers the loaded objects in a map, and then has
 * LineWriter describe each one, turning pointers back into those numbers. The map has to be
 * complete before the first line is written, because an object may refer to any other. Text is
 * gathered in a buffer and reaches the caller's stream only once everything has succeeded.
 */
#include "content/SceneDump.h"

#include "microedition/iphone/FileInputStreamIPhone.h"
#include "microedition/m3g/AnimationTrack.h"
#include "microedition/m3g/Loader.h"
#include "microedition/m3g/SkinnedMesh.h"
#include "microedition/m3g/World.h"

#include <map>
#include <sstream>

namespace content {

namespace {

// Asked only for entries the loader left without an object, so the types that do load have no case
// here and would come out as "unknown".
char const* skippedTypeName(int type) {
    switch (type) {
        case 0:
            return "header";
        case 4:
            return "background";
        case 7:
            return "fog";
        case 12:
            return "light";
        case 13:
            return "material";
        case 15:
            return "morphing mesh";
        case 18:
            return "sprite";
        case 255:
            return "external reference";
        default:
            return "unknown";
    }
}

// Shares its class IDs with the switch in LineWriter::fields; a class added to one needs a case in
// the other to get both a name and its details. An unlisted class prints as "Object3D" with no
// fields.
char const* className(int classId) {
    switch (classId) {
        case m3g::ClassID::ANIMATION_CONTROLLER:
            return "AnimationController";
        case m3g::ClassID::ANIMATION_TRACK:
            return "AnimationTrack";
        case m3g::ClassID::APPEARANCE:
            return "Appearance";
        case m3g::ClassID::CAMERA:
            return "Camera";
        case m3g::ClassID::COMPOSITING_MODE:
            return "CompositingMode";
        case m3g::ClassID::POLYGON_MODE:
            return "PolygonMode";
        case m3g::ClassID::GROUP:
            return "Group";
        case m3g::ClassID::IMAGE_2D:
            return "Image2D";
        case m3g::ClassID::TRIANGLE_STRIP_ARRAY:
            return "TriangleStripArray";
        case m3g::ClassID::MESH:
            return "Mesh";
        case m3g::ClassID::SKINNED_MESH:
            return "SkinnedMesh";
        case m3g::ClassID::TEXTURE_2D:
            return "Texture2D";
        case m3g::ClassID::KEYFRAME_SEQUENCE:
            return "KeyframeSequence";
        case m3g::ClassID::VERTEX_ARRAY:
            return "VertexArray";
        case m3g::ClassID::VERTEX_BUFFER:
            return "VertexBuffer";
        case m3g::ClassID::WORLD:
            return "World";
        default:
            return "Object3D";
    }
}

// Writes one object's line; references appear as #index (or "-" for none).
class LineWriter {
public:
    // Both arguments are kept as references, so the map and the stream must outlive the writer.
    LineWriter(std::map<m3g::Object3D const*, int> const& indices, std::ostream& out)
        : m_indices(indices), m_out(out) {}

    // The order is fixed: class name, user ID, the fields of the class, then animation tracks. A
    // user ID of 0 and an empty track list are left out to keep lines short.
    void write(m3g::Object3D* object) {
        m_out << className(object->getM3GUniqueClassID());
        if (object->getUserID() != 0)
            m_out << " user=" << object->getUserID();
        fields(object);
        if (int const count = object->getAnimationTrackCount()) {
            m_out << " tracks=[";
            for (int i = 0; i < count; ++i)
                m_out << (i ? " " : "") << ref(object->getAnimationTrack(i));
            m_out << "]";
        }
    }

private:
    // Gives one of three texts: "-" for a null pointer, "#7" for the object at index 7, or "(made
    // by the loader)" for an object that is in the graph but has no index in the file.
    std::string ref(m3g::Object3D const* object) const {
        if (!object)
            return "-";
        auto const found = m_indices.find(object);
        return found == m_indices.end() ? "(made by the loader)"
                                        : "#" + std::to_string(found->second);
    }

    // Prints only what differs from the usual state, so a plain node adds nothing to its line.
    void node(m3g::Node const* node) {
        if (!node->isRenderingEnabled())
            m_out << " disabled";
        // 65536 is 1.0 in 16.16; comparing the fixed-point value keeps the test for full opacity
        // exact.
        if (node->getAlphaFactorx() != 65536)
            m_out << " alpha=" << node->getAlphaFactor();
        // Scope -1 has all bits set, the M3G default, and goes unmentioned.
        if (node->getScope() != -1)
            m_out << " scope=" << node->getScope();
    }

    // Serves both Group and World, with the node facts ahead of the child list.
    void group(m3g::Group const* group) {
        node(group);
        m_out << " children=[";
        // The separator is written before every item except the first, which leaves no trailing
        // space inside the brackets; the other lists follow the same pattern.
        for (int i = 0; i < group->getChildCount(); ++i)
            m_out << (i ? " " : "") << ref(group->getChild(i));
        m_out << "]";
    }

    // Serves Mesh and SkinnedMesh. Each submesh is a pair of index buffer and appearance, so two
    // submeshes, the second without an appearance, read "submeshes=[(#5 #8) (#6 -)]".
    void mesh(m3g::Mesh const* mesh) {
        node(mesh);
        m_out << " vertexBuffer=" << ref(mesh->getVertexBuffer()) << " submeshes=[";
        for (int i = 0; i < mesh->getSubmeshCount(); ++i) {
            m_out << (i ? " " : "") << "(" << ref(mesh->getIndexBuffer(i)) << " "
                  << ref(mesh->getAppearance(i)) << ")";
        }
        m_out << "]";
    }

    // The class ID alone decides the static_cast in each case, with no check at run time, so a
    // case must cast to the class its ID stands for or to a base of it.
    void fields(m3g::Object3D* object) {
        switch (object->getM3GUniqueClassID()) {
            case m3g::ClassID::ANIMATION_CONTROLLER: {
                auto* controller = static_cast<m3g::AnimationController*>(object);
                m_out << " weight=" << controller->getWeight();
                break;
            }
            case m3g::ClassID::ANIMATION_TRACK: {
                auto* track = static_cast<m3g::AnimationTrack*>(object);
                m_out << " property=" << track->getTargetProperty()
                      << " sequence=" << ref(track->getKeyframeSequence())
                      << " controller=" << ref(track->getController());
                break;
            }
            case m3g::ClassID::APPEARANCE: {
                auto* appearance = static_cast<m3g::Appearance*>(object);
                // Texture units 0 and 1 are both printed, with "-" for an empty one, so the
                // position in the list tells the unit.
                m_out << " layer=" << appearance->getLayer()
                      << " compositingMode=" << ref(appearance->getCompositingMode())
                      << " polygonMode=" << ref(appearance->getPolygonMode()) << " textures=["
                      << ref(appearance->getTexture(0)) << " " << ref(appearance->getTexture(1))
                      << "]";
                break;
            }
            case m3g::ClassID::CAMERA: {
                auto* camera = static_cast<m3g::Camera*>(object);
                // Only the returned projection kind is wanted, so no array is passed for the
                // parameters.
                int const projection = camera->getProjection(nullptr);
                m_out << " projection="
                      << (projection == m3g::Camera::GENERIC    ? "generic"
                          : projection == m3g::Camera::PARALLEL ? "parallel"
                                                                : "perspective");
                node(camera);
                break;
            }
            case m3g::ClassID::COMPOSITING_MODE: {
                auto* mode = static_cast<m3g::CompositingMode*>(object);
                m_out << " blending=" << mode->getBlending()
                      << " alphaThreshold=" << mode->getAlphaThreshold()
                      << " depthTest=" << mode->isDepthTestEnabled()
                      << " depthWrite=" << mode->isDepthWriteEnabled();
                break;
            }
            case m3g::ClassID::POLYGON_MODE: {
                auto* mode = static_cast<m3g::PolygonMode*>(object);
                m_out << " culling=" << mode->getCulling() << " shading=" << mode->getShading()
                      << " winding=" << mode->getWinding();
                break;
            }
            case m3g::ClassID::GROUP:
                group(static_cast<m3g::Group*>(object));
                break;
            case m3g::ClassID::WORLD: {
                auto* world = static_cast<m3g::World*>(object);
                // A World is printed as a Group first, and its camera reference follows the child
                // list.
                group(world);
                m_out << " activeCamera=" << ref(world->getActiveCamera());
                break;
            }
            case m3g::ClassID::IMAGE_2D: {
                auto* image = static_cast<m3g::Image2D*>(object);
                m_out << " format=" << image->getFormat() << " size=" << image->getWidth() << "x"
                      << image->getHeight() << (image->isMutable() ? " mutable" : "")
                      << " levels=" << image->getNumMipMapLevels();
                break;
            }
            case m3g::ClassID::TRIANGLE_STRIP_ARRAY: {
                // The triangle count comes from the IndexBuffer interface, so the cast goes to
                // that base class.
                auto* strips = static_cast<m3g::IndexBuffer*>(object);
                m_out << " triangles=" << strips->getPrimitiveCount();
                break;
            }
            case m3g::ClassID::MESH:
                mesh(static_cast<m3g::Mesh*>(object));
                break;
            case m3g::ClassID::SKINNED_MESH: {
                auto* skinned = static_cast<m3g::SkinnedMesh*>(object);
                // The shared mesh part comes first; the skeleton appears as a reference because it
                // is an object with a line of its own.
                mesh(skinned);
                m_out << " skeleton=" << ref(skinned->getSkeleton())
                      << " bones=" << skinned->getBoneCount();
                break;
            }
            case m3g::ClassID::TEXTURE_2D: {
                auto* texture = static_cast<m3g::Texture2D*>(object);
                m_out << " image=" << ref(texture->getImage())
                      << " blending=" << texture->getBlending()
                      << " wrapping=" << texture->getWrappingS() << "/" << texture->getWrappingT()
                      << " filters=" << texture->getLevelFilter() << "/"
                      << texture->getImageFilter();
                break;
            }
            case m3g::ClassID::KEYFRAME_SEQUENCE: {
                auto* sequence = static_cast<m3g::KeyframeSequence*>(object);
                m_out << " keyframes=" << sequence->getKeyframeCount()
                      << " components=" << sequence->getComponentCount()
                      << " duration=" << sequence->getDuration()
                      << " interpolation=" << sequence->getInterpolationType()
                      << " repeat=" << sequence->getRepeatMode();
                break;
            }
            case m3g::ClassID::VERTEX_ARRAY: {
                auto* array = static_cast<m3g::VertexArray*>(object);
                m_out << " vertices=" << array->getVertexCount()
                      << " components=" << array->getComponentCount()
                      << " type=" << array->getComponentType();
                break;
            }
            case m3g::ClassID::VERTEX_BUFFER: {
                auto* buffer = static_cast<m3g::VertexBuffer*>(object);
                // The cast gives the null pointer a type, which settles the overload to call; only
                // the arrays are printed, not their scale and bias.
                m_out << " vertices=" << buffer->getVertexCount()
                      << " positions=" << ref(buffer->getPositions(static_cast<float*>(nullptr)))
                      << " normals=" << ref(buffer->getNormals())
                      << " colors=" << ref(buffer->getColors()) << " texCoords=["
                      << ref(buffer->getTexCoords(0, static_cast<float*>(nullptr))) << " "
                      << ref(buffer->getTexCoords(1, static_cast<float*>(nullptr))) << "]";
                break;
            }
            default:
                break;
        }
    }

    // Filled by dumpSceneFile before the writer is made, and only read here.
    std::map<m3g::Object3D const*, int> const& m_indices;
    std::ostream& m_out;
};

}  // namespace

// Returns false with a message in error when the file cannot be read or parsed; out is untouched
// in both cases.
bool dumpSceneFile(std::string const& path, std::ostream& out, std::string& error) {
    // The holders beside name and stream keep them for the whole function, so the early returns
    // need no release of their own.
    midp::String* name = midp::String::fromUTF8(path);
    midp::ReferenceCountedHardReference holdName(name);
    auto* stream = new midp::FileInputStreamIPhone(name);
    midp::ReferenceCountedPointer<midp::InputStream> holdStream(stream);
    if (!stream->loadSuccessful()) {
        error = "cannot read " + path;
        return false;
    }
    m3g::LoaderState state;
    // Fills three lists in state that are read by the same index below: objects, types and roots.
    if (!m3g::Loader::read(stream, state)) {
        error = path + ": not a scene file, or one that breaks the format";
        return false;
    }
    std::map<m3g::Object3D const*, int> indices;
    // Counting starts at 1 because M3G reserves index 0 for the null reference.
    for (int i = 1; i < state.objects.size(); ++i) {
        // Skipped entries are null and stay out of the map; ref answers a null pointer before it
        // looks there.
        if (auto* object = static_cast<m3g::Object3D*>(state.objects.elementAt(i)))
            indices[object] = i;
    }
    std::ostringstream text;
    LineWriter writer(indices, text);
    std::string roots;
    for (int i = 1; i < state.objects.size(); ++i) {
        auto* object = static_cast<m3g::Object3D*>(state.objects.elementAt(i));
        text << "#" << i << " ";
        // A skipped entry keeps its number and gets a line, so the numbering still matches the
        // file: a header at index 1 reads "#1 skipped type 0 (header)". The continue also keeps it
        // out of the roots.
        if (!object) {
            int const type = state.types[static_cast<size_t>(i)];
            text << "skipped type " << type << " (" << skippedTypeName(type) << ")\n";
            continue;
        }
        writer.write(object);
        text << "\n";
        // Collected on the side because the roots line comes last; roots 4 and 9 give "#4 #9".
        if (state.roots[static_cast<size_t>(i)])
            roots += (roots.empty() ? "#" : " #") + std::to_string(i);
    }
    text << "roots: " << (roots.empty() ? "none" : roots) << "\n";
    out << text.str();
    return true;
}

}  // namespace content
