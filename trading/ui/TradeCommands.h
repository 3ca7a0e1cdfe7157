#pragma once
// The trade command of the quotes view: the Trade Details dialog over the portfolio,
// opened on the ticker of the first selected row.

#include <functional>

#include "platform/CmdTarget.h"

class CStkTicker;
class CTavrinDoc;
class QWidget;

class CTradeCommands : public CCmdTarget {
public:
    // doc must outlive this object. firstSelected: the first selected row's ticker, or
    // null; dialogParent: the window the dialog opens over.
    CTradeCommands(CTavrinDoc& doc, std::function<CStkTicker*()> firstSelected, std::function<QWidget*()> dialogParent)
        : m_doc(doc)
        , m_firstSelected(std::move(firstSelected))
        , m_dialogParent(std::move(dialogParent))
    {
    }

    bool OnCmdMsg(unsigned id) override;
    bool OnUpdateCmdUI(unsigned id, CCmdUI& ui) const override;

    void OnTrade();

private:
    CTavrinDoc& m_doc;
    std::function<CStkTicker*()> m_firstSelected;
    std::function<QWidget*()> m_dialogParent;
};
