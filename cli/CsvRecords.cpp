/*
 * Parses and writes CSV. ReadCsvRecords walks the text byte by byte, building each record field by
 * field and counting lines even inside quoted line breaks. AppendCsvField quotes a field only when
 * its text needs it.
 */
#include "cli/CsvRecords.h"

#include <algorithm>

#include "platform/Utf8.h"

bool ReadCsvRecords(std::string_view text, std::vector<CCsvRecord>& records, std::string& error)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    int line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        CCsvRecord record;
        record.line = line;
        std::string field;
        // A record stays blank only with no character and no comma. An empty line is skipped,
        // while "," gives two empty fields.
        bool blank = true;
        for (;;) {
            if (i < text.size() && text[i] == '"') {
                blank = false;
                // An unclosed quote is reported at the line where it opened, not at the end of the
                // text.
                const int opened = line;
                for (++i;; ++i) {
                    if (i == text.size()) {
                        error = "line " + std::to_string(opened) + ": a quoted field is not closed";
                        return false;
                    }
                    if (text[i] == '"') {
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            field += '"';
                            ++i;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (text[i] == '\n')
                        ++line;
                    field += text[i];
                }
            } else {
                while (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
                    if (text[i] == '"') {
                        error = "line " + std::to_string(line) + ": a quote inside a field that is not quoted";
                        return false;
                    }
                    blank = false;
                    field += text[i++];
                }
            }
            // A CR is dropped only before an LF or at the very end. A lone CR elsewhere ends the
            // field and is refused by the separator check below.
            if (i < text.size() && text[i] == '\r' && (i + 1 == text.size() || text[i + 1] == '\n'))
                ++i;
            record.fields.push_back(std::move(field));
            field.clear();
            if (i == text.size() || text[i] == '\n') {
                // At the end of text this moves i one past size, which still ends the outer loop.
                ++i;
                ++line;
                break;
            }
            if (text[i] != ',') {
                error = "line " + std::to_string(line) + ": text after the closing quote of a field";
                return false;
            }
            blank = false;
            ++i;
        }
        if (!blank)
            records.push_back(std::move(record));
    }
    return true;
}

void AppendCsvField(std::string& out, std::string_view bytes)
{
    // The usual field, ASCII without a separator, quote or line break, goes out as it
    // is after one look at each byte.
    const bool plain = std::all_of(bytes.begin(), bytes.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x80 && c != ',' && c != '"' && c != '\r' && c != '\n';
    });
    if (plain) {
        out += bytes;
        return;
    }
    std::string shown;
    // Invalid UTF-8 is replaced by DisplayUtf8's form, held in shown so the view stays alive. The
    // special characters are looked for again because that form may differ from the bytes.
    const std::string_view text = IsValidUtf8(bytes) ? bytes : (shown = DisplayUtf8(bytes));
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}
