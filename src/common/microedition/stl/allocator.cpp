/*
 * Allocates raw byte arrays, throwing on failure, and frees them, accepting null.
 */
#include "microedition/stl/allocator.h"

void* __raw_alloc(unsigned int size) {
    return new unsigned char[size];
}

void __raw_dealloc(void* memory) {
    delete[] static_cast<unsigned char*>(memory);
}
