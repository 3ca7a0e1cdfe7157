#pragma once
// The steps tavrin-screenshot takes with the window before it grabs it, kept in the
// program's library so that the tests take the same steps.

#include <functional>

class CTavrinView;

// Runs the event loop until done() holds or 15 seconds have passed; returns done().
bool WaitUntil(const std::function<bool()>& done);

// Runs the view's command and waits until every request it queued is answered.
bool RunAndWait(CTavrinView* view, unsigned id);

// Brings the update pane to what the window shows from its next clock tick on: a
// refresh answered within its own second would otherwise leave that second's
// countdown, counted from the market's opening time, in the picture.
void ShowNextClockTick(CTavrinView* view);
