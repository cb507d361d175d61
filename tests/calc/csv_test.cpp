// The one CSV reader and writer: RFC 4180 fields, every line end, and a clear error
// (with its line) for each malformed input instead of a guess.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/csv.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Everything a whole read yields: the cells of each record, the line each begins on, and the error
// that ended it, empty if none.
struct Read {
    Rows rows;
    std::vector<std::size_t> lines;
    std::string error;
};

// next() returns false both at the end of the data and on malformed input; only error() tells them
// apart. Records read before an error are kept, so tests can check how far the reader got.
Read readAll(std::string_view data) {
    calc::CsvReader reader(data);
    calc::CsvRecord rec;
    Read r;
    while (reader.next(rec)) {
        r.rows.push_back(rec.cells);
        r.lines.push_back(rec.line);
    }
    r.error = reader.error();
    return r;
}

TEST(CsvReader, ReadsWhatRfc4180Allows) {
    struct Case {
        const char* what;
        std::string data;
        Rows rows;
        std::vector<std::size_t> lines;
    };
    const Case cases[] = {
        {"CRLF", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}, {1, 2}},
        {"LF, no end at the end", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}, {1, 2}},
        {"CR alone", "a,b\r1,2\r", {{"a", "b"}, {"1", "2"}}, {1, 2}},
        {"mixed ends",
         "a,b\r\n1,2\n3,4\r5,6",
         {{"a", "b"}, {"1", "2"}, {"3", "4"}, {"5", "6"}},
         {1, 2, 3, 4}},
        {"byte order mark",
         "\xEF\xBB\xBF"
         "a\n1\n",
         {{"a"}, {"1"}},
         {1, 2}},
        {"empty cells", "a,b,c\n,,\n", {{"a", "b", "c"}, {"", "", ""}}, {1, 2}},
        {"quoted comma, quote, line breaks",
         "a,b\n\"x,\"\"y\"\"\r\nz\",2\n3,\"\"\n",
         {{"a", "b"}, {"x,\"y\"\r\nz", "2"}, {"3", ""}},
         {1, 2, 4}},
        {"empty lines skipped", "\n\na\r\n\r\n1\n\n", {{"a"}, {"1"}}, {3, 5}},
        {"UTF-8 text",
         "name\n\xC3\xA9t\xC3\xA9 \xF0\x9F\x8F\x81\n",
         {{"name"}, {"\xC3\xA9t\xC3\xA9 \xF0\x9F\x8F\x81"}},
         {1, 2}},
        {"nothing", "", {}, {}},
    };
    for (const Case& c : cases) {
        const Read r = readAll(c.data);
        EXPECT_EQ(r.error, "") << c.what;
        EXPECT_EQ(r.rows, c.rows) << c.what;
        EXPECT_EQ(r.lines, c.lines) << c.what;
    }
}

TEST(CsvReader, RefusesMalformedInputNamingTheLine) {
    struct Case {
        std::string data;
        std::string error;
        std::size_t rowsBefore;
    };
    const Case cases[] = {
        {"a,b\n1,\"open\n2,3\n", "line 2: a quoted field is not closed", 1},
        {"a\n\"x\"y\n", "line 2: text follows the closing quote of a field", 1},
        {"a\nx\"y\n", "line 2: a quote inside a field that is not in quotes", 1},
        {"a,b\n1,2\n1,2,3\n", "line 3: 3 fields, but the header has 2", 2},
        {"a,b\n\"1\r\n\",2\n1\n", "line 4: 1 fields, but the header has 2", 2},
        {"a\n1\n\xFF\n", "line 3: the text is not UTF-8", 0},
        {"a\r\n\xC3\n", "line 2: the text is not UTF-8", 0},           // cut short
        {"a\n\xED\xA0\x80\n", "line 2: the text is not UTF-8", 0},     // a surrogate
        {"a\n\xF4\x90\x80\x80\n", "line 2: the text is not UTF-8", 0}, // past U+10FFFF
        {"a\n\xE0\x80\xAF\n", "line 2: the text is not UTF-8", 0},     // overlong
    };
    for (const Case& c : cases) {
        const Read r = readAll(c.data);
        EXPECT_EQ(r.error, c.error) << c.data;
        EXPECT_EQ(r.rows.size(), c.rowsBefore) << c.data;
    }
}

TEST(CsvReader, AMegabyteCellAndItsPosition) {
    const std::string big(1 << 20, 'q');
    const std::string data = "a,b\n\"" + big + "\",1\n";
    calc::CsvReader reader(data);
    calc::CsvRecord rec;
    ASSERT_TRUE(reader.next(rec));
    // The position is a byte offset just past the last record read: a,b and its line end make 4.
    // After the last record it equals the size of the data.
    EXPECT_EQ(reader.position(), 4u);
    ASSERT_TRUE(reader.next(rec));
    EXPECT_EQ(rec.cells[0], big);
    EXPECT_EQ(reader.position(), data.size());
    EXPECT_FALSE(reader.next(rec));
    EXPECT_EQ(reader.error(), "");
}

TEST(CsvWriter, QuotesOnlyWhatNeedsItAndReadsBack) {
    const std::vector<std::string> fields = {"plain",        "",         "a,b", "say \"hi\"",
                                             "two\r\nlines", "cr\ronly", "\"",  "\xC3\xA9"};
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i)
            line += ',';
        calc::appendCsvField(line, fields[i]);
    }
    // An empty field needs no quotes, nor does non-ASCII text. Commas, quotes and both line end
    // characters do, and an inner quote is doubled, so a lone quote becomes four.
    EXPECT_EQ(line, "plain,,\"a,b\",\"say \"\"hi\"\"\",\"two\r\nlines\",\"cr\ronly\",\"\"\"\","
                    "\xC3\xA9");
    // Reading two copies shows that the line break inside a field isn't taken for the end of the
    // record.
    const Read r = readAll(line + "\r\n" + line);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.rows, (Rows{fields, fields}));
}

} // namespace
