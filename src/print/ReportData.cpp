#include "print/ReportData.h"

#include "data/Table.h"

#include <cctype>
#include <stdexcept>

namespace dv {

int TableReportData::rowCount() const
{
    return m_table.recordCount();
}

void TableReportData::first()
{
    m_table.first();
}

void TableReportData::next()
{
    m_table.next();
}

std::string TableReportData::fieldText(const std::string &fieldName) const
{
    return m_table.fieldByName(fieldName).displayText();
}

std::string evaluateExpression(const std::string &expr, const ReportData &data)
{
    std::string result;
    size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < expr.size() && expr[i] == ' ')
            ++i;
    };
    bool expectTerm = true;
    for (skipBlanks(); i < expr.size(); skipBlanks()) {
        const char c = expr[i];
        if (!expectTerm) {
            if (c != '+')
                throw std::invalid_argument("expression: '+' expected in " + expr);
            ++i;
            expectTerm = true;
            continue;
        }
        if (c == '\'') {
            const size_t end = expr.find('\'', i + 1);
            if (end == std::string::npos)
                throw std::invalid_argument("expression: unclosed text in " + expr);
            result.append(expr, i + 1, end - i - 1);
            i = end + 1;
        } else {
            const size_t start = i;
            while (i < expr.size() && (std::isalnum(static_cast<unsigned char>(expr[i])) || expr[i] == '_'))
                ++i;
            if (i == start)
                throw std::invalid_argument("expression: field name expected in " + expr);
            result += data.fieldText(expr.substr(start, i - start));
        }
        expectTerm = false;
    }
    if (expectTerm)
        throw std::invalid_argument("expression: incomplete " + expr);
    return result;
}

} // namespace dv
