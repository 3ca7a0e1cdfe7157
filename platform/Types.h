#pragma once
// Fixed-size types of the stored records.

#include <cstdint>

using BOOL = std::int32_t;
constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

// The list-view item a record keeps: the two of its fields that portfolio files store.
// The mask goes back to the file as it was read; the image is the row's arrow or lamp.
// (The rest of the original descriptor, the row, text and state, belongs to the list
// itself and is not kept with each of a portfolio's records.)
struct LV_ITEM {
    std::uint32_t mask = 0;
    std::int32_t iImage = 0;
};

constexpr std::uint32_t LVIF_TEXT = 0x1;
constexpr std::uint32_t LVIF_IMAGE = 0x2;
constexpr std::uint32_t LVIF_PARAM = 0x4;
constexpr std::uint32_t LVIF_STATE = 0x8;
