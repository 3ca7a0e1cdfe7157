/*
 * Moves texts between dialog controls and their record members, converting between stored bytes
 * and display text both ways; one template serves line edits and labels alike.
 */
#include "trading/ui/DialogItems.h"

#include "platform/DisplayText.h"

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
