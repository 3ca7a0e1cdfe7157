#pragma once
// The main window as the application sees it: created once, activated for every new or
// opened document, and the place the views live in (CViewHost). The window itself is
// CMainFrame; the application reaches it through this interface only.

#include <QMainWindow>

#include <memory>

#include "platform/CString.h"
#include "widgets/ViewHost.h"

class CFrameHost;

class CFrameWnd : public QMainWindow, public CViewHost {
public:
    // The show command of a start without a placement of its own.
    static constexpr int SW_SHOWNORMAL = 1;

    // Bars, menu and status panes; false when they could not be made.
    virtual bool OnCreate() = 0;
    // Applies the stored placement and bars, sets the title, and shows the window.
    virtual void ActivateFrame(int nCmdShow = SW_SHOWNORMAL) = 0;
    // Shows the application's title with the document's again (after Save As).
    virtual void UpdateTitle() = 0;
    // Brings every menu entry and button up to date (enabled, checked).
    virtual void UpdateCommandUI() = 0;
};

std::unique_ptr<CFrameWnd> CreateMainFrame(CFrameHost* host);
