// Print jobs for tests: every job into a PDF file of its own, so that a test sees how many jobs
// a command started and what each held.
#pragma once

#include "Fixture.h"
#include "GuiApp.h"
#include "RecordingHost.h"
#include "TempDir.h"
#include "commands/PrintCertificates.h"
#include "commands/PrintRegister.h"
#include "print/PrintSink.h"
#include "print/Report.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dv::test {

struct JobLog
{
    std::vector<std::string> files;   ///< one PDF per job, in order
    QStringList titles;
    int choices = 0;                  ///< times the print dialog was asked
};

class JobFiles : public PrintSink
{
public:
    JobFiles(JobLog &log, std::string dir) : m_log(log), m_dir(std::move(dir)) {}
    QPagedPaintDevice &beginJob(const QString &title) override;
    QPainter &painter() override { return m_job->painter(); }
    void newPage() override { m_job->newPage(); }
    void endJob() override;

private:
    JobLog &m_log;
    std::string m_dir;
    std::unique_ptr<PdfFileSink> m_job;
};

/// The chooser of a confirmed print dialog with this many copies, jobs logged into log.
ChoosePrint confirmWith(JobLog &log, const std::string &dir, int copies);
/// The chooser of a cancelled print dialog.
ChoosePrint cancelled(JobLog &log);

/// The text a label, field or expression slot of that name had in a placed band (UTF-8).
std::string slotText(const Report &report, const PlacedBand &placed, const std::string &name);

/// The fixture of a print command's tests: a data folder, a folder for the PDF files, the jobs
/// started and what the command told its host.
class PrintTest : public ::testing::Test
{
protected:
    void SetUp() override { guiApp(); }

    Fixture fx;
    TempDir out;
    JobLog jobs;
    RecordingHost host;
};

} // namespace dv::test
