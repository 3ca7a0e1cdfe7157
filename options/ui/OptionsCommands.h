#pragma once
// The options command of the quotes view: the options sheet filled from the portfolio
// and, when it is confirmed, the values written back. What they change (the update
// timers, the worker pool after a proxy change) the view puts into effect through the
// function it gives this target.

#include <functional>

#include "options/OptionValues.h"
#include "platform/CmdTarget.h"

class COptionsSheet;
class QWidget;

class COptionsCommands : public CCmdTarget {
public:
    using CApplied = std::function<void(const COptionsOutcome&)>;
    // doc and view must outlive this object; the sheet opens over view's window, and
    // applied runs after confirmed values were written back.
    COptionsCommands(CTavrinDoc& doc, QWidget& view, CApplied applied)
        : m_doc(doc)
        , m_view(view)
        , m_applied(std::move(applied))
    {
    }

    bool OnCmdMsg(unsigned id) override;
    bool OnUpdateCmdUI(unsigned id, CCmdUI& ui) const override;

    void OnOptions();

    // The options sheet while it is open.
    COptionsSheet* m_pOptionsSheet = nullptr;

private:
    CTavrinDoc& m_doc;
    QWidget& m_view;
    CApplied m_applied;
};
