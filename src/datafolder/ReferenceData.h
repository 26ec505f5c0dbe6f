#pragma once

#include <string>
#include <vector>

namespace dv {

class Table;
struct TableSchema;

/// One row of a reference book: code and name in code page 1251, and its line in the file.
struct ReferenceRow
{
    std::string kod;
    std::string text;
    int line = 0;
};

/// The folder of the standard reference books (the *.csv files): beside the installed program
/// (../share/dorvesta/reference), in <program dir>/resources/reference, or in the source tree.
/// Empty when none holds them.
std::string referenceFolder();

/// Reads a reference book file: UTF-8, "KOD;TEXT" header, ';' between the two values, values
/// holding ';' or '"' in double quotes. Throws std::runtime_error naming the file and the line.
std::vector<ReferenceRow> readReferenceCsv(const std::string &path);

/// Checks that every code and name fits the table's fields and that no code occurs twice.
/// Throws std::runtime_error naming the file and the line.
void checkReferenceRows(const std::vector<ReferenceRow> &rows, const TableSchema &schema,
                        const std::string &path);

/// Appends the rows to an open reference table (fields KOD and TEXT), one post each.
void appendReferenceRows(Table &table, const std::vector<ReferenceRow> &rows);

} // namespace dv
