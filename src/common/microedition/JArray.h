// midp::array: a fixed-length array that knows its length. Copies share one storage
// block (midp::array_data); the block lives until the last array attached to it lets go.
// Indexing is unchecked: callers test `length` first.
#pragma once

#include "microedition/Object.h"

#include <cstddef>

namespace midp {

// The shared storage block of one or more arrays.
class array_data : public ReferenceCounted {
public:
    array_data(void* data, int elementSize, int length, bool owned)
        : data(data), elementSize(elementSize), length(length), owned(owned) {}

    void* data;
    int elementSize;
    int length;
    // True when an array constructor allocated the elements; false for caller memory,
    // which is never freed here.
    bool owned;
};

class ArrayClass : public Class {
public:
    String* getName() const override;
    Object* newInstance() const override;
};

class array_base : public Object {
public:
    array_base() = default;
    array_base(int length, array_data* block);
    array_base(array_base const& other);
    array_base& operator=(array_base const& other);
    ~array_base() override;

    Class* getClass() const override;

    // Releases this array's hold on its block; the array becomes empty.
    virtual void discard();

    void* data() const { return m_data ? m_data->data : nullptr; }

    int length = 0;

protected:
    // Attaches a new block: counts it first, then discards the old one.
    void setLengthAndData(int newLength, array_data* block);
    // Drops the hold; returns the element buffer when this was the last hold on an owned
    // block (the typed discard then destroys the elements), else null.
    void* releaseBlock();

    array_data* m_data = nullptr;
};

template <typename T>
class array : public array_base {
public:
    array() = default;

    // n < 1 gives an empty array; otherwise n value-initialised elements.
    explicit array(int n) {
        if (n < 1) return;
        T* elements = new T[static_cast<size_t>(n)]();
        setLengthAndData(n, new array_data(elements, static_cast<int>(sizeof(T)), n, true));
    }

    // Wraps caller memory without taking it over; null or n < 1 gives an empty array.
    array(T* elements, int n) {
        if (n < 1 || !elements) return;
        setLengthAndData(n, new array_data(elements, static_cast<int>(sizeof(T)), n, false));
    }

    array(array const& other) : array_base(other) {}
    array& operator=(array const& other) {
        setLengthAndData(other.length, other.m_data);
        return *this;
    }

    ~array() override { discard(); }

    void discard() override { delete[] static_cast<T*>(releaseBlock()); }

    T& operator[](int i) { return static_cast<T*>(m_data->data)[i]; }
    T const& operator[](int i) const { return static_cast<T const*>(m_data->data)[i]; }

    bool operator==(T const* elements) const { return data() == elements; }
    bool operator!=(T const* elements) const { return data() != elements; }

    T* begin() const { return static_cast<T*>(data()); }
    T* end() const { return begin() + length; }
};

// An array of rows integer arrays, each with its own zero-filled block of cols elements.
template <typename T>
array<array<T>> array2D(int rows, int cols) {
    array<array<T>> result(rows);
    for (int r = 0; r < result.length; ++r) result[r] = array<T>(cols);
    return result;
}

}  // namespace midp
