/*
 * Converts the main window's rectangle to and from its stored text, and gives the first-start
 * rectangle.
 */
#include "app/WindowPlacement.h"

#include "platform/Numbers.h"

CPlacementRect ParseRectText(const CString& text)
{
    return { AtoI(text.Mid(0)), AtoI(text.Mid(5)), AtoI(text.Mid(10)), AtoI(text.Mid(15)) };
}

CString FormatRectText(const CPlacementRect& rect)
{
    return FormatString("%04d %04d %04d %04d", rect.left, rect.top, rect.right, rect.bottom);
}

CPlacementRect DefaultPlacement(int screenWidth, int screenHeight)
{
    // A 1920-wide screen gives left 320 and right 1600.
    return { screenWidth / 6, screenHeight / 6, screenWidth - screenWidth / 6, screenHeight - screenHeight / 6 };
}
