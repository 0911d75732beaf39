#pragma once

#include <span>
#include <string_view>

namespace tarnel::icon_tables {

struct IconEntry
{
    std::string_view name; // lower case, "_" for "-"
    char32_t codepoint;
};

// Generated at build time from the fonts' own metadata; sorted by name.
[[nodiscard]] std::span<const IconEntry> fontAwesome5Brands();
[[nodiscard]] std::span<const IconEntry> materialCommunityIcons();

} // namespace tarnel::icon_tables
