/*
 * Implements the main window. OnCreate builds the tool bar, the status panes, the menus and the
 * keyed actions from the command tables, recording each action with its command id.
 * UpdateCommandUI then asks the active view, the host and the frame, in that order, for each id's
 * state, and OnCommand runs a command along the same route only while it is enabled. ActivateFrame
 * reads the placement and bar visibility from the settings section that OnDestroy writes, once, on
 * the first allowed close. Status text from any thread reaches the panes through sinks that post
 * to the user-interface thread.
 */
#include "app/MainFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QThread>
#include <QToolBar>

#include "app/FrameHost.h"
#include "app/RecentFileList.h"
#include "app/TrayIcon.h"
#include "app/WindowPlacement.h"
#include "platform/SettingsStore.h"
#include "platform/StatusText.h"
#include "platform/WindowFit.h"
#include "resources/CommandTables.h"
#include "resources/StringTable.h"
#include "platform/DisplayText.h"
#include "widgets/RowImages.h"

namespace {
const char* const kSection = "Settings\\Main Window";
// These show commands are compared with nCmdShow in ActivateFrame, next to SW_SHOWNORMAL (1).
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;

// Linear search of the accelerator table: the first entry with the id wins, and the result is null
// when the command has no key.
const char* AcceleratorFor(unsigned id)
{
    for (const CAccelEntry& entry : Accelerators())
        if (entry.nId == id)
            return entry.pszKey;
    return nullptr;
}

// Runs a status text change on the user-interface thread; from a worker it is posted
// and the worker goes on.
void PostToFrame(QPointer<CMainFrame> frame, CString text, bool updatePane)
{
    // The QPointer becomes null if the frame is destroyed before a posted change runs, and the
    // change is then dropped.
    auto apply = [frame, text, updatePane] {
        if (!frame)
            return;
        if (updatePane)
            frame->OnUpdateText(text);
        else
            frame->OnSetMessageString(text);
    };
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no thread to post to, so the text is dropped.
    if (!app)
        return;
    if (QThread::currentThread() == app->thread())
        apply();
    else
        QMetaObject::invokeMethod(app, apply, Qt::QueuedConnection);
}

// A pane shows a tab-separated text with the part after the tabs at its right end.
QString PaneText(const CString& text)
{
    // Everything after the first tab loses its tabs: "A\tB\tC" becomes "A    BC".
    QString shown = ToDisplayText(text);
    int tab = static_cast<int>(shown.indexOf(QLatin1Char('\t')));
    if (tab == -1)
        return shown;
    QString right = shown.mid(tab).remove(QLatin1Char('\t'));
    return shown.left(tab) + QStringLiteral("    ") + right;
}
}

std::unique_ptr<CFrameWnd> CreateMainFrame(CFrameHost* host)
{
    return std::make_unique<CMainFrame>(host);
}

CMainFrame::CMainFrame(CFrameHost* host)
    : m_pHost(host)
    , m_pViews(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("MainFrame"));
    // The views added later become pages of this stacked central widget.
    setCentralWidget(m_pViews);
}

CMainFrame::~CMainFrame()
{
    // Clears the sinks so that later status text no longer targets this frame.
    SetStatusTextSink({});
    SetUpdateTextSink({});
}

