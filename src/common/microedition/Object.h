// The root of the MIDP-style class model: every engine object has a class descriptor
// (midp::Class) that names it by a dotted class-library name such as "java.lang.String".
#pragma once

#include "microedition/ReferenceCounted.h"

namespace midp {

class Class;
class InputStream;
class String;

class Object : public ReferenceCounted {
public:
    // A fresh descriptor on every call (count 0): the caller owns it.
    virtual Class* getClass() const = 0;
    // Identity unless a class overrides it.
    virtual bool equals(Object const* other) const;
    // The object's address taken as a 32-bit integer unless a class overrides it.
    virtual int hashCode() const;
};

class Class : public Object {
public:
    Class* getClass() const override { return const_cast<Class*>(this); }
    // A fresh string (count 0) holding the dotted name.
    virtual String* getName() const = 0;
    // A new default instance (count 0), or null for classes that cannot make one.
    virtual Object* newInstance() const = 0;

    // Opens a named resource for reading (count 0): the documents-folder file of that name
    // when it exists, else the bundle's "res" file; null when neither opens.
    static InputStream* getResourceAsStream(String* name);
};

}  // namespace midp

// Declares a descriptor companion whose newInstance gives null. The name's string is built
// where the macro is expanded, so midp::String must be complete there.
#define MIDP_CLASS_COMPANION(Companion, dottedName)                                        \
    class Companion : public ::midp::Class {                                               \
    public:                                                                                \
        ::midp::String* getName() const override { return new ::midp::String(dottedName); } \
        ::midp::Object* newInstance() const override { return nullptr; }                   \
    }

// Declares a descriptor companion whose newInstance gives a default-constructed Type.
#define MIDP_CLASS_COMPANION_NEW(Companion, dottedName, Type)                              \
    class Companion : public ::midp::Class {                                               \
    public:                                                                                \
        ::midp::String* getName() const override { return new ::midp::String(dottedName); } \
        ::midp::Object* newInstance() const override { return new Type(); }                \
    }
