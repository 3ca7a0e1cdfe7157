/*
 * Shows trades as a flat report in a QTreeWidget where several rows can be selected at once.
 * Columns are added first, each with its header, alignment and width. Each row then copies its
 * cells, takes each column's alignment from the header, and stores its trade pointer under a user
 * role on column 0. GetItemData and SelectedTrades read those pointers back. Delete and Insert are
 * sent to m_onKeyDown instead of the tree.
 */
#include "trading/ui/TradeListCtrl.h"

#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>

#include "platform/DisplayText.h"

namespace {
const int kTradeRole = Qt::UserRole;
}

CTradeListCtrl::CTradeListCtrl(QWidget* parent)
    : QTreeWidget(parent)
{
    // The tree starts with no columns, so each call to InsertColumn takes the current count as the
    // index of its new column.
    setColumnCount(0);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
}

void CTradeListCtrl::InsertColumn(const CTradeColumn& format)
{
    const int column = columnCount();
    setColumnCount(column + 1);
    QTreeWidgetItem* titles = headerItem();
    titles->setText(column, QString::fromLatin1(format.m_pszHeader));
    titles->setTextAlignment(column, (format.m_bRightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    setColumnWidth(column, format.m_nWidth);
}

void CTradeListCtrl::InsertRow(const CTradeRow& cells, CTradeInf* trade)
{
    auto* row = new QTreeWidgetItem;
    const QTreeWidgetItem* titles = headerItem();
    // Only min(columns, cells) cells are filled; e.g. 5 columns and 3 cells fill columns 0 to 2
    // and leave the rest blank.
    for (int column = 0; column < columnCount() && column < static_cast<int>(cells.size()); ++column) {
        row->setText(column, ToDisplayText(cells[static_cast<std::size_t>(column)]));
        row->setTextAlignment(column, Qt::Alignment(titles->textAlignment(column)));
    }
    row->setData(0, kTradeRole, QVariant::fromValue(static_cast<void*>(trade)));
    addTopLevelItem(row);
}

CTradeInf* CTradeListCtrl::GetItemData(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? static_cast<CTradeInf*>(item->data(0, kTradeRole).value<void*>()) : nullptr;
}

std::vector<const CTradeInf*> CTradeListCtrl::SelectedTrades() const
{
    std::vector<int> rows;
    for (QTreeWidgetItem* item : selectedItems())
        rows.push_back(indexOfTopLevelItem(item));
    // selectedItems() lists items in the order they were selected, so sorting by row index gives
    // the top-to-bottom order.
    std::sort(rows.begin(), rows.end());
    std::vector<const CTradeInf*> trades;
    for (int row : rows)
        trades.push_back(GetItemData(row));
    return trades;
}

void CTradeListCtrl::keyPressEvent(QKeyEvent* event)
{
    // The keypad flag is stripped so the number pad's Delete and Insert also count as unmodified
    // keys.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if ((key == Qt::Key_Delete || key == Qt::Key_Insert) && modifiers == Qt::NoModifier) {
        if (m_onKeyDown)
            m_onKeyDown(key);
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}
