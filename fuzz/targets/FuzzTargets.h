#pragma once
// The fuzz targets: each reads one input and checks what it can of the result. A
// failed check throws CFuzzCheckFailure; a fault of memory or undefined behaviour is
// left to the sanitizers. The libFuzzer programs (fuzz/) and the replay test
// (tests/fuzz/) call them.

#include <string_view>

// A portfolio file: opened from the bytes, saved and opened again; the two read the same.
void FuzzPortfolio(std::string_view input);
// A quote page for a several-symbol or one-symbol tag, applied in the price format the
// input chooses to a portfolio of the tag's symbols.
void FuzzQuotePage(std::string_view input);
// A market summary page, read into its three lists and laid out as the report's rows.
void FuzzMarketSummary(std::string_view input);
// A technical chart server page made into the local page and written to the chart folder.
void FuzzTechChartPage(std::string_view input);
// A request as tavrin-services reads it: its arrival, its target, query and symbols,
// and the reply the page service gives.
void FuzzServiceRequest(std::string_view input);
// The live sources' JSON answers and the user's data files, as tavrin-services reads them.
void FuzzMarketData(std::string_view input);

struct CFuzzTarget {
    const char* m_pszName; // the folder name under fuzz/corpus and fuzz/regressions
    void (*m_pEntry)(std::string_view input);
};

// Every target of fuzz/targets.txt, in its order: kFuzzTargets.
#include "FuzzTargetTable.h"
