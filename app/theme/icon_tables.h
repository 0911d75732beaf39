#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tarnel::icon_tables {

struct IconEntry
{
    std::uint32_t nameOffset;
    std::uint32_t nameLength;
    char32_t codepoint;

    // Lower case, "_" for "-".
    [[nodiscard]] std::string_view name() const;
};

// Generated at build time from the fonts' own metadata; sorted by name.
[[nodiscard]] std::span<const IconEntry> fontAwesome5Brands();
[[nodiscard]] std::span<const IconEntry> materialCommunityIcons();

} // namespace tarnel::icon_tables
