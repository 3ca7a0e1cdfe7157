/*
 * Reads a CSV text one record at a time. Each Next call resumes where the last one stopped,
 * holding a position (m_nAt) and a line count (m_nLine) between calls. It skips blank and comment
 * lines, then reads quoted or unquoted fields up to a line end or the end of the text.
 */
#include "services/Csv.h"

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

bool CCsvReader::Next(SCsvRecord& record, std::string& error)
{
    error.clear();
    record.m_fields.clear();
    // Skip blank lines and comments.
    while (m_nAt < m_text.size()) {
        // The skip loop looks at one physical line at a time; a last line with no newline ends at
        // the end of the text.
        std::size_t end = m_text.find('\n', m_nAt);
        if (end == std::string_view::npos)
            end = m_text.size();
        std::size_t first = m_nAt;
        // A CR counts as blank here, so the empty line of a CR LF text is skipped like an empty LF
        // line.
        while (first < end && (IsBlank(m_text[first]) || m_text[first] == '\r'))
            ++first;
        // The first other character starts a record. m_nAt stays at the line's start, and the
        // field loop skips the leading blanks.
        if (first < end && m_text[first] != '#')
            break;
        // This steps past the newline but never beyond the end of the text.
        m_nAt = end < m_text.size() ? end + 1 : end;
        ++m_nLine;
    }
    if (m_nAt >= m_text.size())
        return false;

    record.m_nLine = m_nLine;
    // Moving to the end makes every later call return false with an empty error, which callers
    // read as the end of the text.
    const auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(record.m_nLine) + ": " + what;
        m_nAt = m_text.size();
        return false;
    };
    for (;;) {
        // One field: blanks, then a quoted or an unquoted value, then blanks.
        while (m_nAt < m_text.size() && IsBlank(m_text[m_nAt]))
            ++m_nAt;
        std::string field;
        if (m_nAt < m_text.size() && m_text[m_nAt] == '"') {
            ++m_nAt;
            for (;;) {
                if (m_nAt >= m_text.size())
                    return fail("a quoted field is not closed (a \" is missing)");
                const char c = m_text[m_nAt++];
                if (c == '"') {
                    // A doubled quote inside quotes gives one quote: "a""b" reads as a"b.
                    if (m_nAt < m_text.size() && m_text[m_nAt] == '"') {
                        field += '"';
                        ++m_nAt;
                        continue;
                    }
                    break;
                }
                // A line end inside quotes stays in the field but is counted, so later records get
                // the right line numbers.
                if (c == '\n')
                    ++m_nLine;
                field += c;
            }
            while (m_nAt < m_text.size() && IsBlank(m_text[m_nAt]))
                ++m_nAt;
            // After the closing quote and any blanks, only a comma, a line end or the end of the
            // text may follow, so "ab"c fails.
            if (m_nAt < m_text.size() && m_text[m_nAt] != ',' && m_text[m_nAt] != '\n' && m_text[m_nAt] != '\r')
                return fail("text follows the closing quote of a field (write a quote inside a field as \"\")");
        } else {
            const std::size_t start = m_nAt;
            // An unquoted field stops only at a comma or LF, so a quote in its middle is kept as
            // text.
            while (m_nAt < m_text.size() && m_text[m_nAt] != ',' && m_text[m_nAt] != '\n')
                ++m_nAt;
            std::size_t end = m_nAt;
            while (end > start && (IsBlank(m_text[end - 1]) || m_text[end - 1] == '\r'))
                --end;
            field.assign(m_text.substr(start, end - start));
        }
        record.m_fields.push_back(std::move(field));
        // A trailing comma, as in a, gives a second, empty field, because the next pass finds the
        // line end at once.
        if (m_nAt < m_text.size() && m_text[m_nAt] == ',') {
            ++m_nAt;
            continue;
        }
        // The end of the record: a line end (CR LF or LF) or the end of the text.
        if (m_nAt < m_text.size() && m_text[m_nAt] == '\r')
            ++m_nAt;
        if (m_nAt < m_text.size() && m_text[m_nAt] == '\n') {
            ++m_nAt;
            ++m_nLine;
        }
        return true;
    }
}
