// What the game's state tables share: each is an array of rows, one per state, at the index of
// its state's value, so that a state's row is found by indexing.
#pragma once

#include <cstddef>

// Whether each row of a table sits at its state's index.
template <typename Row, std::size_t N>
constexpr bool rowsInStateOrder(Row const (&rows)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<std::size_t>(rows[i].state) != i)
            return false;
    }
    return true;
}

// The row of a state, or null for a number the table has no row for.
template <typename Row, std::size_t N>
constexpr Row const* rowOfState(Row const (&rows)[N], int state) {
    return state >= 0 && static_cast<std::size_t>(state) < N ? &rows[state] : nullptr;
}
