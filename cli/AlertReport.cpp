/*
 * Finds the armed tickers whose stored quote reaches a price band and renders that list as a text
 * table or as one JSON object. ReachedBands walks the document under its mutex and keeps pointers
 * into the document's tickers. The table and JSON builders read through those pointers later,
 * outside the lock, so the tickers must stay in the document until rendering ends.
 */
#include "cli/AlertReport.h"

#include "cli/JsonWriter.h"
#include "cli/TextTable.h"

namespace {
// Anything but High, None included, is named "low"; ReachedBands never passes None because it
// drops those entries.
const char* BandName(EAlertBand band)
{
    return band == EAlertBand::High ? "high" : "low";
}
}

std::vector<CReachedBand> ReachedBands(const CTavrinDoc& doc, const std::function<bool(const CStkTicker&)>& tested)
{
    std::vector<CReachedBand> reached;
    // The lock covers the whole walk and every AlertBandReached test, but the pointers returned
    // outlive it.
    CSingleLock lock(doc.m_mutex);
    for (const auto& ticker : doc.m_arrTickers) {
        // Unarmed tickers are skipped before the filter is called, and an empty tested function
        // accepts every armed ticker.
        if (!ticker->m_bAlert || (tested && !tested(*ticker)))
            continue;
        const EAlertBand band = AlertBandReached(*ticker);
        if (band != EAlertBand::None)
            reached.push_back({ ticker.get(), band });
    }
    return reached;
}

std::string ReachedBandTable(const std::vector<CReachedBand>& reached)
{
    CTextTable table({ "Symbol", "Band", "Last", "High", "Low", "High target", "Low target" });
    for (const CReachedBand& entry : reached) {
        const CStkTicker& ticker = *entry.pTicker;
        table.AddRow({ ticker.m_strSymbol.str(), BandName(entry.band), ticker.m_strLast.str(), ticker.m_strHigh.str(),
                       ticker.m_strLow.str(), ticker.m_strHighTarget.str(), ticker.m_strLowTarget.str() });
    }
    return table.Render();
}

std::string ReachedBandJson(const std::vector<CReachedBand>& reached)
{
    CJsonWriter json;
    json.BeginObject();
    // "fired" is always written, as an empty array when nothing is reached, so a script can read
    // the key unconditionally.
    json.Key("fired");
    json.BeginArray();
    for (const CReachedBand& entry : reached) {
        const CStkTicker& ticker = *entry.pTicker;
        json.BeginObject();
        json.Key("m_strSymbol");
        json.String(ticker.m_strSymbol);
        json.Key("band");
        json.String(BandName(entry.band));
        json.Key("m_strLast");
        json.String(ticker.m_strLast);
        json.Key("m_strHigh");
        json.String(ticker.m_strHigh);
        json.Key("m_strLow");
        json.String(ticker.m_strLow);
        json.Key("m_strHighTarget");
        json.String(ticker.m_strHighTarget);
        json.Key("m_strLowTarget");
        json.String(ticker.m_strLowTarget);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    return json.Text();
}
