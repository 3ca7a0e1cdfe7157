/*
 * Moves one value at a time between a dialog member and a Qt control: with save false the control
 * is set from the member, with save true the member is read back from the control. Text crosses
 * between stored CString bytes and Qt strings through ToDisplayText and FromDisplayText. Number
 * fields parse the typed text as UTF-8 bytes, and a refused number shows its message, puts the
 * focus back into the field and makes the call return false.
 */
#include "widgets/DataExchange.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "platform/DisplayText.h"
#include "platform/IntegerText.h"
#include "platform/MessageBox.h"

void DDX_Check(QAbstractButton* box, BOOL& value, bool save)
{
    if (save)
        value = box->isChecked() ? TRUE : FALSE;
    else
        box->setChecked(value != 0);
}

void DDX_Radio(std::span<QRadioButton* const> group, std::int32_t& value, bool save)
{
    if (save) {
        // Stays -1 when no button is checked; if several are checked, the loop keeps overwriting,
        // so the last checked position wins.
        value = -1;
        for (std::size_t i = 0; i < group.size(); ++i)
            if (group[i]->isChecked())
                value = static_cast<std::int32_t>(i);
        return;
    }
    for (std::size_t i = 0; i < group.size(); ++i) {
        QRadioButton* button = group[i];
        // Auto-exclusive buttons refuse to be unchecked one by one; a value outside the
        // group leaves them all unchecked.
        const bool autoExclusive = button->autoExclusive();
        button->setAutoExclusive(false);
        button->setChecked(static_cast<std::int32_t>(i) == value);
        // The flag goes back to what it was, so the group behaves as before once the values are
        // set.
        button->setAutoExclusive(autoExclusive);
    }
}

void DDX_Text(QLineEdit* edit, CString& value, bool save)
{
    if (save)
        value = FromDisplayText(edit->text());
    else
        edit->setText(ToDisplayText(value));
}

void DDX_Text(QLabel* label, CString& value, bool save)
{
    if (save)
        return;
    label->setTextFormat(Qt::PlainText);
    label->setText(ToDisplayText(value));
}

namespace {
// A refused number: the message, then the focus back into the field with its text
// selected, so the user can type over it.
bool RefuseNumber(QLineEdit* edit, const char* message)
{
    AfxMessageBox(message);
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    return false;
}
}

bool DDX_Text(QLineEdit* edit, std::int32_t& value, bool save)
{
    if (!save) {
        edit->setText(QString::number(value));
        return true;
    }
    const QByteArray text = edit->text().toUtf8();
    if (!ReadSignedText(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), value))
        return RefuseNumber(edit, kNotAnIntegerText);
    return true;
}

bool DDX_Text(QLineEdit* edit, std::uint32_t& value, bool save)
{
    if (!save) {
        edit->setText(QString::number(value));
        return true;
    }
    const QByteArray text = edit->text().toUtf8();
    if (!ReadUnsignedText(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), value))
        return RefuseNumber(edit, kNotAPositiveIntegerText);
    return true;
}

void DDX_CBString(QComboBox* combo, CString& value, bool save)
{
    // Converted once for every branch, though only the filling paths use it.
    const QString text = ToDisplayText(value);
    if (combo->isEditable()) {
        if (save) {
            value = FromDisplayText(combo->currentText());
        } else {
            // The stored text exactly, with its list entry current when it has one.
            combo->setCurrentIndex(combo->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive));
            // Setting the current index puts that item's text into the edit field, so the stored
            // text is written after it and shows exactly, even when no entry matched and the index
            // became -1.
            combo->setEditText(text);
        }
        return;
    }
    if (save) {
        // A negative index means nothing is selected, which reads back as an empty text rather
        // than whatever the box displays.
        value = combo->currentIndex() < 0 ? CString() : FromDisplayText(combo->currentText());
        return;
    }
    int index = -1;
    if (!text.isEmpty()) {
        // Stops at the first entry with the prefix: with entries "ABC" then "AB" and the text
        // "ab", entry 0 is selected.
        for (int i = 0; i < combo->count() && index < 0; ++i)
            if (combo->itemText(i).startsWith(text, Qt::CaseInsensitive))
                index = i;
    }
    // An index of -1 clears the selection when the text is empty or no entry begins with it.
    combo->setCurrentIndex(index);
}
