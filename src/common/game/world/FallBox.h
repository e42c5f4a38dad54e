// The level's fall and pain boxes: volumes in which the player's run fails, and volumes that
// hurt the player while it stays inside. Each is a box read from the level map file; the map
// asks them for the player on every physics step.
#pragma once

#include "microedition/ReferenceCounted.h"

class CollShape;
class GameObject;
class MathVector;

namespace midp {
class DataInputStream;
}

class FallBox : public midp::ReferenceCounted {
public:
    // The size of one record in the file: two corners of three floats.
    static constexpr int RECORD_BYTES = 24;

    // Reads the two corners; the box takes their componentwise extremes.
    explicit FallBox(midp::DataInputStream& in);
    ~FallBox() override;
    FallBox(FallBox const&) = delete;
    FallBox& operator=(FallBox const&) = delete;

    // The point strictly inside the box.
    bool contains(MathVector const& p) const;
    CollShape* getShape() const { return m_shape; }

private:
    CollShape* m_shape;
};

class PainBox : public midp::ReferenceCounted {
public:
    static constexpr int RECORD_BYTES = 24;

    explicit PainBox(midp::DataInputStream& in);
    ~PainBox() override;
    PainBox(PainBox const&) = delete;
    PainBox& operator=(PainBox const&) = delete;

    // Whether the object's collision shape, where it stands, overlaps the box; an object
    // without a shape never does.
    bool intersects(GameObject const& o) const;
    CollShape* getShape() const { return m_shape; }

private:
    CollShape* m_shape;
};
