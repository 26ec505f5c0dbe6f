// What the print commands share: where a report goes (the print dialog's answer, a preview), how
// a run ends, and painting a report to the chosen sink.
#pragma once

#include "print/PrintSink.h"

#include <QPageRanges>

#include <functional>
#include <memory>
#include <string>

namespace dv {

class Report;

/// What the print dialog answered: where the jobs go, how many copies (each its own job) and
/// which pages of each (1-based; empty: all). No sink means the dialog was cancelled.
struct PrintChoice
{
    std::unique_ptr<PrintSink> sink;
    int copies = 1;
    QPageRanges pages;
};
/// Asks where a report of pageCount pages goes.
using ChoosePrint = std::function<PrintChoice(int pageCount)>;
/// Shows a report that is ready to paint (slots filled, font set) in a preview; returns when
/// the preview is closed.
using ShowPreview = std::function<void(Report &report)>;

enum class PrintOutcome { Printed, Cancelled, NothingMarked, Previewed };

/// Paints the report to the chosen sink as the print commands do: copies, pages, finish().
/// Cancelled when the chooser gives no sink; setFont runs once the dialog is confirmed.
PrintOutcome printChosen(Report &report, const ChoosePrint &choose, const std::function<void()> &setFont);

/// What a run does with its report once the slots are filled: print it or show it.
using UseReport = std::function<PrintOutcome(Report &report, const std::function<void()> &setFont)>;
UseReport toPrinter(const ChoosePrint &choose);
UseReport toPreview(const ShowPreview &show);

} // namespace dv
