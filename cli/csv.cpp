/*
 * Reads records out of a text held by the caller and writes single fields back with the quoting
 * they need. CsvReader moves one position forward through the data, so each next call carries on
 * where the last one stopped, counting lines for error messages as it goes. The line ending of the
 * first record is remembered for the caller's output.
 */
#include "cli/csv.h"

namespace cli {

CsvReader::CsvReader(std::string_view data) : data_(data) {
    if (data_.substr(0, 3) == "\xEF\xBB\xBF") {
        bom_ = true;
        pos_ = 3;
    }
}

bool CsvReader::next(CsvRecord& record) {
    const std::size_t n = data_.size();
    // Skip empty lines.
    while (pos_ < n && (data_[pos_] == '\n' || data_[pos_] == '\r')) {
        if (data_[pos_] == '\r' && pos_ + 1 < n && data_[pos_ + 1] == '\n')
            ++pos_;
        ++pos_;
        ++line_;
    }
    if (pos_ >= n)
        return false;

    // Clears the old cells, so one record can be reused for call after call.
    record.cells.clear();
    record.line = line_;
    std::string cell;
    while (true) {
        cell.clear();
        if (pos_ < n && data_[pos_] == '"') {
            ++pos_;
            while (true) {
                if (pos_ >= n) {
                    error_ = "line " + std::to_string(record.line) +
                             ": a quoted field is not closed before the end of the input";
                    return false;
                }
                const char c = data_[pos_++];
                if (c == '"') {
                    // Two quotes in a row stand for one, so "a""b" reads as a"b; a single quote
                    // ends the quoted part.
                    if (pos_ < n && data_[pos_] == '"') {
                        cell.push_back('"');
                        ++pos_;
                    } else {
                        break;
                    }
                } else {
                    // Only the line feed counts here, so a CRLF inside quotes is one line.
                    if (c == '\n')
                        ++line_;
                    cell.push_back(c);
                }
            }
        }
        // Unquoted text (or stray text after a closing quote, taken as it stands).
        while (pos_ < n && data_[pos_] != ',' && data_[pos_] != '\n' && data_[pos_] != '\r')
            cell.push_back(data_[pos_++]);
        record.cells.push_back(std::move(cell));
        cell = std::string();

        // The last record needs no line end. A comma at the very end still opens one more empty
        // cell: "a," gives two cells.
        if (pos_ >= n)
            break;
        const char c = data_[pos_++];
        if (c == ',')
            continue;
        // Line end: CRLF, LF, or a lone CR.
        const bool isCrlf = c == '\r' && pos_ < n && data_[pos_] == '\n';
        if (isCrlf)
            ++pos_;
        // Later records do not change the answer, even when their endings differ.
        if (first_)
            crlf_ = isCrlf;
        ++line_;
        break;
    }
    first_ = false;
    return true;
}

void appendCsvField(std::string& out, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out.append(field);
        return;
    }
    // A field a"b is written as "a""b", which next reads back as the same text.
    out.push_back('"');
    for (const char c : field) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

} // namespace cli
