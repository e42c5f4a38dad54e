// One table of a layout owner's outlets: each row names an outlet and the member that takes
// its view, so the names the layout must fill and the setter that fills them come from the
// same rows instead of a list and an if-chain kept alike by hand.
#pragma once

#include "platform/ui/LayoutRegistry.h"

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace platform::ui {

template <typename Owner, typename T>
struct OutletRow {
    char const* name;
    std::shared_ptr<T> Owner::*member;
};

template <typename Owner, typename T>
constexpr OutletRow<Owner, T> outletRow(char const* name, std::shared_ptr<T> Owner::*member) {
    return {name, member};
}

template <typename Owner, typename... Ts>
class OutletTable {
public:
    constexpr explicit OutletTable(OutletRow<Owner, Ts>... rows) : m_rows(rows...) {}

    // The names, in the table's order, after those already in the list (a base class's).
    std::vector<std::string> names(std::vector<std::string> before = {}) const {
        std::apply([&before](auto const&... row) { (before.emplace_back(row.name), ...); }, m_rows);
        return before;
    }

    bool contains(std::string const& name) const {
        return std::apply([&name](auto const&... row) { return ((name == row.name) || ...); },
                          m_rows);
    }

    // Hands the view to the member of that name: false for a name not in the table or a view
    // not of the member's kind.
    template <typename Derived>
    bool set(Derived& owner, std::string const& name, std::shared_ptr<View> view) const {
        return std::apply(
            [&](auto const&... row) {
                return ((name == row.name &&
                         takeOutlet(static_cast<Owner&>(owner).*(row.member), std::move(view))) ||
                        ...);
            },
            m_rows);
    }

private:
    std::tuple<OutletRow<Owner, Ts>...> m_rows;
};

}  // namespace platform::ui
