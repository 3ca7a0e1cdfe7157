#pragma once
// Fixed-size types of the stored records.

#include <cstdint>

using BOOL = std::int32_t;
constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

// A list-view item descriptor: the row a record occupies in a list.
struct LV_ITEM {
    std::uint32_t mask = 0;
    std::int32_t iItem = 0;
    std::int32_t iSubItem = 0;
    std::uint32_t state = 0;
    std::uint32_t stateMask = 0;
    const char* pszText = nullptr;
    std::int32_t cchTextMax = 0;
    std::int32_t iImage = 0;
    void* lParam = nullptr;
    std::int32_t iIndent = 0;
};

constexpr std::uint32_t LVIF_TEXT = 0x1;
constexpr std::uint32_t LVIF_IMAGE = 0x2;
constexpr std::uint32_t LVIF_PARAM = 0x4;
constexpr std::uint32_t LVIF_STATE = 0x8;
