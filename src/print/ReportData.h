// The rows a report prints its detail band for.
#pragma once

#include <string>

namespace dv {

class Table;

/// A cursor over the rows of a report. Field texts are code page 1251.
class ReportData
{
public:
    virtual ~ReportData() = default;
    virtual int rowCount() const = 0;
    virtual void first() = 0;
    virtual void next() = 0;
    /// The display text of a field of the current row.
    virtual std::string fieldText(const std::string &fieldName) const = 0;
};

/// The visible rows of a table (its filter and order as they stand).
class TableReportData : public ReportData
{
public:
    explicit TableReportData(Table &table) : m_table(table) {}
    int rowCount() const override;
    void first() override;
    void next() override;
    std::string fieldText(const std::string &fieldName) const override;

private:
    Table &m_table;
};

/// Evaluates an expression of field names and quoted texts joined by '+' (LNAME+' '+FNAME) on
/// the current row; throws std::invalid_argument for a malformed expression.
std::string evaluateExpression(const std::string &expr, const ReportData &data);

} // namespace dv
