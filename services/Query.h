#pragma once
// Reading request targets as the client sends them: '+', '(', ',' and ')' raw,
// blanks and other unsafe bytes percent-encoded. The HTTP library turns '+' in a
// query into a blank, so the services read the raw target themselves.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Decodes %XX escapes; a '%' not followed by two hex digits stays as it is.
std::string PercentDecode(std::string_view text);

// The part of a target before '?', and the part after it (empty when none).
std::pair<std::string_view, std::string_view> SplitTarget(std::string_view target);

// Query fields in order, names and values percent-decoded ('+' stays '+').
std::vector<std::pair<std::string, std::string>> ParseQuery(std::string_view query);

// The first field of that name (names compare without regard to case).
std::optional<std::string> QueryValue(const std::vector<std::pair<std::string, std::string>>& fields,
                                      std::string_view name);

// Symbols of a quote request: the raw value split on '+' and on blanks, each piece
// decoded; empty pieces are dropped.
std::vector<std::string> SplitSymbols(std::string_view rawValue);

// The raw (undecoded) value of a query field, for fields whose '+' matters.
std::optional<std::string_view> RawQueryValue(std::string_view query, std::string_view name);

// Escapes &, <, >, and double quotes for HTML text and attributes.
std::string HtmlEscape(std::string_view text);
