/*
 * Resolves where each server is reached. Run overrides in a mutex-guarded map are looked up first,
 * then the settings store group, then the document's address or the built-in host. ServerUrl then
 * adds a scheme when the address has none.
 */
#include "quotes/ServerAddress.h"

#include <array>
#include <map>
#include <mutex>

#include "document/TavrinDoc.h"
#include "platform/SettingsStore.h"

namespace {
const CString kSection = "Settings/Servers";
// Positions 0..4 match ServerAddress's index; the last two entries name the built-in hosts.
const std::array<const char*, 7> kEntries = { "Server0", "Server1",       "Server2",      "Server3",
                                              "Server4", "FundChartHost", "TechChartHost" };
// Values of the two built-in hosts; the ports are those tavrin-services listens on.
const char* const kFundChartHost = "127.0.0.1:8615";
const char* const kTechChartHost = "127.0.0.1:8616";

std::mutex g_overrideLock;
std::map<std::string, CString> g_runOverrides;

// The override for entry, if any: this run's first, then the settings store.
bool FindOverride(const CString& entry, CString& value)
{
    {
        std::lock_guard lock(g_overrideLock);
        const auto found = g_runOverrides.find(entry.str());
        if (found != g_runOverrides.end()) {
            value = found->second;
            return true;
        }
    }
    // An empty stored value counts as no override, so the caller falls back.
    value = CSettingsStore::GetProfileString(kSection, entry);
    return !value.IsEmpty();
}
}

bool IsServerEntry(const CString& entry)
{
    for (const char* name : kEntries)
        if (entry == name)
            return true;
    return false;
}

bool SetRunOverride(const CString& entry, const CString& value)
{
    if (!IsServerEntry(entry))
        return false;
    std::lock_guard lock(g_overrideLock);
    // An empty value is erased rather than stored, since the map would return it as found.
    if (value.IsEmpty())
        g_runOverrides.erase(entry.str());
    else
        g_runOverrides[entry.str()] = value;
    return true;
}

void ClearRunOverrides()
{
    std::lock_guard lock(g_overrideLock);
    g_runOverrides.clear();
}

CString ServerAddress(const CTavrinDoc& doc, int index)
{
    if (index < 0 || index >= CTavrinDoc::kServerCount)
        return {};
    CString value;
    return FindOverride(kEntries[static_cast<size_t>(index)], value) ? value : doc.m_strServerAddr[index];
}

CString BuiltInHost(EBuiltInHost host)
{
    const bool fund = host == EBuiltInHost::FundChart;
    CString value;
    if (FindOverride(fund ? "FundChartHost" : "TechChartHost", value))
        return value;
    return fund ? kFundChartHost : kTechChartHost;
}

CString ServerUrl(const CString& address)
{
    CString start = address.Left(8);
    start.MakeLower();
    if (start.Find("http://") == 0 || start.Find("https://") == 0)
        return address;
    return "http://" + address;
}
