/*
 * A single-selection list of ticker symbols kept in sorted order, each entry holding a pointer to
 * its ticker record under a user data role. AddTicker inserts by binary search; the other methods
 * address entries by position, and SelectedTicker joins the selection with the stored pointer.
 */
#include "trading/ui/TickerListBox.h"

#include "platform/DisplayText.h"
#include "platform/TextOrder.h"

namespace {
// The record pointer is stored as void*; the list never deletes the record.
const int kTickerRole = Qt::UserRole;
}

CTickerListBox::CTickerListBox(QWidget* parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
}

int CTickerListBox::AddTicker(CStkTicker* ticker)
{
    // Binary search for the first entry that sorts after the symbol.
    int low = 0;
    int high = count();
    while (low < high) {
        const int middle = (low + high) / 2;
        const CStkTicker* there = GetItemData(middle);
        // Entries whose symbol sorts equal or before go left, so the new one lands after its
        // equals: adding "ibm" to AA, IBM, MSFT gives position 2.
        if (there && CompareNoCase(there->m_strSymbol, ticker->m_strSymbol) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    auto* item = new QListWidgetItem(ToDisplayText(ticker->m_strSymbol));
    item->setData(kTickerRole, QVariant::fromValue(static_cast<void*>(ticker)));
    insertItem(low, item);
    return low;
}

CStkTicker* CTickerListBox::GetItemData(int index) const
{
    const QListWidgetItem* entry = item(index);
    // item() gives null for a position out of range, such as -1, so this returns null there.
    return entry ? static_cast<CStkTicker*>(entry->data(kTickerRole).value<void*>()) : nullptr;
}

int CTickerListBox::GetCurSel() const
{
    const QList<QListWidgetItem*> selected = selectedItems();
    // With single selection there is at most one selected item; its row is the position.
    return selected.isEmpty() ? -1 : row(selected.front());
}

void CTickerListBox::SetCurSel(int index)
{
    if (index < 0 || index >= count()) {
        clearSelection();
        return;
    }
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

int CTickerListBox::FindString(const CString& prefix) const
{
    const QString text = ToDisplayText(prefix);
    for (int index = 0; index < count(); ++index)
        if (item(index)->text().startsWith(text, Qt::CaseInsensitive))
            return index;
    return -1;
}

CStkTicker* CTickerListBox::SelectedTicker() const
{
    return GetItemData(GetCurSel());
}

QItemSelectionModel::SelectionFlags CTickerListBox::selectionCommand(const QModelIndex& index,
                                                                     const QEvent* event) const
{
    const QItemSelectionModel::SelectionFlags flags = QListWidget::selectionCommand(index, event);
    // A click with Ctrl on the selected entry, or beside the entries, would leave none.
    if (flags.testFlag(QItemSelectionModel::Deselect) || flags.testFlag(QItemSelectionModel::Toggle) ||
        (flags.testFlag(QItemSelectionModel::Clear) && !flags.testFlag(QItemSelectionModel::Select)))
        return QItemSelectionModel::NoUpdate;
    return flags;
}
