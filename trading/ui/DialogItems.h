#pragma once
// Dialog templates built as widgets: each control carries its template id (named and
// found through widgets/DialogControls.h), a template's size in dialog units becomes
// pixels by the dialog's own font, and texts move between the records' byte strings
// and the controls.

#include <QLabel>
#include <QLineEdit>
#include <QSize>
#include <QString>
#include <QWidget>

#include "platform/CString.h"
#include "widgets/DialogControls.h"

// A size in dialog units (a quarter of the font's average character width across, an
// eighth of its height down) in pixels.
QSize DialogUnitsToPixels(const QWidget& dialog, int width, int height);

// Moves a text between a control and the member it is exchanged with. Showing sets the
// control only when its text differs (so an unchanged field keeps its cursor); reading
// takes the control's text only when it differs from what the member shows, so stored
// bytes that are not UTF-8 come back unchanged when nobody edited them.
void ExchangeText(bool save, QLineEdit& edit, CString& member);
void ExchangeText(bool save, QLabel& label, CString& member);
