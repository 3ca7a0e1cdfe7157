#pragma once
// The "Portfolio" list of the trade dialogs: a list box of ticker records, sorted by
// symbol in the system's order, each entry carrying its record. Like the system's
// single-selection list box, once an entry is selected a click never leaves it with
// none.

#include <QListWidget>

#include "document/StkTicker.h"

class CTickerListBox : public QListWidget {
public:
    explicit CTickerListBox(QWidget* parent = nullptr);

    // Adds the record's symbol at its sorted place (after entries that sort alike) with
    // the record as the entry's data; returns the entry's position.
    int AddTicker(CStkTicker* ticker);
    CStkTicker* GetItemData(int index) const;
    // The selected position, or -1.
    int GetCurSel() const;
    // Selects the position; -1 or a position past the end selects nothing.
    void SetCurSel(int index);
    // The first entry whose symbol begins with the text, ignoring case, or -1.
    int FindString(const CString& prefix) const;
    // The record of the selected entry, or null.
    CStkTicker* SelectedTicker() const;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override;
};
