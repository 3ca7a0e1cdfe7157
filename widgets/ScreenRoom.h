#pragma once
// How large a new window is: its template's size in dialog units, and the most it
// may take, the free area of the screen it opens on less the frame the window system
// puts around its owner (the new window has no frame yet).
// Header only: widgets/ holds what the windows of every feature share.

#include <QFontMetrics>
#include <QScreen>
#include <QWidget>

// A size in dialog units (a quarter of the font's average character width across, an
// eighth of its height down) in pixels, by the dialog's own font.
inline QSize DialogUnitsToPixels(const QWidget& dialog, int width, int height)
{
    const QFontMetrics metrics(dialog.font());
    // The average width of the letters, rounded, as the system measures a dialog font.
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const int baseX = (letters / 26 + 1) / 2;
    const int baseY = metrics.height();
    return QSize((width * baseX + 2) / 4, (height * baseY + 4) / 8);
}

inline QSize FitToScreen(const QWidget& window, const QSize& wanted)
{
    const QScreen* screen = window.screen();
    if (!screen)
        return wanted;
    const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : &window;
    const QSize frame = owner->frameGeometry().size() - owner->geometry().size();
    return wanted.boundedTo(screen->availableGeometry().size() - frame);
}