bool CMainFrame::OnCreate()
{
    m_pToolBar = addToolBar(QStringLiteral("Standard"));
    m_pToolBar->setObjectName(QStringLiteral("ToolBar"));
    m_pToolBar->setIconSize(QSize(16, 16));
    m_pToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    for (const CToolBarEntry& button : ToolBarButtons()) {
        // An id of 0 in the button table marks a separator.
        if (button.nId == 0) {
            m_pToolBar->addSeparator();
            continue;
        }
        QAction* action =
            m_pToolBar->addAction(ToolBarImage(button.pszImage), ToDisplayText(CommandToolTip(button.nId)));
        action->setObjectName(QString::fromLatin1(button.pszImage));
        action->setStatusTip(ToDisplayText(CommandPrompt(button.nId)));
        const unsigned id = button.nId;
        // A button runs its command through OnCommand, so a disabled command does nothing even if
        // it is triggered.
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        // Kept so UpdateCommandUI can enable and check the button.
        m_toolActions.emplace_back(id, action);
    }

    m_pMessagePane = new QLabel(ToDisplayText(LoadResString(IDS_READY)), this);
    m_pMessagePane->setObjectName(QStringLiteral("MessagePane"));
    m_pUpdatePane = new QLabel(this);
    m_pUpdatePane->setObjectName(QStringLiteral("UpdatePane"));
    const QString first = ToDisplayText(LoadResString(IDS_UPDATE_PANE));
    // The pane is kept at least as wide as its first text.
    m_pUpdatePane->setMinimumWidth(m_pUpdatePane->fontMetrics().horizontalAdvance(first));
    m_pUpdatePane->setText(first);
    // rawText keeps the text as given, before PaneText turns its tabs into spaces.
    m_pUpdatePane->setProperty("rawText", first);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->addWidget(m_pMessagePane, 1);
    statusBar()->addPermanentWidget(m_pUpdatePane);

    for (const CMenuEntry& popup : MainMenu()) {
        QMenu* menu = menuBar()->addMenu(ToDisplayText(popup.pszText));
        BuildMenu(menu, popup.children);
        // The File menu is recognised by its first entry being File New; the recent files are
        // inserted into it.
        if (popup.children.front().nId == ID_FILE_NEW)
            m_pFileMenu = menu;
    }
    // Keys without a menu entry.
    for (const CAccelEntry& key : Accelerators()) {
        // A command with a menu entry gets its shortcut there; only the other keys get a
        // window-wide action.
        if (m_menuActions.count(key.nId))
            continue;
        auto* action = new QAction(this);
        action->setShortcut(QKeySequence(QString::fromLatin1(key.pszKey)));
        const unsigned id = key.nId;
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        addAction(action);
        m_keyActions.emplace_back(id, action);
    }
    // The recent files are rebuilt each time the File menu opens, so a list changed since the last
    // opening shows up.
    connect(m_pFileMenu, &QMenu::aboutToShow, this, [this] { RebuildRecentFiles(); });
    // F10 opens the menu bar, as in every desktop program here.
    auto* menuKey = new QAction(this);
    menuKey->setObjectName(QStringLiteral("MenuBarKey"));
    menuKey->setShortcut(QKeySequence(Qt::Key_F10));
    connect(menuKey, &QAction::triggered, this, [this] {
        if (!menuBar()->actions().isEmpty())
            menuBar()->setActiveAction(menuBar()->actions().front());
    });
    addAction(menuKey);

    QPointer<CMainFrame> self(this);
    // The sinks hold a QPointer rather than this, so text arriving after the frame is gone is
    // dropped.
    SetStatusTextSink([self](const CString& text) { PostToFrame(self, text, false); });
    SetUpdateTextSink([self](const CString& text) { PostToFrame(self, text, true); });
    RebuildRecentFiles();
    m_pTray = new CTrayIcon(this);
    m_pTray->ShowIfAvailable();
    return m_pToolBar && statusBar();
}

