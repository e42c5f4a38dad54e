// The engine's own small containers: a growable array and an open-addressing hash table keyed
// by the key's own value, on one raw allocator. The shader program cache keeps its bindings in
// them; they hold plain values (numbers, pointers, pairs of them) only.
#pragma once

#include <cstring>
#include <type_traits>
#include <utility>

// Raw storage for the containers below: plain array new and delete of bytes.
void* __raw_alloc(unsigned int size);
void __raw_dealloc(void* memory);

template <typename T>
struct allocator {
    static_assert(std::is_trivially_copyable_v<T>, "the engine's containers hold plain values");
    static T* allocate(unsigned int count) {
        return static_cast<T*>(__raw_alloc(count * static_cast<unsigned int>(sizeof(T))));
    }
    static void deallocate(T* memory) { __raw_dealloc(memory); }
};

template <typename T>
class vector {
public:
    vector() = default;
    ~vector() { allocator<T>::deallocate(m_data); }
    vector(vector const&) = delete;
    vector& operator=(vector const&) = delete;

    unsigned int size() const { return m_size; }
    unsigned int capacity() const { return m_capacity; }
    T& operator[](unsigned int index) { return m_data[index]; }
    T const& operator[](unsigned int index) const { return m_data[index]; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_size; }
    T const* begin() const { return m_data; }
    T const* end() const { return m_data + m_size; }

    // A full vector grows by a quarter plus nine elements.
    void push_back(T const& value) {
        if (m_size == m_capacity)
            reserve(m_capacity + m_capacity / 4 + 9);
        m_data[m_size++] = value;
    }
    // Storage for exactly `count` elements (never less than the size); new elements get
    // the value.
    void resize(unsigned int count, T const& value) {
        reserve(count);
        for (unsigned int i = m_size; i < count; ++i)
            m_data[i] = value;
        m_size = count;
    }
    void clear() { m_size = 0; }

private:
    void reserve(unsigned int count) {
        if (count <= m_size && m_data)
            return;
        T* grown = allocator<T>::allocate(count);
        for (unsigned int i = 0; i < m_size; ++i)
            grown[i] = m_data[i];
        allocator<T>::deallocate(m_data);
        m_data = grown;
        m_capacity = count;
    }

    T* m_data = nullptr;
    unsigned int m_size = 0;
    unsigned int m_capacity = 0;
};

// Keys map to slots by key mod slot count with linear probing; the slot vector keeps at
// least twice as many slots as entries, so a probe always ends at an empty slot.
template <typename K, typename V>
class hash_table {
public:
    struct pair {
        K first;
        V second;
    };

    hash_table() = default;
    hash_table(hash_table const&) = delete;
    hash_table& operator=(hash_table const&) = delete;

    unsigned int size() const { return m_pairs.size(); }
    unsigned int slotCount() const { return m_slots.size(); }
    pair* begin() { return m_pairs.begin(); }
    pair* end() { return m_pairs.end(); }
    void clear() {
        m_pairs.clear();
        m_slots.clear();
    }

    // The value under the key; a new entry with a default value when there is none.
    V& operator[](K const& key) {
        if (m_slots.size() < 2 * m_pairs.size() + 1)
            rebuild(4 * m_pairs.size() + 1);
        unsigned int slot = static_cast<unsigned int>(key) % m_slots.size();
        while (m_slots[slot] != -1) {
            pair& found = m_pairs[static_cast<unsigned int>(m_slots[slot])];
            if (found.first == key)
                return found.second;
            slot = (slot + 1) % m_slots.size();
        }
        m_slots[slot] = static_cast<int>(m_pairs.size());
        m_pairs.push_back(pair{key, V()});
        return m_pairs[m_pairs.size() - 1].second;
    }

private:
    void rebuild(unsigned int slots) {
        m_slots.clear();
        m_slots.resize(slots, -1);
        for (unsigned int i = 0; i < m_pairs.size(); ++i) {
            unsigned int slot = static_cast<unsigned int>(m_pairs[i].first) % slots;
            while (m_slots[slot] != -1)
                slot = (slot + 1) % slots;
            m_slots[slot] = static_cast<int>(i);
        }
    }

    vector<pair> m_pairs;
    vector<int> m_slots;
};
