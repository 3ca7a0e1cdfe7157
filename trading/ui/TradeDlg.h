#pragma once
// "Trade": records one buy or sell of a ticker at a time. It shows the ticker's quote,
// proposes today's date and the last price when Buy or Sell is chosen, shows the amount
// as the user types, and appends a trade on "&Apply" (a sell of more shares than are
// held is refused). OK and Cancel record nothing that was not applied.

#include <QDialog>

#include <cstdint>
#include <vector>

#include "document/TavrinDoc.h"

class CTickerListBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CTradeDlg : public QDialog {
public:
    enum : int {
        IDD = 167,
        IDC_TICKER_LIST = 1025,
        IDC_LAST = 1003,
        IDC_CHANGE = 1004,
        IDC_VOLUME = 1007,
        IDC_HIGH = 1030,
        IDC_LOW = 1029,
        IDC_BUY = 1034,
        IDC_SELL = 1035,
        IDC_DATE = 1031,
        IDC_PRICE = 1032,
        IDC_SHARES = 1026,
        IDC_COMMISSION = 1027,
        IDC_AMOUNT = 1033,
        IDC_APPLY = 1036,
    };

    CTradeDlg(const std::vector<CStkTicker*>& tickers, CTavrinDoc* doc, QWidget* parent = nullptr);

    // Reads the controls into the members (TRUE) or shows the members in them (FALSE).
    void UpdateData(BOOL bSaveAndValidate = TRUE);
    // Shows the quote of the selected ticker, its last price as the price, and its
    // shares on hand in the caption; recomputes the amount once a trade kind is chosen.
    void ShowSelectedTicker();
    // Buy or Sell clicked: enables the fields, proposes today's date and the last price.
    void OnBuySell();
    // The amount of the trade as typed; left as it was while price or shares are empty.
    void ComputeAmount();
    // Appends the trade to the selected ticker, or says a sell is too large. The fields
    // keep their values; the caption shows the new shares on hand.
    void OnApply();
    // Opens the trade details of the selected ticker.
    void OnDblclkTickerList();

    std::vector<CStkTicker*> m_arrTickersCopy;
    CTavrinDoc* m_pDoc;
    CString m_strLast;
    CString m_strChange;
    CString m_strVolume;
    CString m_strHigh;
    CString m_strLow;
    CString m_strDate;
    CString m_strPrice;
    CString m_strShares;
    CString m_strCommission;
    CString m_strAmount;
    std::int32_t m_nBuySell = -1; // 0 buy, 1 sell, -1 none ticked

private:
    void CreateControls();
    void DoDataExchange(bool save);
    void OnInitDialog();

    QPushButton* m_btnApply = nullptr;
    QLineEdit* m_editCommission = nullptr;
    QLineEdit* m_editShares = nullptr;
    QLineEdit* m_editPrice = nullptr;
    QLineEdit* m_editDate = nullptr;
    CTickerListBox* m_listTickers = nullptr;
    QLabel* m_labelLast = nullptr;
    QLabel* m_labelChange = nullptr;
    QLabel* m_labelVolume = nullptr;
    QLabel* m_labelHigh = nullptr;
    QLabel* m_labelLow = nullptr;
    QLabel* m_labelAmount = nullptr;
    QRadioButton* m_radioBuy = nullptr;
    QRadioButton* m_radioSell = nullptr;
    // Set while the members are shown, so that filling the fields is not taken for typing.
    bool m_bShowing = false;
};
