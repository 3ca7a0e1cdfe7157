// The options command of the quotes view: the options sheet filled from the portfolio,
// and, when it is confirmed, the values written back and put into effect (the update
// timers restarted or stopped, the worker pool replaced after a proxy change).

#include "view/TavrinView.h"

#include "platform/StatusText.h"
#include "options/OptionValues.h"
#include "quotes/UpdateSchedule.h"
#include "resources/CommandIds.h"
#include "options/ui/OptionsSheet.h"

namespace {
const CCommandEntry<CTavrinView> kOptionsCommands[] = {
    { ID_VIEW_OPTIONS, ID_VIEW_OPTIONS, [](CTavrinView& v, unsigned) { v.OnOptions(); }, nullptr },
};
}

CTavrinView::CCommandTable CTavrinView::OptionsCommands()
{
    return kOptionsCommands;
}

void CTavrinView::OnOptions()
{
    COptionValues values = ReadOptionValues(*m_pDoc);
    int result = QDialog::Rejected;
    {
        COptionsSheet sheet(*m_pDoc, values, window());
        m_pOptionsSheet = &sheet;
        result = sheet.exec();
        m_pOptionsSheet = nullptr;
    }
    if (result != QDialog::Accepted)
        return;
    const COptionsOutcome outcome = WriteOptionValues(*m_pDoc, values);
    StopTimer(m_nUpdateTimer);
    StopTimer(m_nClockTimer);
    if (outcome.bUpdatesOff)
        SetUpdateText("%s", kUpdatesOffText);
    else
        StartTimers();
    // Workers read the proxy as they start: only a new pool uses a new proxy.
    if (outcome.bProxyChanged)
        m_pFeed->CreateWorkers();
}
