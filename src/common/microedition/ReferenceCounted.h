// The one ownership rule of the engine: an intrusive count that starts at 0, raised and
// lowered by INCREF/DECREF, with small holders that do the counting for the caller.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

namespace midp {

class ReferenceCounted {
public:
    ReferenceCounted() = default;
    // A copy is a new object: it starts unheld whatever the source's count.
    ReferenceCounted(ReferenceCounted const&) : m__refCount(0) {}
    ReferenceCounted& operator=(ReferenceCounted const&) { return *this; }
    virtual ~ReferenceCounted();

    // True exactly when this release found the count at 1 (it was the last hold).
    virtual bool _decRef();
    virtual void _incRef();

    int32_t getRefCount() const { return m__refCount.load(std::memory_order_acquire); }

private:
    std::atomic<int32_t> m__refCount{0};
};

inline void INCREF(ReferenceCounted const* object) {
    if (object) const_cast<ReferenceCounted*>(object)->_incRef();
}

// Releases one hold; deletes the object when that was the last one and returns true.
inline bool DECREF(ReferenceCounted const* object) {
    if (!object) return false;
    auto* mutableObject = const_cast<ReferenceCounted*>(object);
    if (mutableObject->_decRef()) {
        delete mutableObject;
        return true;
    }
    return false;
}

// Releases one hold without ever deleting: used to hand back an object at count 0.
inline void DECREF_NO_DELETE(ReferenceCounted const* object) {
    if (object) const_cast<ReferenceCounted*>(object)->_decRef();
}

// The owning smart pointer used for members and locals.
template <typename T>
class ReferenceCountedPointer {
public:
    ReferenceCountedPointer() = default;
    ReferenceCountedPointer(T* object) : m__obj(object) { INCREF(m__obj); }
    template <typename U>
    ReferenceCountedPointer(U* object) : m__obj(object) {
        INCREF(m__obj);
    }
    ReferenceCountedPointer(ReferenceCountedPointer const& other) : m__obj(other.m__obj) {
        INCREF(m__obj);
    }
    template <typename U>
    ReferenceCountedPointer(ReferenceCountedPointer<U> const& other) : m__obj(other.get()) {
        INCREF(m__obj);
    }
    ~ReferenceCountedPointer() { DECREF(m__obj); }

    ReferenceCountedPointer& operator=(ReferenceCountedPointer const& other) {
        return assign(other.m__obj);
    }
    template <typename U>
    ReferenceCountedPointer& operator=(ReferenceCountedPointer<U> const& other) {
        return assign(other.get());
    }
    ReferenceCountedPointer& operator=(T* object) { return assign(object); }
    template <typename U>
    ReferenceCountedPointer& operator=(U* object) {
        return assign(static_cast<T*>(object));
    }

    T* operator->() const { return m__obj; }
    T& operator*() const { return *m__obj; }
    operator T*() const { return m__obj; }
    T* get() const { return m__obj; }
    bool operator==(T const* object) const { return m__obj == object; }
    bool operator!=(T const* object) const { return m__obj != object; }

private:
    ReferenceCountedPointer& assign(T* object) {
        if (object == m__obj) return *this;
        INCREF(object);
        T* old = m__obj;
        m__obj = object;
        DECREF(old);
        return *this;
    }

    T* m__obj = nullptr;
};

// The same counting with copy-and-swap assignment; used for the online-request objects.
template <typename T>
class SafeReferenceCountedPointer {
public:
    SafeReferenceCountedPointer(T* object = nullptr) : m_obj(object) { INCREF(m_obj); }
    SafeReferenceCountedPointer(SafeReferenceCountedPointer const& other) : m_obj(other.m_obj) {
        INCREF(m_obj);
    }
    ~SafeReferenceCountedPointer() { DECREF(m_obj); }

    void swap(SafeReferenceCountedPointer& other) { std::swap(m_obj, other.m_obj); }
    SafeReferenceCountedPointer& operator=(SafeReferenceCountedPointer const& other) {
        SafeReferenceCountedPointer copy(other);
        swap(copy);
        return *this;
    }

    T* operator->() { return m_obj; }
    T const* operator->() const { return m_obj; }
    bool operator==(T const* object) const { return m_obj == object; }
    bool operator!=(T const* object) const { return m_obj != object; }
    T* unsafeGetWrappedPointer() const { return m_obj; }

private:
    T* m_obj;
};

// Holds an argument for the duration of a call: a fresh object (count 0) passed in is
// deleted when the call ends, a held one returns to its previous count.
class ReferenceCountedHardReference {
public:
    explicit ReferenceCountedHardReference(ReferenceCounted* object) : m_obj(object) {
        INCREF(m_obj);
    }
    ~ReferenceCountedHardReference() { DECREF(m_obj); }
    ReferenceCountedHardReference(ReferenceCountedHardReference const&) = delete;
    ReferenceCountedHardReference& operator=(ReferenceCountedHardReference const&) = delete;

private:
    ReferenceCounted* m_obj;
};

// Holds a const object across a call without ever destroying it.
class ReferenceCountedSoftReference {
public:
    explicit ReferenceCountedSoftReference(ReferenceCounted const* object) : m_obj(object) {
        INCREF(m_obj);
    }
    ~ReferenceCountedSoftReference() { DECREF_NO_DELETE(m_obj); }
    ReferenceCountedSoftReference(ReferenceCountedSoftReference const&) = delete;
    ReferenceCountedSoftReference& operator=(ReferenceCountedSoftReference const&) = delete;

private:
    ReferenceCounted const* m_obj;
};

}  // namespace midp
