#pragma once
// The trade list of the Trade Details dialog: a report of one row per trade, each row
// carrying its trade, several rows selectable. Delete and Insert go to the dialog.

#include <QTreeWidget>

#include <functional>
#include <vector>

#include "trading/TradeList.h"

class CTradeListCtrl : public QTreeWidget {
public:
    explicit CTradeListCtrl(QWidget* parent = nullptr);

    // Adds a column at the end with its header, alignment and width in pixels.
    void InsertColumn(const CTradeColumn& column);
    // Adds a row at the end showing the cells, each aligned as its column, with the
    // trade as the row's data.
    void InsertRow(const CTradeRow& cells, CTradeInf* trade);
    CTradeInf* GetItemData(int row) const;
    // The trades of the selected rows, top to bottom.
    std::vector<const CTradeInf*> SelectedTrades() const;

    // Called for Delete and Insert (without Ctrl, Shift or Alt) while the list has the
    // focus; the keys do nothing else.
    std::function<void(int key)> m_onKeyDown;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
