// util::VectorSE: the growable vector of counted object pointers. Every stored non-null
// pointer holds one count on its object. Indexing is unchecked: callers test size() first.
#pragma once

#include "microedition/JArray.h"
#include "microedition/JString.h"

#include <algorithm>

namespace util {

// Slots from the element count up to the capacity are kept null. Storing releases whatever the
// slot held before, so a slot with a stale or unset pointer there would release an object the
// vector does not own.
template <typename T>
class VectorSE : public midp::Object {
public:
    MIDP_CLASS_COMPANION(VectorClass, "java.util.Vector");

    VectorSE() : VectorSE(10, 10) {}
    explicit VectorSE(int initialCapacity) : VectorSE(initialCapacity, 10) {}
    VectorSE(int initialCapacity, int capacityIncrement)
        : m_capacityIncrement(capacityIncrement) {
        ensureCapacity(initialCapacity);
    }
    VectorSE(VectorSE const&) = delete;
    VectorSE& operator=(VectorSE const&) = delete;

    ~VectorSE() override {
        // Freeing the array releases no objects, so the counts are given back first.
        removeAllElements();
        delete[] m_elementData;
    }

    midp::Class* getClass() const override { return new VectorClass(); }

    int size() const { return m_elementCount; }
    int capacity() const { return m_capacity; }
    bool isEmpty() const { return m_elementCount == 0; }

    T* elementAt(int index) const { return m_elementData[index]; }

    // The new element is counted before the old one is released, so storing the same pointer again
    // is harmless. The slot is already updated when the release may destroy the old object.
    void setElementAt(T* element, int index) {
        T* old = m_elementData[index];
        midp::INCREF(element);
        m_elementData[index] = element;
        midp::DECREF(old);
    }

    void addElement(T* element) {
        if (m_elementCount == m_capacity) {
            // An increment of 0 (or less) would never make room: grow by at least one slot.
            ensureCapacity(m_capacity + std::max(m_capacityIncrement, 1));
        }
        // The slot just taken in is null, so storing there releases nothing.
        ++m_elementCount;
        setElementAt(element, m_elementCount - 1);
    }

    // Shifts the later elements down one by one: removing index 0 from a, b, c gives b, b, c, then
    // b, c, c, and clearing the last slot leaves b, c. An element being moved is briefly counted
    // twice and so never drops to zero. The index must be below the size.
    void removeElementAt(int index) {
        for (int i = index; i + 1 < m_elementCount; ++i) {
            setElementAt(m_elementData[i + 1], i);
        }
        setElementAt(nullptr, m_elementCount - 1);
        --m_elementCount;
    }

    // Compares pointers, not contents: an equal but separate object is not found. A negative start
    // searches from 0.
    int indexOf(T const* element, int start = 0) const {
        for (int i = std::max(start, 0); i < m_elementCount; ++i) {
            if (m_elementData[i] == element) return i;
        }
        return -1;
    }

    bool contains(T const* element) const { return indexOf(element) != -1; }

    // Removes the first match only; a pointer stored twice stays in once.
    bool removeElement(T const* element) {
        int const index = indexOf(element);
        if (index == -1) return false;
        removeElementAt(index);
        return true;
    }

    // The array and its capacity stay for reuse.
    void removeAllElements() {
        for (int i = 0; i < m_elementCount; ++i) setElementAt(nullptr, i);
        m_elementCount = 0;
    }

    T* lastElement() const { return m_elementData[m_elementCount - 1]; }

    // Only grows: a smaller size changes nothing.
    void setSize(int newSize) {
        if (newSize <= m_elementCount) return;
        // Makes the room in one step, so the loop below does not grow the array again and again.
        ensureCapacity(newSize);
        while (m_elementCount < newSize) addElement(nullptr);
    }

    void ensureCapacity(int newCapacity) {
        if (m_capacity >= newCapacity) return;
        T** data = new T*[static_cast<size_t>(newCapacity)];
        // The pointers move with the counts they already hold, so nothing is counted or released
        // here.
        std::copy(m_elementData, m_elementData + m_elementCount, data);
        std::fill(data + m_elementCount, data + newCapacity, nullptr);
        delete[] m_elementData;
        m_elementData = data;
        m_capacity = newCapacity;
    }

    // Growing replaces the array, so pointers from begin and end must not be kept across an add.
    T** begin() const { return m_elementData; }
    T** end() const { return m_elementData + m_elementCount; }

    // Copies min(size, array length) pointers, without counting them.
    midp::array<T*>& toArray(midp::array<T*>& target) const {
        int const n = std::min(m_elementCount, target.length);
        for (int i = 0; i < n; ++i) target[i] = m_elementData[i];
        return target;
    }

private:
    int m_capacityIncrement;
    int m_capacity = 0;
    int m_elementCount = 0;
    T** m_elementData = nullptr;
};

}  // namespace util
