#pragma once
// The "Alert" dialog: a sorted list of the tickers it was opened over, the selected
// ticker's last quote, and its price band (a low and a high target). "&Apply" stores
// the band of the selected ticker; OK and Cancel close without storing anything.

#include <QDialog>

#include <vector>

#include "document/TavrinDoc.h"

class QLabel;
class QLineEdit;
class QListWidget;

class CAlertDlg : public QDialog {
public:
    static constexpr int IDD = 151;
    enum : int {
        IDC_SYMBOLS = 1000,
        IDC_TARGET_LOW = 1001,
        IDC_TARGET_HIGH = 1002,
        IDC_SHOW_LAST = 1003,
        IDC_SHOW_CHANGE = 1004,
        IDC_SHOW_HIGH = 1005,
        IDC_SHOW_LOW = 1006,
        IDC_SHOW_VOLUME = 1007,
        IDC_SHOW_UPDATED = 1008,
        IDC_APPLY = 1009,
    };

    // tickers: the tickers to offer (null entries are skipped); doc: the portfolio
    // (its price format decides how targets are stored).
    // The dialog opens filled: the list sorted, its first entry selected and shown.
    CAlertDlg(const std::vector<CStkTicker*>& tickers, CTavrinDoc* doc, QWidget* parent = nullptr);

    // The selected entry's quote and targets into the fields.
    void OnSelChangeSymbols();
    // Stores the typed targets into the selected ticker. A target that does not read as
    // a price is refused with kNotAPriceText, its field offered again, nothing stored.
    void OnApply();
    // The eight texts from the fields (save true) or into them.
    void UpdateData(bool save);

    // The ticker of the selected entry, or null.
    CStkTicker* SelectedTicker() const;

    std::vector<CStkTicker*> m_arrAlertTickers;
    CTavrinDoc* m_pDoc;
    QListWidget* m_listSymbols;
    CString m_strTargetLow;
    CString m_strTargetHigh;
    CString m_strShowLast;
    CString m_strShowChange;
    CString m_strShowHigh;
    CString m_strShowLow;
    CString m_strShowVolume;
    CString m_strShowUpdated;

private:
    // Fills the list (each entry carries its ticker) and shows the first entry.
    void OnInitDialog();

    QLineEdit* m_pTargetLow;
    QLineEdit* m_pTargetHigh;
    QLabel* m_pShown[6];
};
