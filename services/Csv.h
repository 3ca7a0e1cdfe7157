#pragma once
// Records of a CSV text as spreadsheets write them (RFC 4180): fields separated
// by commas, a field in double quotes may hold commas, line ends and doubled
// quotes (""). Lines ending in CR LF or LF alike. Unquoted fields are trimmed of
// blanks; blank lines and lines whose first character (after blanks) is '#' are
// skipped.

#include <string>
#include <string_view>
#include <vector>

struct SCsvRecord {
    int m_nLine = 0; // the line the record starts on, counted from 1
    std::vector<std::string> m_fields;
};

class CCsvReader {
public:
    explicit CCsvReader(std::string_view text)
        : m_text(text)
    {
    }

    // The next record into record: true when one was read; false at the end of the
    // text, or on a malformed record, with error saying what ("line 3: ...").
    bool Next(SCsvRecord& record, std::string& error);

private:
    std::string_view m_text;
    std::size_t m_nAt = 0;
    int m_nLine = 1;
};
