#include "document/TechChartInf.h"

#include "platform/MessageBox.h"

void CTechChartInf::Store(CArchive& ar) const
{
    ar << kSchema << m_strChartType << m_strMovAvg1 << m_strMovAvg2 << m_strMovAvg3 << m_strMacd << m_strRoc << m_strRsi
       << m_strSto << m_strTimeHorizon << m_nIndicator << m_bLogScale;
}

void CTechChartInf::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        Store(ar);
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

namespace {
// The defaults as a file stores them.
const std::string& StoredDefaults()
{
    static const std::string bytes = [] {
        CArchive ar;
        CTechChartSlot::Defaults().Store(ar);
        return ar.Bytes();
    }();
    return bytes;
}
}

const CTechChartInf& CTechChartSlot::Defaults()
{
    static const CTechChartInf defaults;
    return defaults;
}

CTechChartInf& CTechChartSlot::Edit()
{
    if (!m_pOwn)
        m_pOwn = std::make_unique<CTechChartInf>();
    return *m_pOwn;
}

void CTechChartSlot::Set(const CTechChartInf& settings)
{
    if (settings == Defaults())
        m_pOwn.reset();
    else if (m_pOwn)
        *m_pOwn = settings;
    else
        m_pOwn = std::make_unique<CTechChartInf>(settings);
}

void CTechChartSlot::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        Get().Store(ar);
        return;
    }
    // Nearly every ticker stores the defaults: their bytes are passed over rather than
    // read into texts only to be compared and dropped.
    if (ar.SkipIfNext(StoredDefaults())) {
        m_pOwn.reset();
        return;
    }
    // Read over the settings held, so that a record of an unknown layout keeps them.
    CTechChartInf read = Get();
    read.Serialize(ar);
    Set(read);
}
