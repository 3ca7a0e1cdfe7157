/*
 * Builds the five option pages as Qt widgets and moves values between their controls and the
 * shared COptionValues. Each constructor creates its controls with ids and lays them out. It ends
 * with UpdateData(false), so every control its DoDataExchange touches must exist by then;
 * DoDataExchange(true) reads the controls back when the sheet calls OnKillActive. The Price Alerts
 * page enables its Select button from radio clicks and stores a chosen wave file through
 * ChooseWaveFile. The Charts page filters its directory field's focus-out: it sets m_bCheckPending
 * and queues the check on a zero timer, and OnKillActive runs a pending check at once when the
 * page is left first.
 */
#include "options/ui/OptionsPages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/MessageBox.h"
#include "widgets/DataExchange.h"
#include "widgets/OpenFileDialog.h"

namespace {
// Each helper creates the widget with its parent, so the parent's Qt object tree owns and deletes
// it; captions are converted as Latin-1.
QCheckBox* MakeCheck(QWidget* parent, int id, const char* text)
{
    return SetControlId(new QCheckBox(QString::fromLatin1(text), parent), id);
}

QRadioButton* MakeRadio(QWidget* parent, int id, const char* text)
{
    return SetControlId(new QRadioButton(QString::fromLatin1(text), parent), id);
}

QLineEdit* MakeEdit(QWidget* parent, int id)
{
    return SetControlId(new QLineEdit(parent), id);
}

// Only for static captions, which no exchange reads; the wave-file label is exchanged, so it is
// made separately with an id.
QLabel* MakeLabel(QWidget* parent, const char* text)
{
    return new QLabel(QString::fromLatin1(text), parent);
}
}

// The sheet uses windowTitle as the tab text when it adds the page, so caption is what the tab
// shows. m_values is a reference, so every page edits the same values object the sheet was given.
COptionsPage::COptionsPage(int idd, const char* caption, COptionValues& values)
    : m_values(values)
{
    setObjectName(ControlName(idd));
    setWindowTitle(QString::fromLatin1(caption));
}

// --- General -----------------------------------------------------------------------

CGeneralOptions::CGeneralOptions(COptionValues& values)
    : COptionsPage(IDD, "General", values)
{
    auto* general = new QGroupBox(QStringLiteral("General Options"), this);
    auto* generalLayout = new QVBoxLayout(general);
    m_pAskDelete = MakeCheck(general, IDC_ASK_DELETE, "Ask before deleting symbol");
    m_pSaveOnExit = MakeCheck(general, IDC_SAVE_ON_EXIT, "Automatically save document on exit");
    m_pForceUpper = MakeCheck(general, IDC_FORCE_UPPER, "Force symbols to upper-case");
    generalLayout->addWidget(m_pAskDelete);
    generalLayout->addWidget(m_pSaveOnExit);
    generalLayout->addWidget(m_pForceUpper);

    auto* display = new QGroupBox(QStringLiteral("Display Options:"), this);
    auto* displayLayout = new QVBoxLayout(display);
    m_pFormat[0] = MakeRadio(display, IDC_FRACTIONS, "View fractions");
    m_pFormat[1] = MakeRadio(display, IDC_DECIMALS, "View Decimals");
    displayLayout->addWidget(m_pFormat[0]);
    displayLayout->addWidget(m_pFormat[1]);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(general);
    layout->addWidget(display);
    layout->addStretch();
    // Fills the controls from m_values, so it has to stay after every control that DoDataExchange
    // touches has been created.
    UpdateData(false);
}

// Check boxes and radio buttons cannot refuse their input, so this page always returns true.
bool CGeneralOptions::DoDataExchange(bool save)
{
    DDX_Check(m_pAskDelete, m_values.m_bAskDelete, save);
    DDX_Check(m_pSaveOnExit, m_values.m_bSaveOnExit, save);
    DDX_Check(m_pForceUpper, m_values.m_bForceUpper, save);
    // DDX_Radio receives the whole array, so its order (fractions, then decimals) is the order it
    // relates to m_nFormat.
    DDX_Radio(m_pFormat, m_values.m_nFormat, save);
    return true;
}

// --- Updates -----------------------------------------------------------------------

