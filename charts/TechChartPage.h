#pragma once
// The local page of a technical chart: the technical chart server answers with a page
// of its own, from which at most three image addresses that belong to the symbol are
// kept, in a page of one line that shows just those images, centred, one under the
// other. The images stay on the server; the page refers to them.

#include "platform/CString.h"

class CStkTicker;

// Builds the page from the server's page. Returns false, and leaves page alone, when
// the symbol (case-sensitive, as given) does not occur in the server's page, or is
// empty (no name to save it under).
bool BuildTechChartPage(const CString& symbol, const CString& serverPage, CString& page);

// The page's file: chart folder + symbol in lower case + the indicator suffix of the
// record found for it (none when found is null) + ".HTML", kept inside the folder by
// the rule of the price charts' files.
CString TechChartFileName(const CString& chartDir, const CString& symbol, const CStkTicker* found);
