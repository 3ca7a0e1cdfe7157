#pragma once
// Keeps a window on its screen: a rectangle moved, and shrunk where it must be, so that
// it lies inside the screen's available area (what panels and docks leave free).

#include <QMargins>
#include <QRect>

// wanted cut to the size of area, then moved in across whichever edge it crosses. An
// empty area leaves wanted as it is.
QRect FitInto(const QRect& wanted, const QRect& area);

// The frame around a window (title bar and borders): its frame geometry less its
// geometry; none while the window system has not put one around it yet.
QMargins FrameMargins(const QRect& geometry, const QRect& frameGeometry);
