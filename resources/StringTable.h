#pragma once
// The program's string table: texts by resource id.

#include "platform/CString.h"

enum StringId : unsigned {
    IDS_MARKET_OPEN = 61204,
    IDS_MARKET_CLOSE = 61205,
    IDS_SERVER_SUMMARY = 61208,
    IDS_SERVER_QUOTE = 61209,
    IDS_SERVER_CHART = 61210,
    IDS_SERVER_CHART2 = 61211,
    IDS_SERVER_SPARE = 61212,
    IDS_CHART_DURATION = 61213,
    IDS_CHART_UNIT = 61214,
    IDS_INDEX_COMPX = 61215,
    IDS_INDEX_INDU = 61216,
    IDS_INDEX_NYA = 61217,
    IDS_INDEX_INX = 61218,
    IDS_INDEX_XAX = 61219,
    IDS_INDEX_IUX = 61220,
    IDS_INDEX_MMX = 61221,
    IDS_INDEX_VLE = 61222,
    IDS_INDEX_WSX = 61223,
    IDS_MARKER_NASDAQ = 61224,
    IDS_MARKER_AMEX = 61225,
    IDS_MARKER_NYSE = 61226,
    IDS_INDEX_OEX = 61230,
    IDS_APP_NAME = 57344,
    IDS_UNTITLED = 61443,
    IDS_UNEXPECTED_FORMAT = 61728,
    IDS_DOC_TEMPLATE = 128,
    IDS_UPDATE_PANE = 129,
    IDS_READY = 57345,
    IDS_QUOTE_COLUMNS = 61236,
    IDS_NOT_IN_COMPANY_TABLE = 61227,
};

// The text of a string resource; empty for an id the table does not hold.
CString LoadResString(unsigned id);
