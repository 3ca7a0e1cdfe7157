/*
 * Fits a window rectangle inside a screen area, and measures a window's frame as the margins
 * between its outer and inner rectangles.
 */
#include "platform/WindowFit.h"

#include <algorithm>

QRect FitInto(const QRect& wanted, const QRect& area)
{
    if (area.isEmpty())
        return wanted;
    QRect fitted(wanted.topLeft(), wanted.size().boundedTo(area.size()));
    // right() is left + width - 1, hence the + 1; the size is already bounded, so the clamp range
    // is never reversed.
    fitted.moveLeft(std::clamp(fitted.left(), area.left(), area.right() + 1 - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), area.top(), area.bottom() + 1 - fitted.height()));
    return fitted;
}

QMargins FrameMargins(const QRect& geometry, const QRect& frameGeometry)
{
    return QMargins(geometry.left() - frameGeometry.left(), geometry.top() - frameGeometry.top(),
                    frameGeometry.right() - geometry.right(), frameGeometry.bottom() - geometry.bottom());
}
