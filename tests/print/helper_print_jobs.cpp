#include "PrintJobs.h"

#include "data/Codepage.h"

#include <stdexcept>

namespace dv::test {

QPagedPaintDevice &JobFiles::beginJob(const QString &title)
{
    const std::string path = m_dir + "/job" + std::to_string(m_log.files.size() + 1) + ".pdf";
    m_log.files.push_back(path);
    m_log.titles << title;
    m_job = std::make_unique<PdfFileSink>(QString::fromStdString(path));
    return m_job->beginJob(title);
}

void JobFiles::endJob()
{
    m_job->finish();
    m_job.reset();
}

ChoosePrint confirmWith(JobLog &log, const std::string &dir, int copies)
{
    return [&log, dir, copies](int) {
        ++log.choices;
        PrintChoice c;
        c.sink = std::make_unique<JobFiles>(log, dir);
        c.copies = copies;
        return c;
    };
}

ChoosePrint cancelled(JobLog &log)
{
    return [&log](int) {
        ++log.choices;
        return PrintChoice{};
    };
}

std::string slotText(const Report &report, const PlacedBand &placed, const std::string &name)
{
    const auto &elements = report.bands()[size_t(placed.band)].elements();
    for (size_t i = 0; i < elements.size(); ++i)
        if (elements[i].isDynamic() && elements[i].name == name)
            return cp::utf8From1251(placed.texts[i]);
    throw std::out_of_range("no slot " + name);
}

} // namespace dv::test
