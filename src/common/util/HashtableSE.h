// util::HashtableSE: an open-addressing hash table from counted keys to counted values,
// keys compared by hashCode and equals. Entries are never removed one by one.
#pragma once

#include "microedition/JArray.h"
#include "microedition/JString.h"
#include "util/VectorSE.h"

namespace util {

template <typename K, typename V>
class HashtableSE : public midp::Object {
public:
    MIDP_CLASS_COMPANION(HashtableClass, "java.util.Hashtable");

    explicit HashtableSE(int initialCapacity = 11)
        : m_keys(initialCapacity, 10), m_values(initialCapacity, 10) {
        ensureCapacity(initialCapacity);
    }
    HashtableSE(HashtableSE const&) = delete;
    HashtableSE& operator=(HashtableSE const&) = delete;

    ~HashtableSE() override {
        m_keys.removeAllElements();
        m_values.removeAllElements();
    }

    midp::Class* getClass() const override { return new HashtableClass(); }

    int size() const { return m_keys.size(); }
    int capacity() const { return m_indexTable.length; }

    V* get(K* key) const {
        midp::ReferenceCountedHardReference hold(key);
        int const slot = linearProbeForKey(key);
        return slot < 0 ? nullptr : m_values.elementAt(m_indexTable[slot]);
    }

    bool containsKey(K* key) const {
        midp::ReferenceCountedHardReference hold(key);
        return linearProbeForKey(key) >= 0;
    }

    V* put(K* key, V* value) {
        // A null key has no hash and no slot: nothing is stored (its slot index would be -1).
        if (!key)
            return nullptr;
        // Held for the call, so a fresh key that matches an existing entry is not leaked.
        midp::ReferenceCountedHardReference holdKey(key);
        int const slot = linearProbeForKey(key);
        if (slot >= 0) {
            m_values.setElementAt(value, m_indexTable[slot]);
            return value;
        }
        // A table of capacity 0 counts as full, so the first put makes room.
        if (capacity() == 0 || size() * 100 / capacity() > 74) {
            ensureCapacity(capacity() * 2 + 1);
        }
        int const freeSlot = linearProbeForKeyOrEmptyOrRemoved(key);
        m_indexTable[freeSlot] = size();
        m_keys.addElement(key);
        m_values.addElement(value);
        return value;
    }

    // Keys and values in insertion order, for walking every entry.
    K* keyAt(int entry) const { return m_keys.elementAt(entry); }
    V* valueAt(int entry) const { return m_values.elementAt(entry); }

    void ensureCapacity(int newCapacity) {
        if (capacity() >= newCapacity) return;
        m_indexTable = midp::array<int>(newCapacity);
        rehash();
    }

private:
    int getStartPosition(int hash) const { return (hash & 0x7fffffff) % capacity(); }
    int getEndPosition(int start) const { return start == 0 ? capacity() - 1 : start - 1; }

    bool isKeyAt(K const* key, int hash, int entry) const {
        K const* stored = m_keys.elementAt(entry);
        return stored->hashCode() == hash && (stored == key || key->equals(stored));
    }

    // The slot whose entry holds the key, or -1.
    int linearProbeForKey(K const* key) const { return probe(key, false); }
    // The first free slot or the slot whose entry holds the key.
    int linearProbeForKeyOrEmptyOrRemoved(K const* key) const { return probe(key, true); }

    int probe(K const* key, bool acceptFree) const {
        int const cap = capacity();
        if (cap == 0 || !key) return -1;
        int const hash = key->hashCode();
        int const start = getStartPosition(hash);
        int const end = getEndPosition(start);
        for (int i = start;; i = (i + 1 == cap) ? 0 : i + 1) {
            int const entry = m_indexTable[i];
            if (entry < 0) {
                if (acceptFree) return i;
                return -1;
            }
            if (isKeyAt(key, hash, entry)) return i;
            if (i == end) return -1;
        }
    }

    void rehash() {
        for (int i = 0; i < capacity(); ++i) m_indexTable[i] = -1;  // clearHashMap
        for (int entry = 0; entry < size(); ++entry) {
            m_indexTable[linearProbeForKeyOrEmptyOrRemoved(m_keys.elementAt(entry))] = entry;
        }
    }

    VectorSE<K> m_keys;
    VectorSE<V> m_values;
    midp::array<int> m_indexTable;
};

}  // namespace util
