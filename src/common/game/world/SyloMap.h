// The loaded level, as far as the game objects and movers use it so far: the level's
// collision shapes sorted into an x-section index, the geometric queries the objects ask of
// them and the swept moves through them. The level loader fills the index; the level's
// objects, scenery chunks and records join this class with the loader.
#pragma once

#include "game/world/MathVector.h"
#include "microedition/JArray.h"

class CollShape;

class SyloMap {
public:
    // Every static shape of a level spans this depth.
    static constexpr float COLLISION_BOX_MIN = -9.0f;
    static constexpr float COLLISION_BOX_MAX = 1.0f;
    // The physical move stops after this many contacts in one call: a shape wedged between two
    // others would otherwise meet a contact at every step and never use up its time.
    static constexpr int MAX_PHYSICS_STEPS = 8;

    SyloMap() = default;
    ~SyloMap();
    SyloMap(SyloMap const&) = delete;
    SyloMap& operator=(SyloMap const&) = delete;

    // Takes the level's shapes (one reference on each) and its x-section index: for each of the
    // four shape attributes and N sections, the range [start, end) of shapes a query there
    // tests (4 * N entries each, indexed attribute * N + section). An index that does not fit
    // the shapes, or an empty or inverted x range, is refused: the map keeps no shapes.
    bool setCollisionShapes(midp::array<CollShape*> const& shapes, float minX, float maxX,
                            float sectionWidth, midp::array<short> const& sectionStart,
                            midp::array<short> const& sectionEnd);
    int getShapeCount() const { return m_shapes.length; }

    // The index entry of attribute a at x, clamped to the end sections.
    int getAttribSectionOffset(int a, float x) const;
    // The shapes a query of attribute a at x (or over [x0, x1], or along the line between
    // parameters t0 and t1) must test; an empty range outside the level.
    void getAttribSectionBounds(int a, float x, int& start, int& end) const;
    void getAttribSectionBounds(int a, float x0, float x1, int& start, int& end) const;
    void getAttribSectionBounds(int a, MathLine const& line, float t0, float t1, int& start,
                                int& end) const;

    // Whether the shape overlaps a level shape of attribute a.
    bool intersects(CollShape* s, int a);
    // tMin and tMax come in as the window of interest along the line and go out as the
    // interval covered by level shapes of attribute a that meet it (widened once by shapes
    // touching that interval); false, both unchanged, when none meets the window.
    bool intersects(MathLine const& line, int a, float& tMin, float& tMax);

    // One sweep of velocity * time through the solid shapes, without response; the contact's
    // axis flags (CollShape::CONTACT_AXES), or 0 when nothing was hit.
    int moveObject(MathVector& position, MathVector& velocity, float time, CollShape* shape);
    // Sweeps with bounce and slide until the time is used up, the velocity is zero, a sloped
    // contact ends the move, or MAX_PHYSICS_STEPS contacts were met; the flags of every contact.
    int moveObjectPhysics(MathVector& position, MathVector& velocity, float time, CollShape* shape,
                          CollShape** hitShape, MathVector& normal);

private:
    void releaseShapes();
    // One swept step of the shape from position through the solid shapes near its end.
    bool sweep(CollShape* shape, MathVector& position, MathVector const& move, float& t,
               CollShape** hit, MathVector& normal);

    float m_minX = 0.0f;
    float m_maxX = 0.0f;
    float m_sectionWidth = 0.0f;
    int m_sectionCount = 0;
    midp::array<short> m_sectionStart;
    midp::array<short> m_sectionEnd;
    midp::array<CollShape*> m_shapes;
};
