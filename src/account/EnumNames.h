#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// The member names of an enumeration stored by name: a table of (value, name).
template <class E, std::size_t N>
class EnumNames {
public:
    constexpr explicit EnumNames(std::array<std::pair<E, std::string_view>, N> pNames) : tabNames(pNames) {}

    // The member name, or the number for a value outside the table.
    std::string NameOf(E pValue) const {
        for (const auto& [value, name] : tabNames) {
            if (value == pValue) return std::string(name);
        }
        return std::to_string(static_cast<int>(pValue));
    }

    std::optional<E> Parse(std::string_view pName) const {
        for (const auto& [value, name] : tabNames) {
            if (name == pName) return value;
        }
        return std::nullopt;
    }

private:
    std::array<std::pair<E, std::string_view>, N> tabNames;
};
