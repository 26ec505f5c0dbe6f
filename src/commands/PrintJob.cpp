/*
 * Turns the caller's print or preview callback into the UseReport that a print run calls with its
 * finished report.
 */
#include "commands/PrintJob.h"

#include "print/Report.h"

namespace dv {

PrintOutcome printChosen(Report &report, const ChoosePrint &choose, const std::function<void()> &setFont)
{
    const int pageCount = report.countPages();
    PrintChoice choice = choose(pageCount);
    if (!choice.sink)
        return PrintOutcome::Cancelled;
    setFont();
    // A copy count below 1 is taken as 1.
    const int copies = choice.copies < 1 ? 1 : choice.copies;
    long long perCopy = 0;
    for (int page = 1; page <= pageCount; ++page)
        perCopy += choice.pages.isEmpty() || choice.pages.contains(page) ? 1 : 0;
    // The sink learns the total before any painting: 5 pages with range 2-3 and 2 copies give 2
    // per copy, so 4.
    choice.sink->expectPages(perCopy * copies);
    printReport(report, *choice.sink, copies, choice.pages);
    choice.sink->finish();
    return PrintOutcome::Printed;
}

UseReport toPrinter(const ChoosePrint &choose)
{
    // The callback is captured by reference, so the returned function must not outlive it.
    return [&choose](Report &report, const std::function<void()> &setFont) {
        return printChosen(report, choose, setFont);
    };
}

UseReport toPreview(const ShowPreview &show)
{
    return [&show](Report &report, const std::function<void()> &setFont) {
        setFont();
        show(report);
        return PrintOutcome::Previewed;
    };
}

} // namespace dv
