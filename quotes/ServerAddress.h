#pragma once
// Where each web service is reached. A document carries five server addresses; the
// fund chart and technical chart hosts are built in. Each can be overridden, first by
// the running program (the command line), then by the settings store's group
// "Settings/Servers", and an override wins over the document when a URL is built, so
// portfolios that carry old addresses still reach today's services.

#include "platform/CString.h"

class CTavrinDoc;

enum class EBuiltInHost { FundChart, TechChart };

// The address of the document's server at index (0..4), after the overrides.
CString ServerAddress(const CTavrinDoc& doc, int index);
// A built-in host, after the overrides.
CString BuiltInHost(EBuiltInHost host);

// The start of every URL on a server: "http://" + its address, or the address as it
// stands when it names its scheme ("http://" or "https://", in any case), so that a
// server reached over TLS is given as "https://host[:port]".
CString ServerUrl(const CString& address);

// The override entries' names in "Settings/Servers": "Server0".."Server4",
// "FundChartHost", "TechChartHost". Unknown names are refused (false).
bool IsServerEntry(const CString& entry);
// Overrides for this run only (e.g. from the command line); an empty value removes one.
bool SetRunOverride(const CString& entry, const CString& value);
void ClearRunOverrides();
