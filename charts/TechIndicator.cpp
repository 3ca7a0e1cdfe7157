#include "charts/TechIndicator.h"

#include <iterator>

namespace {

struct CIndicator {
    const char* value;                 // after "&chart="
    const char* parameterKey;          // null when the indicator has no parameter
    CString CTechChartInf::*parameter; // the setting that key carries
    const char* suffix;                // of the saved page's name
};

// In the order of the dialog's radio buttons: m_nIndicator 0 to 5.
const CIndicator kIndicators[] = {
    { "vol", nullptr, nullptr, "_VOL" },
    { "obv", nullptr, nullptr, "_OBV" },
    { "sto", "&sto=", &CTechChartInf::m_strSto, "_STO" },
    { "rsi", "&rsi=", &CTechChartInf::m_strRsi, "_RSI" },
    { "macd", "&macd=", &CTechChartInf::m_strMacd, "_MACD" },
    { "roc", "&roc=", &CTechChartInf::m_strRoc, "_ROC" },
};

const CIndicator* Find(int indicator)
{
    return indicator >= 0 && indicator < static_cast<int>(std::size(kIndicators)) ? &kIndicators[indicator] : nullptr;
}

} // namespace

CString TechIndicatorQuery(const CTechChartInf& settings)
{
    CString query = "&chart=";
    if (const CIndicator* indicator = Find(settings.m_nIndicator)) {
        query += indicator->value;
        if (indicator->parameterKey)
            query += indicator->parameterKey + settings.*indicator->parameter;
    }
    return query;
}

CString TechPageSuffix(int indicator)
{
    const CIndicator* found = Find(indicator);
    return found ? found->suffix : "";
}
