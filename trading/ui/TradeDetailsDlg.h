#pragma once
// "Trade Details": the portfolio's tickers and, for the chosen one, its trades in date
// order with the gain of every sell and the shares on hand. Delete removes the selected
// trades; Insert, "&Buy/Sell" or a double click on a ticker opens the Trade dialog.

#include <QDialog>

#include <vector>

#include "document/TavrinDoc.h"

class QLabel;
class CTickerListBox;
class CTradeListCtrl;

class CTradeDetailsDlg : public QDialog {
public:
    enum : int {
        IDD = 168,
        IDC_TICKER_LIST = 1025,
        IDC_TRADE_LIST = 1038,
        IDC_BUY_SELL = 1039,
        // Under the trades: the position's market value and unrealized gain.
        IDC_POSITION_VALUE = 1040,
    };

    // Selects the first ticker whose symbol begins with symbol (ignoring case); the
    // first ticker when symbol is empty or none does. The quotes view's Trade command.
    CTradeDetailsDlg(const std::vector<CStkTicker*>& tickers, CTavrinDoc* doc, const CString& symbol,
                     QWidget* parent = nullptr);
    // Selects the ticker at this position of the sorted list. The Trade dialog's
    // double click.
    CTradeDetailsDlg(const std::vector<CStkTicker*>& tickers, CTavrinDoc* doc, int index, QWidget* parent = nullptr);

    // Sorts the selected ticker's trades, computes its gains and shares on hand, and
    // lists them.
    void ShowSelectedTicker();
    // The Trade dialog on the selected ticker alone; its trades are shown again after.
    void OnBuySell();

    std::vector<CStkTicker*> m_arrTickersCopy;
    int m_nInitialIndex = -1;
    CString m_strInitialSymbol;
    CTavrinDoc* m_pDoc;

private:
    void CreateControls();
    void OnInitDialog();
    void FillTradeList(CStkTicker& ticker);
    void ShowPositionValue(const CStkTicker& ticker);
    void OnTradeListKeyDown(int key);

    CTradeListCtrl* m_listTrades = nullptr;
    CTickerListBox* m_listTickers = nullptr;
    QLabel* m_positionValue = nullptr;
};
