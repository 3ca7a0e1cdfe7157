#pragma once
// The market summary requests: one page per exchange from the summary server. They sit
// with the other request building, below both the quotes view that queues them and the
// summary view that shows their pages.

#include <memory>
#include <string_view>

#include "document/Request.h"

class CTavrinDoc;

// The kinds of summary, as the Summary menu's commands ask for them.
constexpr int kSummaryNYSE = 0;
constexpr int kSummaryNASDAQ = 1;
constexpr int kSummaryAMEX = 2;

// The kind whose tag is exchange ("NYSE", "NASDAQ" or "AMEX", any case); -1 for any
// other text.
int SummaryKindOf(std::string_view exchange);

// The request of a kind: "http://" + the summary server (the document's first server
// address, after the overrides) + the kind's page, tagged "NYSE", "NASDAQ" or "AMEX".
// Null for any other kind. The caller queues it (CQuoteFeed::QueueRequest) and marks
// the summary pending.
std::unique_ptr<CRequest> MarketSummaryRequest(const CTavrinDoc& doc, int kind);