void CMainFrame::BuildMenu(QMenu* menu, const std::vector<CMenuEntry>& entries)
{
    // Every menu and submenu built here refreshes all command states just before it opens.
    connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
    for (const CMenuEntry& entry : entries) {
        if (entry.IsSeparator()) {
            menu->addSeparator();
        } else if (entry.IsPopup()) {
            BuildMenu(menu->addMenu(ToDisplayText(entry.pszText)), entry.children);
        } else if (entry.nId == ID_FILE_MRU_FILE1) {
            m_pRecentAnchor = menu->addAction(ToDisplayText(entry.pszText));
            m_pRecentAnchor->setEnabled(false);
        } else {
            QAction* action = menu->addAction(ToDisplayText(entry.pszText));
            action->setStatusTip(ToDisplayText(CommandPrompt(entry.nId)));
            if (const char* key = AcceleratorFor(entry.nId)) {
                action->setShortcut(QKeySequence(QString::fromLatin1(key)));
                action->setShortcutContext(Qt::WindowShortcut);
            }
            const unsigned id = entry.nId;
            connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
            // The map is keyed by id, so a second entry with the same id replaces the first here.
            m_menuActions[id] = action;
        }
    }
}

void CMainFrame::RebuildRecentFiles()
{
    if (!m_pFileMenu || !m_pRecentAnchor)
        return;
    // Deleting an action also removes it from the menu.
    for (QAction* action : m_recentActions)
        delete action;
    m_recentActions.clear();
    const CRecentFileList& files = m_pHost->RecentFiles();
    for (int i = 0; i < files.GetSize(); ++i) {
        // Entries are numbered from 1 with a mnemonic, so the first file shows as "&1 path".
        auto* action = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(ToDisplayText(files[i])), m_pFileMenu);
        action->setStatusTip(ToDisplayText(CommandPrompt(ID_FILE_MRU_FILE1)));
        // Captures the index, not the path: the host resolves index i against its own list on the
        // click.
        connect(action, &QAction::triggered, this, [this, i] {
            m_pHost->OnOpenRecentFile(i);
            UpdateCommandUI();
        });
        m_pFileMenu->insertAction(m_pRecentAnchor, action);
        m_recentActions.push_back(action);
    }
    m_pRecentAnchor->setVisible(files.GetSize() == 0);
}

void CMainFrame::AddView(QWidget* view)
{
    const bool first = m_pViews->count() == 0;
    m_pViews->addWidget(view);
    // Only the first view added becomes current; later ones wait for SwitchView.
    if (first)
        m_pViews->setCurrentWidget(view);
}

QWidget* CMainFrame::SwitchView(QWidget* view)
{
    QWidget* old = m_pViews->currentWidget();
    // A view not yet in the stack is added, so SwitchView also works for views never passed to
    // AddView.
    if (m_pViews->indexOf(view) == -1)
        m_pViews->addWidget(view);
    m_pViews->setCurrentWidget(view);
    view->update();
    UpdateCommandUI();
    // Returns the view that was current before, or null when there was none.
    return old;
}

QWidget* CMainFrame::GetActiveView() const
{
    return m_pViews->currentWidget();
}

