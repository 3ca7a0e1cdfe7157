#pragma once
// The stored form of the main window's placement: its normal rectangle as the "Rect"
// text ("%04d %04d %04d %04d": left, top, right, bottom), read back at fixed positions.

#include "platform/CString.h"

struct CPlacementRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The numbers at positions 0, 5, 10 and 15 of a "Rect" text; a field the text does
// not reach reads as 0.
CPlacementRect ParseRectText(const CString& text);
CString FormatRectText(const CPlacementRect& rect);
// The first-start rectangle: inset by a sixth of the screen on each side.
CPlacementRect DefaultPlacement(int screenWidth, int screenHeight);
