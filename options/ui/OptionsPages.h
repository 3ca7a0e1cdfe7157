#pragma once
// The five pages of the options sheet: General, Updates, Proxy, Price Alerts and
// Charts. Each page shows its part of the sheet's values (COptionValues) in controls
// named by their ids, fills them as it is made, and reads them back when it is left
// or the sheet is confirmed. The Price Alerts page also chooses the wave file (stored
// in the document at once), and the Charts page checks the directory as its field is
// left.

#include <QWidget>

#include "document/TavrinDoc.h"
#include "options/OptionValues.h"

class COptionsPage;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QAbstractButton;
class QComboBox;
class QLabel;

// What a page asks of the sheet it is on.
class COptionsPageHost {
public:
    virtual ~COptionsPageHost() = default;
    // Shows the page once the open one has been read; false when the open one refused.
    virtual bool SetActivePage(COptionsPage* page) = 0;
    virtual QPushButton* CancelButton() const = 0;
};

class COptionsPage : public QWidget {
public:
    // idd: the page's template id (its object name); caption: its tab's text.
    COptionsPage(int idd, const char* caption, COptionValues& values);

    // The controls from the values (save false) or the values from the controls; false
    // when a field refused its text (the message shown, the focus back in the field).
    virtual bool DoDataExchange(bool save) = 0;
    bool UpdateData(bool save) { return DoDataExchange(save); }
    // The page is about to be left (another page chosen, or the sheet confirmed): reads
    // it. False keeps the user on the page.
    virtual bool OnKillActive() { return UpdateData(true); }

    void SetSheet(COptionsPageHost* sheet) { m_pSheet = sheet; }

protected:
    COptionValues& m_values;
    COptionsPageHost* m_pSheet = nullptr;
};

class CGeneralOptions final : public COptionsPage {
public:
    static constexpr int IDD = 174;
    enum : int {
        IDC_ASK_DELETE = 1015,
        IDC_SAVE_ON_EXIT = 1017,
        IDC_FORCE_UPPER = 1098,
        IDC_FRACTIONS = 1010,
        IDC_DECIMALS = 1011
    };
    explicit CGeneralOptions(COptionValues& values);
    bool DoDataExchange(bool save) override;

private:
    QAbstractButton* m_pAskDelete;
    QAbstractButton* m_pSaveOnExit;
    QAbstractButton* m_pForceUpper;
    QRadioButton* m_pFormat[2];
};

class CUPdates final : public COptionsPage {
public:
    static constexpr int IDD = 183;
    enum : int {
        IDC_MINUTES = 1001,
        IDC_MAX_SYMBOLS = 1002,
        IDC_NO_WEEKENDS = 1182,
        IDC_MODE_OFF = 1113,
        IDC_MODE_ALL_DAYS = 1114,
        IDC_MODE_MARKET_HOURS = 1115,
        IDC_OPEN = 1100,
        IDC_CLOSE = 1101
    };
    explicit CUPdates(COptionValues& values);
    bool DoDataExchange(bool save) override;

private:
    QLineEdit* m_pMinutes;
    QAbstractButton* m_pNoWeekends;
    QRadioButton* m_pMode[3];
    QLineEdit* m_pOpen;
    QLineEdit* m_pClose;
    QLineEdit* m_pMaxSymbols;
};

class CProxyDlg final : public COptionsPage {
public:
    static constexpr int IDD = 191;
    enum : int { IDC_HOST = 1011, IDC_PORT = 1012, IDC_USE_PROXY = 1013 };
    explicit CProxyDlg(COptionValues& values);
    bool DoDataExchange(bool save) override;

private:
    QLineEdit* m_pHost;
    QLineEdit* m_pPort;
    QAbstractButton* m_pProxy;
};

class CConfigAlertDlg final : public COptionsPage {
public:
    static constexpr int IDD = 150;
    enum : int {
        IDC_NO_ALERTS = 2000,
        IDC_FLASH = 2001,
        IDC_TO_TOP = 2002,
        IDC_BEEP = 2003,
        IDC_PLAY_WAVE = 2004,
        IDC_NOTIFY = 2007,
        IDC_ONCE = 2005,
        IDC_REPEAT = 2006,
        IDC_REPEAT_SECONDS = 1025,
        IDC_WAVE_FILE = 1022,
        IDC_SELECT_WAVE = 1021
    };
    // doc: where a chosen wave file is stored at once.
    CConfigAlertDlg(COptionValues& values, CTavrinDoc& doc);
    bool DoDataExchange(bool save) override;

    // "&Select...": asks for a wave file; a file chosen is stored in the document at
    // once and shown on the page, whose other fields keep what the user typed.
    void OnSelectWave();

private:
    CTavrinDoc& m_doc;
    QRadioButton* m_pFrequency[2];
    QRadioButton* m_pType[6];
    QLineEdit* m_pRepeat;
    QLabel* m_pWaveFile;
    QPushButton* m_pSelect;
};

class CChartPrefDlg final : public COptionsPage {
public:
    static constexpr int IDD = 162;
    enum : int { IDC_DURATION = 1013, IDC_UNIT = 1014, IDC_DIRECTORY = 1016 };
    explicit CChartPrefDlg(COptionValues& values);
    bool DoDataExchange(bool save) override;
    // Also checks the directory when the user is leaving its field.
    bool OnKillActive() override;

    // The directory field was left: reads the page; a directory that is neither empty
    // nor one that can be entered brings kInvalidDirectoryText and the focus back into
    // the field. False when refused.
    bool OnDirectoryKillFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QComboBox* m_pDuration;
    QComboBox* m_pUnit;
    QLineEdit* m_pDirectory;
    // The field was left and not checked yet (its check runs right after, or when the
    // sheet is confirmed first).
    bool m_bCheckPending = false;
};
