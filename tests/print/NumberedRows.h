// Rows for tests of the report engine: one field, "N", holding the row's number (1-based).
#pragma once

#include "print/ReportData.h"

#include <string>

namespace dv::test {

class NumberedRows : public ReportData
{
public:
    explicit NumberedRows(int n) : m_n(n) {}
    int rowCount() const override { return m_n; }
    void first() override { m_row = 0; }
    void next() override { ++m_row; }
    std::string fieldText(const std::string &) const override { return std::to_string(m_row + 1); }
    int row() const { return m_row; }

private:
    int m_n;
    int m_row = 0;
};

} // namespace dv::test
