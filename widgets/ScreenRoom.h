#pragma once
// How large a new window may be: the free area of the screen it opens on, less the
// frame the window system puts around its owner (the new window has no frame yet).
// Header only: widgets/ holds what the windows of every feature share.

#include <QScreen>
#include <QWidget>

inline QSize FitToScreen(const QWidget& window, const QSize& wanted)
{
    const QScreen* screen = window.screen();
    if (!screen)
        return wanted;
    const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : &window;
    const QSize frame = owner->frameGeometry().size() - owner->geometry().size();
    return wanted.boundedTo(screen->availableGeometry().size() - frame);
}
