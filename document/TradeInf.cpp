/*
 * Reads or writes one trade record: the schema number, then the five texts in file order, then the
 * side.
 */
#include "document/TradeInf.h"

#include "platform/MessageBox.h"

void CTradeInf::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kSchema << m_strDate << m_strPrice << m_strShares << m_strCommission << m_strAmount << m_nBuySell;
        return;
    }
    ar >> m_nSchema;
    // Schemas -1 and 0 share one layout; any other is noted as unread and leaves every field as it
    // was.
    if (m_nSchema != -1 && m_nSchema != 0) {
        ar.NoteUnreadRecord();
        AfxMessageBox("Unable to read trade information.", MB_OK);
        return;
    }
    ar >> m_strDate >> m_strPrice >> m_strShares >> m_strCommission >> m_strAmount >> m_nBuySell;
}
