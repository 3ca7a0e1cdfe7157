#pragma once
// A ticker's technical-chart settings.

#include "platform/Archive.h"
#include "platform/CString.h"
#include "platform/Types.h"

class CTechChartInf {
public:
    std::int32_t m_nSchema = 0;
    CString m_strChartType = "Bar";
    CString m_strMovAvg1 = "50 day";
    CString m_strMovAvg2 = "100 day";
    CString m_strMovAvg3 = "200 day";
    CString m_strMacd = "12-25-9";
    CString m_strRoc = "16-8";
    CString m_strRsi = "14";
    CString m_strSto = "15-1-5-5";
    CString m_strTimeHorizon = "6 months";
    std::int32_t m_nIndicator = 2;
    BOOL m_bLogScale = FALSE;

    static constexpr std::int32_t kSchema = 0;

    void Serialize(CArchive& ar);
};