CUPdates::CUPdates(COptionValues& values)
    : COptionsPage(IDD, "Updates", values)
{
    auto* automation = new QGroupBox(QStringLiteral("Automation"), this);
    auto* automationLayout = new QVBoxLayout(automation);
    auto* every = new QHBoxLayout;
    m_pMinutes = MakeEdit(automation, IDC_MINUTES);
    every->addWidget(MakeLabel(automation, "Update prices every"));
    every->addWidget(m_pMinutes);
    every->addWidget(MakeLabel(automation, "minutes"));
    every->addStretch();
    automationLayout->addLayout(every);
    m_pNoWeekends = MakeCheck(automation, IDC_NO_WEEKENDS, "Disable automatic updates on weekends");
    automationLayout->addWidget(m_pNoWeekends);
    m_pMode[0] = MakeRadio(automation, IDC_MODE_OFF, "Disable automatic updates");
    m_pMode[1] = MakeRadio(automation, IDC_MODE_ALL_DAYS, "Enable automatic updates on all days ( incl Weekends )");
    m_pMode[2] = MakeRadio(automation, IDC_MODE_MARKET_HOURS, "Enable automatic updates during market hours");
    // Adds the three mode buttons in array order, which is also the order DDX_Radio pairs with
    // m_nMode.
    for (QRadioButton* mode : m_pMode)
        automationLayout->addWidget(mode);
    auto* hours = new QHBoxLayout;
    m_pOpen = MakeEdit(automation, IDC_OPEN);
    m_pClose = MakeEdit(automation, IDC_CLOSE);
    hours->addWidget(MakeLabel(automation, "Open:"));
    hours->addWidget(m_pOpen);
    hours->addWidget(MakeLabel(automation, "Close:"));
    hours->addWidget(m_pClose);
    automationLayout->addLayout(hours);
    automationLayout->addWidget(MakeLabel(automation, "(Specify market hours as HH:MM 24-hour local time.)"));

    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    auto* optionsLayout = new QHBoxLayout(options);
    m_pMaxSymbols = MakeEdit(options, IDC_MAX_SYMBOLS);
    optionsLayout->addWidget(MakeLabel(options, "Max stocks in a request"));
    optionsLayout->addWidget(m_pMaxSymbols);
    optionsLayout->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(automation);
    layout->addWidget(options);
    layout->addStretch();
    UpdateData(false);
}

bool CUPdates::DoDataExchange(bool save)
{
    // Minutes is exchanged first and a refusal returns at once, so on a bad minutes value none of
    // the later fields is read or written in that pass.
    if (!DDX_Text(m_pMinutes, m_values.m_nMinutes, save))
        return false;
    DDX_Check(m_pNoWeekends, m_values.m_bNoWeekends, save);
    DDX_Radio(m_pMode, m_values.m_nMode, save);
    DDX_Text(m_pOpen, m_values.m_strOpen, save);
    DDX_Text(m_pClose, m_values.m_strClose, save);
    // After minutes, the page's result is that of the max-symbols field; the open and close times
    // are exchanged as plain strings.
    return DDX_Text(m_pMaxSymbols, m_values.m_nMaxSymbols, save);
}

// --- Proxy -------------------------------------------------------------------------

