#include "trading/ui/DialogItems.h"

#include <QFontMetrics>

#include "platform/DisplayText.h"

QSize DialogUnitsToPixels(const QWidget& dialog, int width, int height)
{
    const QFontMetrics metrics(dialog.font());
    // The average width of the letters, rounded, as the system measures a dialog font.
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const int baseX = (letters / 26 + 1) / 2;
    const int baseY = metrics.height();
    return QSize((width * baseX + 2) / 4, (height * baseY + 4) / 8);
}

namespace {

template <class Control>
void Exchange(bool save, Control& control, CString& member)
{
    const QString shown = ToDisplayText(member);
    if (save) {
        if (control.text() != shown)
            member = FromDisplayText(control.text());
    } else if (control.text() != shown) {
        control.setText(shown);
    }
}

} // namespace

void ExchangeText(bool save, QLineEdit& edit, CString& member)
{
    Exchange(save, edit, member);
}

void ExchangeText(bool save, QLabel& label, CString& member)
{
    Exchange(save, label, member);
}
