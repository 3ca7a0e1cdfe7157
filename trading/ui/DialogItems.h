#pragma once
// Dialog templates built as widgets: each control carries its template id (named and
// found through widgets/DialogControls.h), and texts move between the records' byte
// strings and the controls.

#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QWidget>

#include "platform/CString.h"
#include "widgets/DialogControls.h"

// Moves a text between a control and the member it is exchanged with. Showing sets the
// control only when its text differs (so an unchanged field keeps its cursor); reading
// takes the control's text only when it differs from what the member shows, so stored
// bytes that are not UTF-8 come back unchanged when nobody edited them.
void ExchangeText(bool save, QLineEdit& edit, CString& member);
void ExchangeText(bool save, QLabel& label, CString& member);