CProxyDlg::CProxyDlg(COptionValues& values)
    : COptionsPage(IDD, "Proxy", values)
{
    auto* proxy = new QGroupBox(QStringLiteral("Proxy Host"), this);
    auto* grid = new QGridLayout(proxy);
    m_pProxy = MakeCheck(proxy, IDC_USE_PROXY, "Use Proxy Host");
    m_pHost = MakeEdit(proxy, IDC_HOST);
    m_pPort = MakeEdit(proxy, IDC_PORT);
    // The two fields stay enabled whatever the check box says.
    grid->addWidget(m_pProxy, 0, 0, 1, 2);
    grid->addWidget(MakeLabel(proxy, "Host"), 1, 0);
    grid->addWidget(m_pHost, 1, 1);
    grid->addWidget(MakeLabel(proxy, "Port"), 2, 0);
    grid->addWidget(m_pPort, 2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(proxy);
    layout->addStretch();
    UpdateData(false);
}

bool CProxyDlg::DoDataExchange(bool save)
{
    // Every field here is a string or a check and the result is true whatever they hold, so
    // leaving this page is never refused.
    DDX_Text(m_pHost, m_values.m_strHost, save);
    DDX_Text(m_pPort, m_values.m_strPort, save);
    DDX_Check(m_pProxy, m_values.m_bProxy, save);
    return true;
}

// --- Price Alerts ------------------------------------------------------------------

CConfigAlertDlg::CConfigAlertDlg(COptionValues& values, CTavrinDoc& doc)
    : COptionsPage(IDD, "Price Alerts", values)
    , m_doc(doc)
{
    auto* type = new QGroupBox(QStringLiteral("Alert Type"), this);
    auto* typeLayout = new QGridLayout(type);
    m_pType[0] = MakeRadio(type, IDC_NO_ALERTS, "No alerts");
    m_pType[1] = MakeRadio(type, IDC_FLASH, "Flash window");
    m_pType[2] = MakeRadio(type, IDC_TO_TOP, "Bring window to top");
    m_pType[3] = MakeRadio(type, IDC_BEEP, "Beep");
    m_pType[4] = MakeRadio(type, IDC_PLAY_WAVE, "Play .WAV file:");
    // Only the first five types are laid out here, on rows 0 to 4. Row 5 holds the wave file, and
    // the sixth type goes below it on row 6.
    for (int i = 0; i < 5; ++i)
        typeLayout->addWidget(m_pType[i], i, 0, 1, 3);
    // This is a label rather than an edit, so the path cannot be typed; it changes only through
    // OnSelectWave.
    m_pWaveFile = SetControlId(new QLabel(type), IDC_WAVE_FILE);
    m_pWaveFile->setMinimumWidth(240);
    m_pSelect = SetControlId(new QPushButton(QStringLiteral("&Select..."), type), IDC_SELECT_WAVE);
    typeLayout->addWidget(MakeLabel(type, "File Name"), 5, 0);
    typeLayout->addWidget(m_pWaveFile, 5, 1);
    typeLayout->addWidget(m_pSelect, 5, 2);
    // After the wave file's row: the file name belongs to "Play .WAV file:".
    m_pType[5] = MakeRadio(type, IDC_NOTIFY, "Desktop notification");
    typeLayout->addWidget(m_pType[5], 6, 0, 1, 3);

    auto* frequency = new QGroupBox(QStringLiteral("Alert Frequency"), this);
    auto* frequencyLayout = new QGridLayout(frequency);
    m_pFrequency[0] = MakeRadio(frequency, IDC_ONCE, "Once per update");
    m_pFrequency[1] = MakeRadio(frequency, IDC_REPEAT, "Repeat every");
    m_pRepeat = MakeEdit(frequency, IDC_REPEAT_SECONDS);
    frequencyLayout->addWidget(m_pFrequency[0], 0, 0, 1, 3);
    frequencyLayout->addWidget(m_pFrequency[1], 1, 0);
    frequencyLayout->addWidget(m_pRepeat, 1, 1);
    frequencyLayout->addWidget(MakeLabel(frequency, "seconds"), 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(type);
    layout->addWidget(frequency);
    layout->addStretch();

    // Only "Play .WAV file:" needs a file. The button's state follows the clicks; as the
    // page opens it is enabled whatever the type.
    for (QRadioButton* button : m_pType)
        connect(button, &QRadioButton::clicked, m_pSelect,
                [this, button] { m_pSelect->setEnabled(button == m_pType[4]); });
    // The click loop above captures all six m_pType pointers, so it has to stay after m_pType[5]
    // is made.
    connect(m_pSelect, &QPushButton::clicked, this, [this] { OnSelectWave(); });
    UpdateData(false);
}

// Both radio groups are exchanged before the repeat field, so they are still read when that field
// refuses; the wave-file label comes last and is skipped in that case.
bool CConfigAlertDlg::DoDataExchange(bool save)
{
    DDX_Radio(m_pFrequency, m_values.m_nFrequency, save);
    DDX_Radio(m_pType, m_values.m_nType, save);
    if (!DDX_Text(m_pRepeat, m_values.m_nRepeat, save))
        return false;
    DDX_Text(m_pWaveFile, m_values.m_strWaveFile, save);
    return true;
}

void CConfigAlertDlg::OnSelectWave()
{
    const CString path =
        PromptOpenFileName(this, { QStringLiteral("Wave Files (*.WAV *.wav)"), QStringLiteral("WAV") });
    // An empty result returns without touching either the values or the label.
    if (path.IsEmpty())
        return;
    // ChooseWaveFile is given both the document and m_values, and the line below shows
    // m_values.m_strWaveFile, so the choice is in both before the label is refreshed.
    ChooseWaveFile(m_doc, m_values, path);
    // Only the file name is shown again: what the user changed on the page stays.
    DDX_Text(m_pWaveFile, m_values.m_strWaveFile, false);
}

// --- Charts ------------------------------------------------------------------------

CChartPrefDlg::CChartPrefDlg(COptionValues& values)
    : COptionsPage(IDD, "Charts", values)
{
    // Editable with NoInsert, so the user can type a duration that is not listed without the list
    // growing; DDX_CBString exchanges the text. The listed items run from 100 down to 20 in steps
    // of 10.
    m_pDuration = SetControlId(new QComboBox(this), IDC_DURATION);
    m_pDuration->setEditable(true);
    m_pDuration->setInsertPolicy(QComboBox::NoInsert);
    for (const char* duration : { "100", "90", "80", "70", "60", "50", "40", "30", "20" })
        m_pDuration->addItem(QString::fromLatin1(duration));
    m_pUnit = SetControlId(new QComboBox(this), IDC_UNIT);
    for (const char* unit : { "Days", "Weeks", "Months" })
        m_pUnit->addItem(QString::fromLatin1(unit));
    m_pDirectory = MakeEdit(this, IDC_DIRECTORY);
    // Routes the field's events through eventFilter below, where its focus-out starts the
    // directory check.
    m_pDirectory->installEventFilter(this);

    auto* grid = new QGridLayout;
    grid->addWidget(MakeLabel(this, "Duration"), 0, 0);
    grid->addWidget(m_pDuration, 0, 1);
    grid->addWidget(m_pUnit, 0, 2);
    grid->addWidget(MakeLabel(this, "Copy charts to:"), 1, 0);
    grid->addWidget(m_pDirectory, 1, 1, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    UpdateData(false);
}

bool CChartPrefDlg::DoDataExchange(bool save)
{
    DDX_CBString(m_pDuration, m_values.m_strDuration, save);
    DDX_CBString(m_pUnit, m_values.m_strUnit, save);
    DDX_Text(m_pDirectory, m_values.m_strDirectory, save);
    return true;
}

bool CChartPrefDlg::OnKillActive()
{
    // The page is read first, so a refusal there keeps the user on the page before the directory
    // is considered.
    if (!UpdateData(true))
        return false;
    // Leaving the page (or confirming the sheet) from the directory field leaves the
    // field too.
    if (m_bCheckPending || m_pDirectory->hasFocus())
        return OnDirectoryKillFocus();
    return true;
}

bool CChartPrefDlg::OnDirectoryKillFocus()
{
    // Cleared first so that a timer still queued finds nothing to do and the check runs only once.
    m_bCheckPending = false;
    // Its result is ignored: only the directory is judged here, and OnKillActive has already read
    // the page before it calls this.
    UpdateData(true);
    if (ChartDirectoryAccepted(m_values.m_strDirectory))
        return true;
    AfxMessageBox(kInvalidDirectoryText);
    // Brings this tab back if the user had already moved on; SetActivePage returns true at once
    // when this page is still the open one.
    if (m_pSheet)
        m_pSheet->SetActivePage(this);
    // With the focus back in the field, leaving it again raises a fresh focus-out and a new check.
    m_pDirectory->setFocus(Qt::OtherFocusReason);
    return false;
}

bool CChartPrefDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pDirectory && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Another window taking the focus (the message box itself, or the user
        // switching programs) or the field's own menu does not leave the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // Set even when no timer is queued because the focus went to Cancel, so OnKillActive
            // still sees the check as owed if the sheet is confirmed instead.
            m_bCheckPending = true;
            // Cancel throws the sheet away, so the check waits for anything else: it runs
            // once the focus has settled, or as the sheet is confirmed.
            if (!m_pSheet || QApplication::focusWidget() != static_cast<QWidget*>(m_pSheet->CancelButton()))
                QTimer::singleShot(0, this, [this] {
                    // isVisible is false once the sheet has closed or another tab is shown. In the
                    // tab case, OnTabChanged has already run the check through OnKillActive and
                    // cleared the flag.
                    if (m_bCheckPending && isVisible())
                        OnDirectoryKillFocus();
                });
        }
    }
    // The event is always passed on, so the field itself still sees the focus loss.
    return COptionsPage::eventFilter(watched, event);
}
