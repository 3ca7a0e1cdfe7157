#pragma once
// Dialog controls by their ids: the one way every dialog names a control and finds it
// again. A control's object name is its id in decimal, so a dialog's own code and the
// tests look controls up the same way.

#include <QString>
#include <QWidget>

// The object name that carries a control's id.
inline QString ControlName(int id)
{
    return QString::number(id);
}

// Gives a control its id and returns it.
template <class T>
T* SetControlId(T* control, int id)
{
    control->setObjectName(ControlName(id));
    return control;
}

// The control with that id inside a dialog or page, or null.
template <class T = QWidget>
T* GetDlgItem(const QWidget* dialog, int id)
{
    return dialog->findChild<T*>(ControlName(id));
}

template <class T = QWidget>
T* GetDlgItem(const QWidget& dialog, int id)
{
    return GetDlgItem<T>(&dialog, id);
}
