#pragma once
// The program's window: the active view, a tool bar, a two-pane status bar (messages,
// and the update texts), the main menu and the keys. Every command goes first to the
// active view, then to the application, then to the frame itself. The window comes
// back where the user left it: the placement and the bars' visibility are written when
// the window is destroyed and applied again at every activation (each new or opened
// document).

#include <map>
#include <vector>

#include "app/FrameWnd.h"
#include "platform/CmdTarget.h"

class CFrameHost;
class CTrayIcon;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolBar;
struct CMenuEntry;

class CMainFrame : public CFrameWnd {
public:
    explicit CMainFrame(CFrameHost* host);
    ~CMainFrame() override;

    bool OnCreate() override;
    void ActivateFrame(int nCmdShow = SW_SHOWNORMAL) override;
    // Writes the placement and the bars' visibility.
    void OnDestroy();
    void UpdateTitle() override;
    void UpdateCommandUI() override;

    // CViewHost
    void AddView(QWidget* view) override;
    void OnCommandStateChanged() override { UpdateCommandUI(); }
    void TrackContextMenu(const QPoint& globalPos) override;
    QWidget* SwitchView(QWidget* view) override;
    QWidget* GetActiveView() const override;
    QWidget* Window() override { return this; }
    void OnQuotesState(bool alertStanding, std::time_t lastUpdate) override;

    // Runs a command through the active view, the application and the frame.
    void OnCommand(unsigned id);
    // The action of a command's main menu entry, or null.
    QAction* MenuAction(unsigned id) const;
    QToolBar* ToolBar() const { return m_pToolBar; }
    QLabel* MessagePane() const { return m_pMessagePane; }
    QLabel* UpdatePane() const { return m_pUpdatePane; }
    // The icon in the desktop's tray (kept, and shown only when the desktop has a tray).
    CTrayIcon* TrayIcon() const { return m_pTray; }
    // The context menu as it would be shown (for inspection); the caller owns it.
    QMenu* BuildContextMenu();

    void OnSetMessageString(const CString& text);
    void OnUpdateText(const CString& text);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenu(QMenu* menu, const std::vector<CMenuEntry>& entries);
    void RebuildRecentFiles();
    bool OnUpdateFrameCmdUI(unsigned id, CCmdUI& ui) const;
    // The command state as the routing gives it: false when nobody handles the command.
    bool RouteUpdate(unsigned id, CCmdUI& ui) const;

    CFrameHost* m_pHost;
    QStackedWidget* m_pViews;
    QToolBar* m_pToolBar = nullptr;
    QLabel* m_pMessagePane = nullptr;
    QLabel* m_pUpdatePane = nullptr;
    CTrayIcon* m_pTray = nullptr;
    QMenu* m_pFileMenu = nullptr;
    QAction* m_pRecentAnchor = nullptr;
    std::vector<QAction*> m_recentActions;
    std::map<unsigned, QAction*> m_menuActions;
    std::vector<std::pair<unsigned, QAction*>> m_toolActions;
    std::vector<std::pair<unsigned, QAction*>> m_keyActions;
    bool m_bDestroyed = false;
};
