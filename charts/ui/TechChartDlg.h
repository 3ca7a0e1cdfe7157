#pragma once
// "Techincal Charting": the technical chart settings of each stock of the portfolio.
// The list offers the stocks (no index, no fund), sorted; selecting one shows its
// settings. "&Apply to Ticker" stores the settings shown into that record; "Create
// Chart" closes the dialog without storing anything, and the caller then requests the
// chart of m_strSymbol with the settings stored in its record.

#include <QDialog>

#include <vector>

#include "platform/CString.h"
#include "platform/Types.h"

class CStkTicker;
class CTavrinDoc;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QListWidget;

class CTechChartDlg : public QDialog {
public:
    enum { IDD = 169 };
    // The controls' ids (each control's object name is its id in decimal).
    enum ControlId : int {
        IDC_APPLY_TO_TICKER = 1009,
        IDC_CHART_TYPE = 1014,
        IDC_TICKER_LIST = 1040,
        IDC_MOV_AVG1 = 1042,
        IDC_MOV_AVG2 = 1043,
        IDC_MOV_AVG3 = 1044,
        IDC_TIME_HORIZON = 1045,
        IDC_ON_BALANCE_VOLUME = 1048,
        IDC_STOCHASTICS = 1049,
        IDC_STO_PARAMETERS = 1050,
        IDC_RSI = 1051,
        IDC_MACD = 1052,
        IDC_RATE_OF_CHANGE = 1053,
        IDC_RSI_PARAMETERS = 1054,
        IDC_MACD_PARAMETERS = 1055,
        IDC_ROC_PARAMETERS = 1056,
        IDC_VOLUME = 1058,
        IDC_LOG_SCALE = 1060,
    };

    // tickers: the records to offer (a copy of the pointers is kept; they must outlive
    // the dialog); doc: their document, marked modified by Apply to Ticker; symbol: the
    // entry to select first (null or empty: the first entry).
    CTechChartDlg(const std::vector<CStkTicker*>& tickers, CTavrinDoc* doc, const char* symbol,
                  QWidget* parent = nullptr);
    ~CTechChartDlg() override;

    // The control with this id (IDOK and IDCANCEL included), or null.
    QWidget* GetDlgItem(int id) const;

    // Moves the settings between the members and the controls: save true reads the
    // controls, false shows the members.
    void DoDataExchange(bool save);
    // Selection change of the list: shows the selected record's settings.
    void OnSelChangeTickers();
    // Enables the parameter box of the ticked indicator and disables the other three.
    void EnableIndicatorCombos();
    // "&Apply to Ticker": the settings shown go into the selected record.
    void ApplyToTicker();

    // "Create Chart": reads the controls, stores nothing.
    void accept() override;

    std::vector<CStkTicker*> m_arrTickersCopy;
    CTavrinDoc* m_pDoc;
    CString m_strSymbol; // after the dialog: the symbol of the entry selected last

    CString m_strChartType;
    CString m_strMovAvg1;
    CString m_strMovAvg2;
    CString m_strMovAvg3;
    CString m_strMacd;
    CString m_strRoc;
    CString m_strRsi;
    CString m_strSto;
    CString m_strTimeHorizon;
    int m_nIndicator = -1;
    BOOL m_bLogScale = FALSE;

private:
    void BuildControls();
    void OnInitDialog();
    // The record of the selected entry, or null.
    CStkTicker* SelectedTicker() const;
    void ShowText(QComboBox* box, const CString& text);
    CString ReadText(const QComboBox* box) const;

    std::vector<CStkTicker*> m_arrListed; // the list's records, in the list's order
    QListWidget* m_pTickers = nullptr;
    QComboBox* m_pChartType = nullptr;
    QComboBox* m_pMovAvg[3] = {};
    QComboBox* m_pTimeHorizon = nullptr;
    QComboBox* m_pSto = nullptr;
    QComboBox* m_pRsi = nullptr;
    QComboBox* m_pMacd = nullptr;
    QComboBox* m_pRoc = nullptr;
    QCheckBox* m_pLogScale = nullptr;
    QButtonGroup* m_pIndicators = nullptr;
};
