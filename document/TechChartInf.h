#pragma once
// A ticker's technical-chart settings, and the slot a ticker keeps them in.

#include <memory>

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
    void Store(CArchive& ar) const;

    friend bool operator==(const CTechChartInf&, const CTechChartInf&) = default;
};

// Nearly every ticker keeps the default settings, and nine texts each would be
// most of a ticker's memory: the slot holds settings only when they differ from
// the defaults, and shows the one shared set of defaults otherwise.
class CTechChartSlot {
public:
    CTechChartSlot() = default;
    CTechChartSlot(const CTechChartSlot&) = delete;
    CTechChartSlot& operator=(const CTechChartSlot&) = delete;

    const CTechChartInf& Get() const { return m_pOwn ? *m_pOwn : Defaults(); }
    operator const CTechChartInf&() const { return Get(); }

    // The settings to change in place; the ticker holds its own set from now on.
    CTechChartInf& Edit();
    // Takes these settings; the defaults free the ticker's own set.
    void Set(const CTechChartInf& settings);
    bool HoldsOwn() const { return m_pOwn != nullptr; }

    void Serialize(CArchive& ar);

    static const CTechChartInf& Defaults();

private:
    std::unique_ptr<CTechChartInf> m_pOwn;
};
