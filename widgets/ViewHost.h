#pragma once
// What a view, or a feature's commands, ask of the window the views live in: the frame
// implements it. Commands a view raises itself (its context menu) go through the
// frame's routing like any other.

#include <QPoint>

#include <ctime>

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
    // Adds a view to the window without showing it (the first one added is shown); it
    // lives as long as the window.
    virtual void AddView(QWidget* view) = 0;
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
