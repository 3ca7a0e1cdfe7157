#pragma once
// The exchange of a dialog's members with its controls (found by id through
// widgets/DialogControls.h). A dialog fills its controls from its members as it opens
// (save false) and reads the members back from the controls when the user confirms
// (save true).

#include <cstdint>
#include <span>

#include "platform/CString.h"
#include "platform/Types.h"
#include "widgets/DialogControls.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// A check box: checked for any non-zero value; reads back 0 or 1.
void DDX_Check(QAbstractButton* box, BOOL& value, bool save);

// A radio group, by the position of its buttons: value checks that button (a value
// outside the group checks none); reads back the position of the checked button, or -1
// when none is.
void DDX_Radio(std::span<QRadioButton* const> group, std::int32_t& value, bool save);

// A text field: stored bytes shown as display text; typed text stored as UTF-8.
void DDX_Text(QLineEdit* edit, CString& value, bool save);
// A static shows the text as it is (never as markup). The user cannot change it, so
// reading leaves the member as it is: stored bytes that are not UTF-8 stay unchanged.
void DDX_Text(QLabel* label, CString& value, bool save);

// A number field. Reading refuses a text that is not a whole number the field can hold
// (kNotAnIntegerText for a signed field, kNotAPositiveIntegerText for an unsigned one):
// the message is shown, the focus goes back into the field with its text selected, the
// member keeps its value, and the call returns false.
bool DDX_Text(QLineEdit* edit, std::int32_t& value, bool save);
bool DDX_Text(QLineEdit* edit, std::uint32_t& value, bool save);

// A combo box's text. An editable box shows the text exactly and reads back what its
// field holds. A drop-down list selects its first entry that begins with the text
// (without regard to case; none for an empty text or when no entry does) and reads
// back the selected entry, or an empty text when none is selected.
void DDX_CBString(QComboBox* combo, CString& value, bool save);
