// The root of every scene-graph class: class identity, user id, attached animation tracks,
// and the reference protocols (enumerate, search by user id, animate, duplicate) that each
// subclass extends.
#pragma once

#include "microedition/JArray.h"
#include "microedition/JString.h"
#include "util/VectorSE.h"

namespace m3g {

class AnimationController;
class AnimationTrack;
class Group;
class Image2D;
class Mesh;
class Node;
class Object3DFinder;
class SkinnedMesh;

// Class identity numbers; the scene file uses the same numbers for its object types.
namespace ClassID {
constexpr int EMISSION_MODE = 0;
constexpr int ANIMATION_CONTROLLER = 1;
constexpr int ANIMATION_TRACK = 2;
constexpr int APPEARANCE = 3;
constexpr int BACKGROUND = 4;
constexpr int CAMERA = 5;
constexpr int COMPOSITING_MODE = 6;
constexpr int FOG = 7;
constexpr int POLYGON_MODE = 8;
constexpr int GROUP = 9;
constexpr int IMAGE_2D = 10;
constexpr int TRIANGLE_STRIP_ARRAY = 11;
constexpr int LIGHT = 12;
constexpr int MATERIAL = 13;
constexpr int MESH = 14;
constexpr int MORPHING_MESH = 15;
constexpr int SKINNED_MESH = 16;
constexpr int TEXTURE_2D = 17;
constexpr int SPRITE = 18;
constexpr int KEYFRAME_SEQUENCE = 19;
constexpr int VERTEX_ARRAY = 20;
constexpr int VERTEX_BUFFER = 21;
constexpr int WORLD = 22;
constexpr int INDEX_BUFFER = 27;
constexpr int EMITTER = 127;
}  // namespace ClassID

class Object3D : public midp::Object {
public:
    Object3D() = default;
    Object3D(Object3D const&) = delete;
    Object3D& operator=(Object3D const&) = delete;
    ~Object3D() override;

    midp::Class* getClass() const override;

    // Hooks that receive one weighted track sample per pass; the base ignores them.
    virtual void updateAnimationProperty(int property, midp::array<float> const& value);
    virtual void updateAnimationProperty(int property, midp::array<int> const& value);
    // Applies what the hooks gathered in this pass.
    virtual void postAnimate(int time);
    // Copies this object's state into a fresh object of the same family; each class calls
    // its base first. The base copies the user id and shares the tracks.
    virtual void duplicateTo(Object3D* target);
    // Offers each referenced object to the finder in this class's search order.
    virtual void findReferences(Object3DFinder& finder) const;
    // Animates what this object owns before its own tracks run.
    virtual void animateReferences(int time) const;
    // The number of directly referenced objects; writes them from index 0 as far as the
    // array reaches. An empty array asks only for the count.
    virtual int getReferences(midp::array<Object3D*>& references) const;
    virtual int getM3GUniqueClassID() const = 0;

    int getUserID() const { return m_userID; }
    void setUserID(int userID) { m_userID = userID; }

    // Attaches the track (held); the same track may be attached more than once.
    void addAnimationTrack(AnimationTrack* track);
    // Detaches the first occurrence of the track.
    void removeAnimationTrack(AnimationTrack* track);
    int getAnimationTrackCount() const { return m_animationTrackCount; }
    // Null for an index outside 0 .. count - 1.
    AnimationTrack* getAnimationTrack(int index) const;

    // Evaluates the animation of this object and of everything it references at the world
    // time in milliseconds. Always 0.
    int animate(int time);
    // This object or the first referenced object, depth first, whose user id matches.
    Object3D* find(int userID);
    // A new object (count 0) as the class's duplicateTo defines it; null for a class that
    // cannot make instances.
    Object3D* duplicate();

protected:
    // Writes one reference at index when the array reaches that far.
    static void putReference(midp::array<Object3D*>& references, int index, Object3D* object) {
        if (index >= 0 && index < references.length)
            references[index] = object;
    }

private:
    util::VectorSE<midp::Object>* m_animationTracks = nullptr;
    int m_animationTrackCount = 0;
    int m_userID = 0;
};

// A depth-first search for a user id across the reference protocol; the first hit wins.
class Object3DFinder {
public:
    explicit Object3DFinder(int userID) : m_userID(userID) {}

    Object3D* getFound() const { return m_found; }
    // Searches the object and its references unless something was already found.
    void find(Object3D* object);

private:
    int m_userID;
    Object3D* m_found = nullptr;
};

MIDP_CLASS_COMPANION(Object3DClass, "javax.microedition.m3g.Object3D");

// Which class ids a type-tested downcast to T accepts. Each target class has one
// specialisation; the class itself need not be complete here.
template <typename T>
struct M3GCastIDs;

template <>
struct M3GCastIDs<Node> {
    static bool accepts(int id) {
        return id == ClassID::CAMERA || id == ClassID::GROUP || id == ClassID::LIGHT ||
               id == ClassID::MESH || id == ClassID::SKINNED_MESH || id == ClassID::SPRITE ||
               id == ClassID::WORLD;
    }
};
template <>
struct M3GCastIDs<Group> {
    static bool accepts(int id) { return id == ClassID::GROUP || id == ClassID::WORLD; }
};
template <>
struct M3GCastIDs<Mesh> {
    static bool accepts(int id) { return id == ClassID::MESH || id == ClassID::SKINNED_MESH; }
};
template <>
struct M3GCastIDs<SkinnedMesh> {
    static bool accepts(int id) { return id == ClassID::SKINNED_MESH; }
};
template <>
struct M3GCastIDs<Image2D> {
    static bool accepts(int id) { return id == ClassID::IMAGE_2D; }
};
template <>
struct M3GCastIDs<AnimationController> {
    static bool accepts(int id) { return id == ClassID::ANIMATION_CONTROLLER; }
};

// The object as a T when its class id is in T's set, else null (null for null, too).
template <typename T>
T* m3g_cast(Object3D* object) {
    if (!object || !M3GCastIDs<T>::accepts(object->getM3GUniqueClassID()))
        return nullptr;
    return static_cast<T*>(object);
}

template <typename T>
T const* m3g_cast(Object3D const* object) {
    if (!object || !M3GCastIDs<T>::accepts(object->getM3GUniqueClassID()))
        return nullptr;
    return static_cast<T const*>(object);
}

}  // namespace m3g
