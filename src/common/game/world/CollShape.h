// The collision shapes of the game world (boxes, the two ramps, the runners' octahedron) and
// the swept move that carries one shape through a range of others, reporting the time of
// impact, the obstacle hit and the contact normal. Shapes are axis-aligned in their bounding
// box; their slanted axes lie in the x-y plane. Frame thread only: the scratch axis lists are
// shared statics, so the tests and the move are not reentrant.
#pragma once

#include "game/world/MathOrthoBox.h"
#include "microedition/JArray.h"
#include "microedition/ReferenceCounted.h"

class SeperatedAxis;
class SeperatedAxesList;

class CollShape : public midp::ReferenceCounted {
public:
    enum ShapeType {
        ORTHO_HEXAHEDRON = 0,
        ORTHO_RAMP_NEG_X = 1,
        ORTHO_RAMP_POS_X = 2,
        OCTAHEDRON = 3,
    };

    // Contact flags of a contact normal, as the movers read them.
    enum ContactFlags {
        CONTACT_POS_X = 0x1,
        CONTACT_NEG_X = 0x2,
        CONTACT_POS_Y = 0x4,  // standing on something
        CONTACT_NEG_Y = 0x8,  // head against something
        CONTACT_POS_Z = 0x10,
        CONTACT_NEG_Z = 0x20,
        CONTACT_FLOOR_SLOPE_POS_X = 0x40,  // a slope falling towards +x
        CONTACT_FLOOR_SLOPE_NEG_X = 0x80,  // a slope falling towards -x
        CONTACT_ROOF_SLOPE_POS_X = 0x100,
        CONTACT_ROOF_SLOPE_NEG_X = 0x200,
        CONTACT_AXES = 0x3f,
        CONTACT_SLOPES = 0x3c0,
    };

    CollShape(ShapeType type, float x1, float y1, float z1, float x2, float y2, float z2);

    MathOrthoBox const& getLocalBounds() const { return m_localBounds; }
    MathOrthoBox const& getBounds() const { return m_bounds; }
    // Places the shape: its world bounds become the local bounds moved by p.
    void setPosition(MathVector const& p);
    float getBounce() const { return m_bounce; }
    void setBounce(float bounce) { m_bounce = bounce; }
    float getInverseResistance() const { return m_inverseResistance; }
    int getMaterial() const { return m_material; }
    void setMaterial(int material) { m_material = material; }
    ShapeType getShapeType() const { return m_shapeType; }
    bool isRamp() const {
        return m_shapeType == ORTHO_RAMP_NEG_X || m_shapeType == ORTHO_RAMP_POS_X;
    }

    // The shape's range on the axis, into the slot.
    void setRangeOnAxis(SeperatedAxis* axis, int slot) const;
    // Appends the shape's own slanted axes with its range in the slot.
    virtual void addNonOrthogonalAxesTo(SeperatedAxesList* list, int slot) const = 0;
    // The shape's range on a slanted axis of another shape, into the slot.
    virtual void setNonOrthogonalRangeOnAxis(SeperatedAxis* axis, int slot) const = 0;
    // The line's parameter interval inside the shape; pointers may be null.
    virtual bool intersects(MathLine const& line, float* tEnter, float* tExit) const = 0;
    // p strictly inside the bounds and within the range of every own slanted axis.
    bool intersects(MathVector const& p) const;
    bool pointIntersects(MathVector const& p) const { return intersects(p); }

    // Scratch list i (0 to 2), emptied on every call and kept for the program's life.
    static SeperatedAxesList* getSepAxisList(int i);

    // Sweeps the shape, already placed at the end of the move, from position along move through
    // shapes[first, end). With a contact: position goes to the time of impact, flush against the
    // obstacle (or the surface it forms with its neighbours), t, *hit and normal (facing
    // against the move) are written, and the result is true. Without one the position takes the
    // whole move and t, *hit and normal keep their values.
    static bool moveShape(CollShape* shape, MathVector& position, MathVector const& move,
                          midp::array<CollShape*>& shapes, int first, int end, float& t,
                          CollShape** hit, MathVector& normal);
    // Whether the two shapes overlap at their current positions; touching is not overlapping.
    static bool testIntersection(CollShape const* a, CollShape const* b);
    // The contact flags (ContactFlags) of a contact normal.
    static int getContactFlags(MathVector const& normal);

protected:
    MathOrthoBox m_localBounds;
    MathOrthoBox m_bounds;
    float m_bounce = 1.0f;
    float m_inverseResistance = 1.0f;
    int m_material = -1;
    ShapeType m_shapeType;
};

// A solid box.
class CollOrthoHexahedron : public CollShape {
public:
    CollOrthoHexahedron(float x1, float y1, float z1, float x2, float y2, float z2)
        : CollShape(ORTHO_HEXAHEDRON, x1, y1, z1, x2, y2, z2) {}

    void addNonOrthogonalAxesTo(SeperatedAxesList* list, int slot) const override;
    void setNonOrthogonalRangeOnAxis(SeperatedAxis* axis, int slot) const override;
    bool intersects(MathLine const& line, float* tEnter, float* tExit) const override;
    using CollShape::intersects;
};

// A wedge whose slope rises towards -x from the bottom edge at max x to the top edge at min x.
// Its slope axis is solid only 0.05 deep, and it answers vertical line queries only.
class CollOrthoRampNegX : public CollShape {
public:
    CollOrthoRampNegX(float x1, float y1, float z1, float x2, float y2, float z2)
        : CollShape(ORTHO_RAMP_NEG_X, x1, y1, z1, x2, y2, z2) {}

    void addNonOrthogonalAxesTo(SeperatedAxesList* list, int slot) const override;
    void setNonOrthogonalRangeOnAxis(SeperatedAxis* axis, int slot) const override;
    bool intersects(MathLine const& line, float* tEnter, float* tExit) const override;
    using CollShape::intersects;
};

// A wedge whose slope rises towards +x from the bottom edge at min x to the top edge at max x.
class CollOrthoRampPosX : public CollShape {
public:
    CollOrthoRampPosX(float x1, float y1, float z1, float x2, float y2, float z2)
        : CollShape(ORTHO_RAMP_POS_X, x1, y1, z1, x2, y2, z2) {}

    void addNonOrthogonalAxesTo(SeperatedAxesList* list, int slot) const override;
    void setNonOrthogonalRangeOnAxis(SeperatedAxis* axis, int slot) const override;
    bool intersects(MathLine const& line, float* tEnter, float* tExit) const override;
    using CollShape::intersects;
};

// The runners' body: on its own axes the box with its two lower edges bevelled by planes through
// the bottom centre; on other shapes' slanted axes a diamond. Line queries never hit it.
class CollOctahedron : public CollShape {
public:
    CollOctahedron(float x1, float y1, float z1, float x2, float y2, float z2)
        : CollShape(OCTAHEDRON, x1, y1, z1, x2, y2, z2) {}

    void addNonOrthogonalAxesTo(SeperatedAxesList* list, int slot) const override;
    void setNonOrthogonalRangeOnAxis(SeperatedAxis* axis, int slot) const override;
    bool intersects(MathLine const& line, float* tEnter, float* tExit) const override;
    using CollShape::intersects;
};
