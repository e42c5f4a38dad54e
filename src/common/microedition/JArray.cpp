/*
 * Manages the counted hold an array has on its storage block. Attaching and letting go both pass
 * through releaseBlock.
 */
#include "microedition/JArray.h"

#include "microedition/JString.h"

namespace midp {

String* ArrayClass::getName() const { return new String("["); }
Object* ArrayClass::newInstance() const { return nullptr; }

array_base::array_base(int length, array_data* block) : length(length), m_data(block) {
    INCREF(m_data);
}

array_base::array_base(array_base const& other)
    : Object(other), length(other.length), m_data(other.m_data) {
    INCREF(m_data);
}

array_base& array_base::operator=(array_base const& other) {
    setLengthAndData(other.length, other.m_data);
    return *this;
}

array_base::~array_base() {
    // The typed destructor has already let go of the block; this only covers a bare base.
    releaseBlock();
}

Class* array_base::getClass() const { return new ArrayClass(); }

void array_base::discard() { releaseBlock(); }

void array_base::setLengthAndData(int newLength, array_data* block) {
    // Counting before discarding keeps the block alive on self-assignment: a count of 1 goes to 2
    // and back to 1, not to 0.
    INCREF(block);
    discard();
    length = newLength;
    m_data = block;
}

void* array_base::releaseBlock() {
    array_data* block = m_data;
    if (!block) {
        length = 0;
        return nullptr;
    }
    // Both fields are read before DECREF, which may delete the block that holds them.
    void* const elements = block->data;
    bool const owned = block->owned;
    length = 0;
    m_data = nullptr;
    return (DECREF(block) && owned) ? elements : nullptr;
}

}  // namespace midp
