// Comma-separated values as RFC 4180 has them: fields in double quotes may hold
// commas, doubled quotes and line breaks; lines end in CRLF or LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

struct CsvRecord {
    std::vector<std::string> cells;
    std::size_t line = 0; // line of the input on which the record begins, from 1
};

class CsvReader {
public:
    // `data` must outlive the reader. A leading UTF-8 byte order mark is skipped.
    explicit CsvReader(std::string_view data);

    // Reads the next record; false at the end of the input or on an error (then
    // error() is not empty). Empty lines between records are skipped.
    bool next(CsvRecord& record);

    const std::string& error() const { return error_; }
    bool hadByteOrderMark() const { return bom_; }
    // True when the first record ended in CRLF: the output keeps the same endings.
    bool crlf() const { return crlf_; }

private:
    std::string_view data_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
    bool first_ = true;
    bool bom_ = false;
    bool crlf_ = false;
    std::string error_;
};

// Appends one field, quoted only when it holds a comma, a quote or a line break.
void appendCsvField(std::string& out, std::string_view field);

} // namespace cli
