// The options command of the quotes view: the options sheet filled from the portfolio,
// and, when it is confirmed, the values written back and handed to the view to put into
// effect.

#include "options/ui/OptionsCommands.h"

#include "options/ui/OptionsSheet.h"
#include "resources/CommandIds.h"

namespace {
const CCommandEntry<COptionsCommands> kOptionsCommands[] = {
    { ID_VIEW_OPTIONS, ID_VIEW_OPTIONS, [](COptionsCommands& c, unsigned) { c.OnOptions(); }, nullptr },
};
}

bool COptionsCommands::OnCmdMsg(unsigned id)
{
    return DispatchCommand<COptionsCommands>(*this, kOptionsCommands, id);
}

bool COptionsCommands::OnUpdateCmdUI(unsigned id, CCmdUI& ui) const
{
    return DispatchUpdate<COptionsCommands>(*this, kOptionsCommands, id, ui);
}

void COptionsCommands::OnOptions()
{
    COptionValues values = ReadOptionValues(m_doc);
    int result = QDialog::Rejected;
    {
        COptionsSheet sheet(m_doc, values, m_view.window());
        m_pOptionsSheet = &sheet;
        result = sheet.exec();
        m_pOptionsSheet = nullptr;
    }
    if (result != QDialog::Accepted)
        return;
    m_applied(WriteOptionValues(m_doc, values));
}
