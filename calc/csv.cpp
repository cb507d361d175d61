/*
 * Reads CSV records one at a time from a view of the whole text, and quotes single fields for
 * writing. The constructor checks the encoding of all the data up front, so next() can look for
 * ASCII separators byte by byte. The first record sets the width that later ones are held to.
 * Errors go through fail(), which ends reading for good. appendCsvField writes no commas or line
 * ends; those are left to its caller.
 */
#include "calc/csv.h"

namespace calc {

namespace {
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Counts line ends before `pos` by the same rule as next(): a CR followed by LF is not counted, so
// the pair adds one line, at its LF.
std::size_t lineAt(std::string_view data, std::size_t pos) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < pos && i < data.size(); ++i) {
        if (data[i] == '\n' || (data[i] == '\r' && (i + 1 >= data.size() || data[i + 1] != '\n')))
            ++line;
    }
    return line;
}
} // namespace

std::size_t invalidUtf8At(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len = 0;
        // Only the second byte's range depends on the lead byte; later ones need just the 10xxxxxx
        // pattern. E0 80 is refused because E0 needs at least A0 there.
        unsigned lo = 0x80, hi = 0xBF; // allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0)
                lo = 0xA0; // overlong
            if (c == 0xED)
                hi = 0x9F; // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0)
                lo = 0x90;
            if (c == 0xF4)
                hi = 0x8F;
        } else {
            return i;
        }
        // The length test must come first: it keeps s[i + 1] and the loop below inside the text
        // when a sequence is cut off at the end.
        if (i + len > n || s[i + 1] < lo || s[i + 1] > hi)
            return i;
        for (std::size_t k = 2; k < len; ++k)
            if ((s[i + k] & 0xC0) != 0x80)
                return i;
        i += len;
    }
    return std::string_view::npos;
}

CsvReader::CsvReader(std::string_view data) : data_(data) {
    if (data_.substr(0, kBom.size()) == kBom) {
        bom_ = true;
        pos_ = kBom.size();
    }
    if (const auto bad = invalidUtf8At(data_.substr(pos_)); bad != std::string_view::npos)
        fail(lineAt(data_, pos_ + bad), "the text is not UTF-8");
}

// Keeps the first error and moves to the end of the data, so position() then reports the full
// size. Always returns false, so that next() can return its result directly.
bool CsvReader::fail(std::size_t line, const std::string& what) {
    if (error_.empty())
        error_ = "line " + std::to_string(line) + ": " + what;
    pos_ = data_.size();
    return false;
}

bool CsvReader::next(CsvRecord& record) {
    if (!error_.empty())
        return false;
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

    // `record` is touched only once a record is known to begin; at the end of the input it keeps
    // its former contents.
    record.cells.clear();
    record.line = line_;
    std::string cell;
    while (true) {
        cell.clear();
        if (pos_ < n && data_[pos_] == '"') {
            ++pos_;
            while (true) {
                // Copy the run of plain characters up to the next quote at once.
                const std::size_t quote = data_.find('"', pos_);
                const std::size_t end = quote == std::string_view::npos ? n : quote;
                const std::string_view part = data_.substr(pos_, end - pos_);
                // Line breaks inside quotes still advance line_, so later records report their
                // true line; record.line stays at the line where this record began.
                for (std::size_t i = 0; i < part.size(); ++i)
                    if (part[i] == '\n' ||
                        (part[i] == '\r' && (i + 1 >= part.size() || part[i + 1] != '\n')))
                        ++line_;
                cell.append(part);
                pos_ = end;
                if (pos_ >= n)
                    return fail(record.line, "a quoted field is not closed");
                ++pos_; // the quote
                // A second quote directly after the first is a literal one, and the field goes on:
                // "a""b" in the input yields a"b. Any other character ends the field.
                if (pos_ < n && data_[pos_] == '"') {
                    cell.push_back('"');
                    ++pos_;
                    continue;
                }
                break;
            }
            if (pos_ < n && data_[pos_] != ',' && data_[pos_] != '\n' && data_[pos_] != '\r')
                return fail(line_, "text follows the closing quote of a field");
        } else {
            const std::size_t start = pos_;
            while (pos_ < n && data_[pos_] != ',' && data_[pos_] != '\n' && data_[pos_] != '\r') {
                if (data_[pos_] == '"')
                    return fail(line_, "a quote inside a field that is not in quotes");
                ++pos_;
            }
            cell.assign(data_.substr(start, pos_ - start));
        }
        record.cells.push_back(std::move(cell));
        cell = std::string();

        // Tested before a separator is read, so a last record without a line end is accepted.
        // After a trailing comma the loop runs once more and adds an empty cell: "a," has two.
        if (pos_ >= n)
            break;
        const char c = data_[pos_++];
        if (c == ',')
            continue;
        // Line end: CRLF, LF, or a lone CR.
        const bool isCrlf = c == '\r' && pos_ < n && data_[pos_] == '\n';
        if (isCrlf)
            ++pos_;
        // width_ is still 0 only while the header is being read, so later line ends don't change
        // crlf_. This must therefore stay ahead of the width_ assignment below.
        if (width_ == 0)
            crlf_ = isCrlf;
        ++line_;
        break;
    }
    if (width_ == 0) {
        width_ = record.cells.size();
    } else if (record.cells.size() != width_) {
        return fail(record.line, std::to_string(record.cells.size()) +
                                     " fields, but the header has " + std::to_string(width_));
    }
    return true;
}

void appendCsvField(std::string& out, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out.append(field);
        return;
    }
    out.push_back('"');
    std::size_t from = 0;
    // Each piece is copied up to and including its quote, then a second quote is added; the text
    // after the last quote follows the loop.
    for (std::size_t q = field.find('"'); q != std::string_view::npos; q = field.find('"', from)) {
        out.append(field.substr(from, q + 1 - from));
        out.push_back('"');
        from = q + 1;
    }
    out.append(field.substr(from));
    out.push_back('"');
}

} // namespace calc
