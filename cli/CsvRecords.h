#pragma once
// Reading and writing CSV (RFC 4180): fields separated by commas, a field in double quotes
// may hold commas, line breaks and doubled quotes; lines end in LF or CRLF. A UTF-8 byte
// order mark at the start is dropped. Each record knows the line it starts on, counted
// from 1, so a refusal can name it.

#include <string>
#include <string_view>
#include <vector>

struct CCsvRecord {
    int line = 0;
    std::vector<std::string> fields;
};

// The records of text, blank lines left out. False when a quoted field is not closed
// or a quote stands inside an unquoted field; error then names the line.
bool ReadCsvRecords(std::string_view text, std::vector<CCsvRecord>& records, std::string& error);

// Appends one field to a CSV line: as it is, or in double quotes (quotes doubled) when
// it holds a comma, a quote or a line break. Bytes that are not valid UTF-8 are written
// as the desktop shows them, so the file is UTF-8 throughout.
void AppendCsvField(std::string& out, std::string_view bytes);
