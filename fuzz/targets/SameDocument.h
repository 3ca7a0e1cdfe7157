#pragma once
// Compares what two documents store in a portfolio file: every stored setting and
// every record with its trades and chart settings.

#include <string>

class CTavrinDoc;

// The first stored member in which the two differ ("m_arrTickers[2].m_strLast:
// "12" against "13""), or empty when they store the same. Members a file does not
// hold (the price format, the untouched server addresses, the percentage change) and
// the schema words (a record read in an older layout is stored in the current one)
// take no part.
std::string DocumentDifference(const CTavrinDoc& a, const CTavrinDoc& b);
