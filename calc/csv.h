// Comma-separated values as RFC 4180 has them, shared by dravlin-calc and the run
// sheet's CSV import and export. Fields in double quotes may hold commas, doubled
// quotes and line breaks. Reading is strict: a file that is not plain UTF-8 text, an
// unclosed quote, a quote inside an unquoted field, text after a closing quote or a
// row whose number of fields differs from the header is an error naming its line,
// never a guess.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace calc {

struct CsvRecord {
    std::vector<std::string> cells;
    std::size_t line = 0; // line of the input on which the record begins, from 1
};

class CsvReader {
public:
    // `data` must outlive the reader. A leading UTF-8 byte order mark is skipped.
    // Text that is not valid UTF-8 makes the first next() fail.
    explicit CsvReader(std::string_view data);

    // Reads the next record; false at the end of the input or on an error (then
    // error() is not empty). The first record is the header; every later one must
    // have as many fields. Empty lines are skipped. Line ends may be CRLF, LF or CR.
    bool next(CsvRecord& record);

    const std::string& error() const { return error_; }
    bool hadByteOrderMark() const { return bom_; }
    // True when the first record ended in CRLF: a copy keeps the same endings.
    bool crlf() const { return crlf_; }
    // Bytes read so far, for a progress display.
    std::size_t position() const { return pos_; }

private:
    bool fail(std::size_t line, const std::string& what);

    std::string_view data_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
    std::size_t width_ = 0; // fields of the header, 0 before it is read
    bool bom_ = false;
    bool crlf_ = false;
    std::string error_;
};

// Where `text` stops being valid UTF-8 (overlong forms, surrogates and code points
// past U+10FFFF included); npos when it all is.
std::size_t invalidUtf8At(std::string_view text);

// Appends one field, quoted only when it holds a comma, a quote or a line break.
void appendCsvField(std::string& out, std::string_view field);

} // namespace calc
