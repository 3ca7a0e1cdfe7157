/*
 * Writes an opened portfolio as JSON by walking the document, its tickers, each ticker's trades
 * and its chart settings through one CJsonWriter. Fields go out as strings or 64-bit numbers under
 * the member names, in a fixed order. WriteDocument emits the whole object. The two public
 * functions differ only in whether the writer collects text or streams to a FILE.
 */
#include "cli/DocumentJson.h"

#include "cli/JsonWriter.h"

namespace {

void Field(CJsonWriter& json, const char* key, const CString& value)
{
    json.Key(key);
    json.String(value);
}

// Integer and BOOL members take this overload, so flags come out as numbers rather than JSON true
// or false.
void Field(CJsonWriter& json, const char* key, std::int64_t value)
{
    json.Key(key);
    json.Number(value);
}

void WriteTrade(CJsonWriter& json, const CTradeInf& trade)
{
    json.BeginObject();
    Field(json, "m_nSchema", trade.m_nSchema);
    Field(json, "m_strDate", trade.m_strDate);
    Field(json, "m_strPrice", trade.m_strPrice);
    Field(json, "m_strShares", trade.m_strShares);
    Field(json, "m_strCommission", trade.m_strCommission);
    Field(json, "m_strAmount", trade.m_strAmount);
    Field(json, "m_nBuySell", trade.m_nBuySell);
    Field(json, "m_strGain", trade.m_strGain);
    json.EndObject();
}

void WriteTechChart(CJsonWriter& json, const CTechChartInf& chart)
{
    json.BeginObject();
    Field(json, "m_nSchema", chart.m_nSchema);
    Field(json, "m_strChartType", chart.m_strChartType);
    Field(json, "m_strMovAvg1", chart.m_strMovAvg1);
    Field(json, "m_strMovAvg2", chart.m_strMovAvg2);
    Field(json, "m_strMovAvg3", chart.m_strMovAvg3);
    Field(json, "m_strMacd", chart.m_strMacd);
    Field(json, "m_strRoc", chart.m_strRoc);
    Field(json, "m_strRsi", chart.m_strRsi);
    Field(json, "m_strSto", chart.m_strSto);
    Field(json, "m_strTimeHorizon", chart.m_strTimeHorizon);
    Field(json, "m_nIndicator", chart.m_nIndicator);
    Field(json, "m_bLogScale", chart.m_bLogScale);
    json.EndObject();
}

void WriteTicker(CJsonWriter& json, const CStkTicker& ticker)
{
    json.BeginObject();
    Field(json, "m_nSchema", ticker.m_nSchema);
    Field(json, "m_bIndex", ticker.m_bIndex);
    Field(json, "m_bAlert", ticker.m_bAlert);
    // mask and iImage are fields of the ticker's m_lvItem and are written under their own short
    // names.
    Field(json, "mask", ticker.m_lvItem.mask);
    Field(json, "iImage", ticker.m_lvItem.iImage);
    Field(json, "m_strSymbol", ticker.m_strSymbol);
    Field(json, "m_strLast", ticker.m_strLast);
    Field(json, "m_strChange", ticker.m_strChange);
    Field(json, "m_strPctChange", ticker.m_strPctChange);
    Field(json, "m_strVolume", ticker.m_strVolume);
    Field(json, "m_strHigh", ticker.m_strHigh);
    Field(json, "m_strLow", ticker.m_strLow);
    Field(json, "m_strLastUpdated", ticker.m_strLastUpdated);
    Field(json, "m_strHighTarget", ticker.m_strHighTarget);
    Field(json, "m_strLowTarget", ticker.m_strLowTarget);
    Field(json, "m_bMutualFund", ticker.m_bMutualFund);
    // Trades are written in stored order; a ticker with none gets [].
    json.Key("m_arrTrades");
    json.BeginArray();
    for (const auto& trade : ticker.m_arrTrades)
        WriteTrade(json, *trade);
    json.EndArray();
    Field(json, "m_nSharesOnHand", ticker.m_nSharesOnHand);
    json.Key("m_techChart");
    WriteTechChart(json, ticker.m_techChart);
    json.EndObject();
}

} // namespace

namespace {

// The top level holds opened, messages and document in that order. document is always written, so
// a failed open shows whatever the document holds.
void WriteDocument(CJsonWriter& json, const CTavrinDoc& doc, bool opened, const std::vector<CString>& messages)
{
    json.BeginObject();
    json.Key("opened");
    // opened is the only member written as a real JSON boolean.
    json.Bool(opened);
    json.Key("messages");
    json.BeginArray();
    for (const CString& message : messages)
        json.String(message);
    json.EndArray();

    json.Key("document");
    json.BeginObject();
    json.Key("m_arrTickers");
    json.BeginArray();
    for (const auto& ticker : doc.m_arrTickers)
        WriteTicker(json, *ticker);
    json.EndArray();
    Field(json, "m_bSkipWeekends", doc.m_bSkipWeekends);
    Field(json, "m_nUpdateMode", doc.m_nUpdateMode);
    Field(json, "m_strMarketOpen", doc.m_strMarketOpen);
    Field(json, "m_strMarketClose", doc.m_strMarketClose);
    Field(json, "m_nUpdateInterval", doc.m_nUpdateInterval);
    Field(json, "m_nMaxPerRequest", doc.m_nMaxPerRequest);
    Field(json, "m_bAskBeforeDelete", doc.m_bAskBeforeDelete);
    Field(json, "m_bAutoSave", doc.m_bAutoSave);
    Field(json, "m_bUpperCase", doc.m_bUpperCase);
    Field(json, "m_nPriceFormat", doc.m_nPriceFormat);
    Field(json, "m_strProxyHost", doc.m_strProxyHost);
    Field(json, "m_strProxyPort", doc.m_strProxyPort);
    Field(json, "m_bUseProxy", doc.m_bUseProxy);
    json.Key("m_strServerAddr");
    json.BeginArray();
    // Server addresses form a plain string array, so each keeps its index as stored.
    for (const CString& address : doc.m_strServerAddr)
        json.String(address);
    json.EndArray();
    Field(json, "m_nAlertFrequency", doc.m_nAlertFrequency);
    Field(json, "m_nAlertType", doc.m_nAlertType);
    Field(json, "m_nAlertRepeat", doc.m_nAlertRepeat);
    Field(json, "m_strAlertWave", doc.m_strAlertWave);
    Field(json, "m_strChartDuration", doc.m_strChartDuration);
    Field(json, "m_strChartUnit", doc.m_strChartUnit);
    Field(json, "m_strChartDir", doc.m_strChartDir);
    Field(json, "m_nFileVersion", doc.m_nFileVersion);
    json.EndObject();
    json.EndObject();
}

} // namespace

std::string DocumentJson(const CTavrinDoc& doc, bool opened, const std::vector<CString>& messages)
{
    // Without a FILE the writer gathers the text, which Text() returns whole.
    CJsonWriter json;
    WriteDocument(json, doc, opened, messages);
    return json.Text();
}

bool WriteDocumentJson(std::FILE* out, const CTavrinDoc& doc, bool opened, const std::vector<CString>& messages)
{
    CJsonWriter json(out);
    WriteDocument(json, doc, opened, messages);
    // Flush runs first. The newline is still attempted when it fails, and the result is true only
    // if both succeed.
    const bool written = json.Flush();
    return std::fputc('\n', out) != EOF && written;
}
