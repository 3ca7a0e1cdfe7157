#pragma once
// The alert command of the quotes view: Portfolio > Alert opens the Alert dialog over
// every ticker of the portfolio. The view asks this target after its own tables.

#include "platform/CmdTarget.h"

class CTavrinDoc;
class QWidget;

class CAlertCommands : public CCmdTarget {
public:
    // Both must outlive this object; the dialog opens over view's window.
    CAlertCommands(CTavrinDoc& doc, QWidget& view)
        : m_doc(doc)
        , m_view(view)
    {
    }

    bool OnCmdMsg(unsigned id) override;
    bool OnUpdateCmdUI(unsigned id, CCmdUI& ui) const override;

    void OnConfigAlert();

private:
    CTavrinDoc& m_doc;
    QWidget& m_view;
};
