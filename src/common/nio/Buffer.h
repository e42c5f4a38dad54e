// The buffer model of the renderers' vertex arrays: capacity, limit, position and mark.
// Nothing here checks indices against the limit: writers size the buffer first.
#pragma once

#include "microedition/Object.h"

namespace nio {

class Buffer : public midp::Object {
public:
    explicit Buffer(int capacity) : m_capacity(capacity) {}

    midp::Class* getClass() const override { return nullptr; }

    int capacity() const { return m_capacity; }
    int limit() const { return m_limit; }
    void limit(int newLimit) { m_limit = newLimit; }
    int position() const { return m_position; }
    void position(int newPosition) { m_position = newPosition; }
    int remaining() const { return m_limit - m_position; }
    void clearMark() { m_mark = -1; }
    void rewind() {
        m_position = 0;
        clearMark();
    }
    void requireValidIndex(int /*index*/) const {}

protected:
    int m_capacity;
    int m_limit = 0;
    int m_position = 0;
    int m_mark = -1;
};

}  // namespace nio
