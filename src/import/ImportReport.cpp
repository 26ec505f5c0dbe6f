#include "import/ImportReport.h"

namespace dv::imp {

std::string ImportError::text() const
{
    std::string s = file;
    if (line > 0)
        s += ", строка " + std::to_string(line);
    if (!column.empty())
        s += ", столбец " + column;
    return s + ": " + message;
}

std::string ImportCorrection::text() const
{
    std::string s = file;
    if (line > 0)
        s += ", строка " + std::to_string(line);
    if (!column.empty())
        s += ", столбец " + column;
    return s + ": «" + before + "» → «" + after + "» (" + why + ")";
}

void ImportReport::addError(ImportError e)
{
    if (errors.size() < kMaxListed)
        errors.push_back(std::move(e));
    ++errorCount;
}

std::string ImportReport::text() const
{
    std::string s;
    if (!passed()) {
        for (const ImportError &e : errors)
            s += e.text() + "\n";
        s += "Ошибок: " + std::to_string(errorCount);
        if (errorCount > errors.size())
            s += " (показаны первые " + std::to_string(errors.size()) + ")";
        s += ". Ничего не добавлено.\n";
        return s;
    }
    if (!corrections.empty()) {
        s += "Записано не так, как в файле (" + std::to_string(corrections.size()) + "):\n";
        for (const ImportCorrection &c : corrections)
            s += c.text() + "\n";
    }
    return s + summaryText();
}

std::string ImportReport::summaryText() const
{
    std::string s = added ? "Добавлено" : "Будет добавлено";
    // lines made blank (no file of that kind) are named so, not to be taken for imported ones
    auto lines = [](const char *kind, size_t count, bool blank) {
        return std::string(blank ? ", пустых строк " : ", строк ") + kind + " " + std::to_string(count);
    };
    s += ": справок " + std::to_string(certificates) + lines("доходов", incomeLines, blankIncomeLines)
         + lines("вычетов", deductionLines, blankDeductionLines) + ".\n";
    if (certificates > 0)
        s += "Номера справок: " + std::to_string(firstNumber)
             + (lastNumber != firstNumber ? "–" + std::to_string(lastNumber) : std::string()) + ".\n";
    return s;
}

} // namespace dv::imp
