#pragma once
// Request tags: what a request is for. Quote tags are the symbols joined by "+",
// summary tags "NYSE", "NASDAQ" or "AMEX", price chart tags end in ":CHART" and
// technical chart tags begin with "TECH GRAPH:".

#include "platform/CString.h"

// The tag a worker shows and replies with: a chart or graph tag stays as it is; any
// other tag is rebuilt from the URL (an exchange name from a summary file name, else
// the text after the URL's last "=", else the whole URL).
CString NormalizeTag(const CString& tag, const CString& url);

// The beginning of a technical chart tag; the symbol follows it.
inline constexpr const char kTechChartTag[] = "TECH GRAPH:";
// Whether a reply's tag is a technical chart's. Only that form counts, so a ':' in a
// quote symbol does not send its batch down the technical chart path.
bool IsTechChartTag(const CString& tag);
