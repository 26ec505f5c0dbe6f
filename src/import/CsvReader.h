#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace dv::imp {

/// How the bytes of a CSV file are read as text.
enum class CsvEncoding { Utf8, Cp1251 };

/// Reads the records of a CSV text one after another, as RFC 4180 has them: values separated by
/// ',' or ';' (whichever the header line uses), a value in double quotes may hold separators,
/// line breaks and doubled quotes; records end in LF or CR LF. The encoding is UTF-8 when the file
/// starts with its byte-order mark or is valid UTF-8 throughout, code page 1251 otherwise.
/// Empty lines are passed over, and so are records of empty values only (";;;", a row a
/// spreadsheet emptied). Values come out as they are in the file (not yet recoded).
class CsvReader
{
public:
    /// The reader keeps a view of bytes: they must outlive it.
    explicit CsvReader(std::string_view bytes);
    /// The same bytes again, their encoding known from the first reader.
    CsvReader(std::string_view bytes, CsvEncoding known);

    CsvEncoding encoding() const { return m_encoding; }
    bool hadByteOrderMark() const { return m_bom; }
    /// Nonzero when the file is UTF-16 (by its byte-order mark): it is not read.
    bool isUtf16() const { return m_utf16; }
    char separator() const { return m_separator; }
    /// Where the record next() gave last starts in the bytes (what lies before it is not
    /// looked at again).
    size_t recordStart() const { return m_start; }

    /// The next record into values (reused); false at the end of the text. line is the number of
    /// the line the record starts on (the first line is 1). A malformed record (a quote left open,
    /// text after a closing quote) sets error to the reason (Russian, UTF-8) and still returns
    /// true, with the values read so far; an open quote swallows the rest of the file.
    /// The values are views into the bytes (or, for a value with doubled quotes, into the
    /// reader): they hold until the next call.
    bool next(std::vector<std::string_view> &values, int &line, std::string &error);

private:
    void start(const CsvEncoding *known);
    bool readRecord(std::vector<std::string_view> &values, int &line, std::string &error);

    std::string_view m_text;
    size_t m_pos = 0;
    size_t m_start = 0;
    int m_line = 1;
    char m_separator = ',';
    CsvEncoding m_encoding = CsvEncoding::Utf8;
    bool m_bom = false;
    bool m_utf16 = false;
    std::deque<std::string> m_unquoted;   ///< this record's values that had doubled quotes
};

/// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool isValidUtf8(std::string_view bytes);

} // namespace dv::imp
