/*
 * Reads boxes from a stream and tests a point or an object's shape against them, each box owning
 * one counted shape from construction to destruction.
 */
#include "game/world/FallBox.h"

#include "game/world/CollShape.h"
#include "game/world/GameObject.h"
#include "microedition/DataInputStream.h"

namespace {

CollShape* readBox(midp::DataInputStream& in) {
    MathVector a;
    MathVector b;
    a.set(&in);
    b.set(&in);
    CollShape* shape = new CollOrthoHexahedron(a.x, a.y, a.z, b.x, b.y, b.z);
    // This is the box's own reference; the destructors of FallBox and PainBox give it back.
    midp::INCREF(shape);
    return shape;
}

}  // namespace

FallBox::FallBox(midp::DataInputStream& in) : m_shape(readBox(in)) {}

FallBox::~FallBox() {
    midp::DECREF(m_shape);
}

bool FallBox::contains(MathVector const& p) const {
    return m_shape->pointIntersects(p);
}

PainBox::PainBox(midp::DataInputStream& in) : m_shape(readBox(in)) {}

PainBox::~PainBox() {
    midp::DECREF(m_shape);
}

bool PainBox::intersects(GameObject const& o) const {
    CollShape const* shape = o.getShape();
    return shape && CollShape::testIntersection(m_shape, shape);
}
