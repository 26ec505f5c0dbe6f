#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace dv::imp {

/// One refusal of the import: where it is and why (Russian, UTF-8).
struct ImportError
{
    std::string file;     ///< the file's name without its folder
    int line = 0;         ///< 0: the file as a whole
    std::string column;   ///< the column's name, empty when the whole line or file is meant
    std::string message;

    /// "base.csv, строка 5, столбец LNAME: message".
    std::string text() const;
    /// The counts of a report that passed, without the values put right (text() ends with it).
    std::string summaryText() const;
};

/// A value the import took otherwise than the file wrote it: a code given its leading zeros back,
/// Ё written as Е, a setting cut to its field. Where it is, what the file held and what is stored
/// (UTF-8).
struct ImportCorrection
{
    std::string file;
    int line = 0;        ///< 0: not a cell of the file (a value of the settings)
    std::string column;
    std::string before;
    std::string after;
    std::string why;

    /// "base.csv, строка 5, столбец REGION: «1» → «01» (why)".
    std::string text() const;
    /// The counts of a report that passed, without the values put right (text() ends with it).
    std::string summaryText() const;
};

/// What an import found or did: the errors (the first kMaxListed of them, and how many there
/// were), or the rows it adds or added with their certificate numbers and every value it took
/// otherwise than written.
struct ImportReport
{
    static constexpr size_t kMaxListed = 100;

    std::vector<ImportError> errors;   ///< at most kMaxListed
    size_t errorCount = 0;             ///< all of them
    std::vector<ImportCorrection> corrections;   ///< every one, in the order of the files
    size_t certificates = 0;
    size_t incomeLines = 0;
    size_t deductionLines = 0;
    bool blankIncomeLines = false;     ///< no income file: the income lines are the blank ones
    bool blankDeductionLines = false;  ///< adding a certificate makes (kBlankLines each)
    long long firstNumber = 0;         ///< NSPRAV of the first certificate, when known
    long long lastNumber = 0;
    bool added = false;                ///< the rows are in the tables

    bool passed() const { return errorCount == 0; }
    void addError(ImportError e);
    /// The report as lines of text (UTF-8, each ending in '\n'): the errors and their count, or
    /// the values taken otherwise than written, then the counts of rows added (or that would be
    /// added) with their NSPRAV range.
    std::string text() const;
    /// The counts of a report that passed, without the values put right (text() ends with it).
    std::string summaryText() const;
};

} // namespace dv::imp
