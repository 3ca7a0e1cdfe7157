#pragma once
// The program's window: the active view, a tool bar, a two-pane status bar (messages,
// and the update texts), the main menu and the keys. It comes back where the user left
// it: the placement and the bars' visibility are written when the window is destroyed
// and applied again at every activation (each new or opened document).

#include <QMainWindow>

#include <map>
#include <vector>

#include "platform/CString.h"

class CTavrinApp;
class CTavrinView;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolBar;
struct CMenuEntry;

class CMainFrame : public QMainWindow {
public:
    // The show command of a start without a placement of its own.
    static constexpr int SW_SHOWNORMAL = 1;

    explicit CMainFrame(CTavrinApp* app);
    ~CMainFrame() override;

    // Bars, menu and status panes; false when they could not be made.
    bool OnCreate();
    // Applies the stored placement and bars, sets the title, and shows the window.
    void ActivateFrame(int nCmdShow = SW_SHOWNORMAL);
    // Writes the placement and the bars' visibility.
    void OnDestroy();

    void SetView(CTavrinView* view);
    CTavrinView* GetView() const { return m_pView; }
    // Puts a view in place of the active one; returns the one that was active.
    QWidget* SwitchView(QWidget* view);
    QWidget* GetActiveView() const;

    // Runs a command through the view, the application and the frame.
    void OnCommand(unsigned id);
    // Brings every menu entry and button up to date (enabled, checked).
    void UpdateCommandUI();
    // The action of a command's main menu entry, or null.
    QAction* MenuAction(unsigned id) const;
    QToolBar* ToolBar() const { return m_pToolBar; }
    QLabel* MessagePane() const { return m_pMessagePane; }
    QLabel* UpdatePane() const { return m_pUpdatePane; }
    // The context menu of the quotes list, built and shown at a screen point.
    void ShowContextMenu(const QPoint& globalPos);
    // The context menu as it would be shown (for inspection); the caller owns it.
    QMenu* BuildContextMenu();
    void SetTitle(const CString& documentTitle);

    void OnSetMessageString(const CString& text);
    void OnUpdateText(const CString& text);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenu(QMenu* menu, const std::vector<CMenuEntry>& entries);
    void RebuildRecentFiles();
    bool OnUpdateFrameCmdUI(unsigned id, bool& enabled, int& check) const;

    CTavrinApp* m_pApp;
    CTavrinView* m_pView = nullptr;
    QStackedWidget* m_pViews;
    QToolBar* m_pToolBar = nullptr;
    QLabel* m_pMessagePane = nullptr;
    QLabel* m_pUpdatePane = nullptr;
    QMenu* m_pFileMenu = nullptr;
    QAction* m_pRecentAnchor = nullptr;
    std::vector<QAction*> m_recentActions;
    std::map<unsigned, QAction*> m_menuActions;
    std::vector<std::pair<unsigned, QAction*>> m_toolActions;
    std::vector<std::pair<unsigned, QAction*>> m_keyActions;
    bool m_bDestroyed = false;
};
