#include "document/TechChartInf.h"

#include "platform/MessageBox.h"

void CTechChartInf::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kSchema << m_strChartType << m_strMovAvg1 << m_strMovAvg2 << m_strMovAvg3 << m_strMacd << m_strRoc
           << m_strRsi << m_strSto << m_strTimeHorizon << m_nIndicator << m_bLogScale;
        return;
    }
    ar >> m_nSchema;
    if (m_nSchema != -1 && m_nSchema != 0) {
        ar.NoteUnreadRecord();
        // The misspelling is the program's own text, which users and scripts match on.
        AfxMessageBox("Unable to read techincal chart information.", MB_OK);
        return;
    }
    ar >> m_strChartType >> m_strMovAvg1 >> m_strMovAvg2 >> m_strMovAvg3 >> m_strMacd >> m_strRoc >> m_strRsi >>
        m_strSto >> m_strTimeHorizon >> m_nIndicator >> m_bLogScale;
}
