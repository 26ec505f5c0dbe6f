// The lines a certificate is created with.
#pragma once

namespace dv {

class Table;

/// Every certificate is created with this many income and this many deduction lines.
constexpr int kBlankLinesPerCertificate = 8;

/// Appends the blank lines of the certificate id to a line table (income or deduction lines):
/// rows carrying only the ID, each posted. Throws DbError; a row that could not be posted is
/// left inserting for the caller to cancel.
void appendBlankLines(Table &lines, long long id);

} // namespace dv
