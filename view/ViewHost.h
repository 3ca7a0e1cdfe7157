#pragma once
// What a view asks of the window it lives in: the frame implements it. Commands a view
// raises itself (its context menu) go through the frame's routing like any other.

#include <QPoint>

#include <ctime>

class CSummaryView;
class CTavrinView;
class QWidget;

class CViewHost {
public:
    virtual ~CViewHost() = default;
    // The selection or the rows changed: menus and buttons show the commands' new state.
    virtual void OnCommandStateChanged() = 0;
    // Shows the list's context menu at a screen point; the chosen command goes through
    // the frame's command routing.
    virtual void TrackContextMenu(const QPoint& globalPos) = 0;
    // Puts a view in place of the active one; returns the one that was active.
    virtual QWidget* SwitchView(QWidget* view) = 0;
    virtual QWidget* GetActiveView() const = 0;
    // Makes the market summary view of a quotes view (on the first summary page) and
    // adds it to the window without showing it. It lives as long as the window.
    virtual CSummaryView* CreateSummaryView(CTavrinView& quotesView) = 0;
    // The top-level window, the parent of dialogs.
    virtual QWidget* Window() = 0;
    // What shows the portfolio outside the window (the tray icon): whether an alert
    // stands (a row shows the lamp) and when quotes last arrived (0: not yet).
    virtual void OnQuotesState(bool alertStanding, std::time_t lastUpdate)
    {
        (void)alertStanding;
        (void)lastUpdate;
    }
};