void CMainFrame::ActivateFrame(int nCmdShow)
{
    CString rectText = CSettingsStore::GetProfileString(kSection, "Rect");
    CPlacementRect rect;
    if (!rectText.IsEmpty()) {
        rect = ParseRectText(rectText);
    } else {
        QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        QSize size = screen ? screen->size() : QSize(1024, 768);
        // With no stored placement, the default is taken from the screen size, or from 1024 by 768
        // when there is no screen.
        rect = DefaultPlacement(size.width(), size.height());
        // The first-run window is as wide as its list's columns need, as far as the
        // screen allows (below).
        const int missing = sizeHint().width() - (rect.right - rect.left);
        // If sizeHint wants 900 pixels and the default is 800 wide, missing is 100 and the
        // rectangle grows by 50 on each side. An odd 101 gives 50 on the left and 51 on the right.
        if (missing > 0) {
            rect.left -= missing / 2;
            rect.right += missing - missing / 2;
        }
    }
    // A placement saved on a larger screen, or at a smaller scale, is brought inside the
    // free area of the screen it is on, title bar and frame included; what is stored
    // changes only at the next exit.
    QRect placed(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // The screen is chosen by the rectangle's centre, with the window's own screen or the primary
    // screen as fallback.
    QScreen* screen = QGuiApplication::screenAt(placed.center());
    if (!screen)
        screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    // FrameMargins, taken from geometry and frameGeometry, shrink the area so the title bar and
    // borders fit too.
    placed = FitInto(placed, area.marginsRemoved(FrameMargins(geometry(), frameGeometry())));
    const int icon = CSettingsStore::GetProfileInt(kSection, "Icon", 0);
    const int max = CSettingsStore::GetProfileInt(kSection, "Max", 0);
    int show = nCmdShow;
    // The stored maximised flag decides only when the window was not stored minimised; otherwise
    // the caller's nCmdShow stays in force.
    if (icon == 0)
        show = max ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;

    m_pToolBar->setVisible(CSettingsStore::GetProfileInt(kSection, "Tool", 1) != 0);
    statusBar()->setVisible(CSettingsStore::GetProfileInt(kSection, "Status", 1) != 0);

    // Resetting to the normal state first makes setGeometry apply to the normal rectangle, not to
    // a maximised one.
    setWindowState(Qt::WindowNoState);
    setGeometry(placed);
    UpdateTitle();
    switch (show) {
    case SW_SHOWMAXIMIZED: showMaximized(); break;
    case SW_SHOWMINIMIZED: showMinimized(); break;
    default: showNormal(); break;
    }
    // The frame's own margins are known once the window is shown.
    if (windowState() == Qt::WindowNoState && !area.isEmpty() && !area.contains(frameGeometry()))
        setGeometry(FitInto(geometry(), area.marginsRemoved(FrameMargins(geometry(), frameGeometry()))));
    activateWindow();
    UpdateCommandUI();
}

void CMainFrame::UpdateTitle()
{
    setWindowTitle(ToDisplayText(m_pHost->FrameTitle()));
    if (m_pTray)
        m_pTray->SetTitle(windowTitle());
}

void CMainFrame::OnQuotesState(bool alertStanding, std::time_t lastUpdate)
{
    if (m_pTray)
        m_pTray->SetState(alertStanding, lastUpdate);
}

void CMainFrame::OnDestroy()
{
    // Runs once: a repeated call, or a close after it, skips the writing.
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    // normalGeometry keeps the restored rectangle while the window is maximised or minimised, so
    // that rectangle is what gets stored.
    QRect normal = normalGeometry();
    if (!normal.isValid())
        normal = geometry();
    int icon = 0;
    int max = 0;
    if (isMinimized()) {
        icon = 1;
        // Minimised from a maximised state, the window writes both Icon and Max as 1.
        max = (windowState() & Qt::WindowMaximized) ? 1 : 0;
    } else if (isMaximized()) {
        max = 1;
    }
    // Stored as left, top, right and bottom, the form that ParseRectText reads back in
    // ActivateFrame.
    CSettingsStore::WriteProfileString(kSection, "Rect",
                                       FormatRectText({ normal.left(), normal.top(), normal.left() + normal.width(),
                                                        normal.top() + normal.height() }));
    CSettingsStore::WriteProfileInt(kSection, "Icon", icon);
    CSettingsStore::WriteProfileInt(kSection, "Max", max);
    if (m_pToolBar)
        CSettingsStore::WriteProfileInt(kSection, "Tool", m_pToolBar->isHidden() ? 0 : 1);
    CSettingsStore::WriteProfileInt(kSection, "Status", statusBar()->isHidden() ? 0 : 1);
    CSettingsStore::Flush();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (!m_bDestroyed) {
        // The host may refuse; the window then stays open and nothing is written.
        if (!m_pHost->SaveModified()) {
            event->ignore();
            return;
        }
        OnDestroy();
        m_pHost->OnFrameDestroyed();
    }
    // Once the frame is destroyed, later close events are accepted without asking again.
    event->accept();
}

void CMainFrame::OnCommand(unsigned id)
{
    // Only a command that is enabled runs: a key stays inert while its entry is grey.
    CCmdUI ui;
    if (!RouteUpdate(id, ui) || !ui.bEnabled)
        return;
    // The active view is asked only if it is a command target.
    auto* view = dynamic_cast<CCmdTarget*>(GetActiveView());
    if (!(view && view->OnCmdMsg(id)) && !m_pHost->OnCmdMsg(id)) {
        // The two bar toggles fall to the frame only when neither the view nor the host handled
        // them.
        if (id == ID_VIEW_TOOLBAR)
            m_pToolBar->setVisible(m_pToolBar->isHidden());
        else if (id == ID_VIEW_STATUS_BAR)
            statusBar()->setVisible(statusBar()->isHidden());
    }
    UpdateCommandUI();
}

bool CMainFrame::OnUpdateFrameCmdUI(unsigned id, CCmdUI& ui) const
{
    if (id == ID_VIEW_TOOLBAR) {
        // nCheck is 1 when the bar is shown and 0 when it is hidden; the command is always
        // enabled.
        ui = { true, m_pToolBar->isHidden() ? 0 : 1 };
        return true;
    }
    if (id == ID_VIEW_STATUS_BAR) {
        ui = { true, statusBar()->isHidden() ? 0 : 1 };
        return true;
    }
    return false;
}

bool CMainFrame::RouteUpdate(unsigned id, CCmdUI& ui) const
{
    auto* view = dynamic_cast<const CCmdTarget*>(GetActiveView());
    // Short-circuits: the first handler that answers fills ui, and the later ones are not asked.
    return (view && view->OnUpdateCmdUI(id, ui)) || m_pHost->OnUpdateCmdUI(id, ui) || OnUpdateFrameCmdUI(id, ui);
}

void CMainFrame::UpdateCommandUI()
{
    auto update = [this](unsigned id, QAction* action) {
        CCmdUI ui;
        const bool handled = RouteUpdate(id, ui);
        // A command nobody handles is shown disabled.
        action->setEnabled(handled && ui.bEnabled);
        // An nCheck below 0 means the command has no checked state, so the action is made not
        // checkable.
        action->setCheckable(ui.nCheck >= 0);
        if (ui.nCheck >= 0)
            action->setChecked(ui.nCheck == 1);
    };
    for (auto& [id, action] : m_menuActions)
        update(id, action);
    for (auto& [id, action] : m_toolActions)
        update(id, action);
    for (auto& [id, action] : m_keyActions)
        update(id, action);
}

QAction* CMainFrame::MenuAction(unsigned id) const
{
    auto it = m_menuActions.find(id);
    return it == m_menuActions.end() ? nullptr : it->second;
}

QMenu* CMainFrame::BuildContextMenu()
{
    // Brought up to date first, because each context entry copies the enabled state of its main
    // menu action. An entry with no main menu action is disabled.
    UpdateCommandUI();
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("ContextMenu"));
    for (const CMenuEntry& entry : ContextMenu()) {
        if (entry.IsSeparator()) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(ToDisplayText(entry.pszText));
        action->setStatusTip(ToDisplayText(CommandPrompt(entry.nId)));
        QAction* main = MenuAction(entry.nId);
        action->setEnabled(main && main->isEnabled());
        const unsigned id = entry.nId;
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    }
    return menu;
}

void CMainFrame::TrackContextMenu(const QPoint& globalPos)
{
    QMenu* menu = BuildContextMenu();
    // Deleted when closed, since each call builds a new menu.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

void CMainFrame::OnSetMessageString(const CString& text)
{
    m_pMessagePane->setText(PaneText(text));
    m_pMessagePane->setProperty("rawText", ToDisplayText(text));
}

void CMainFrame::OnUpdateText(const CString& text)
{
    m_pUpdatePane->setText(PaneText(text));
    m_pUpdatePane->setProperty("rawText", ToDisplayText(text));
    // repaint draws the pane at once instead of on a later event-loop pass.
    m_pUpdatePane->repaint();
}
