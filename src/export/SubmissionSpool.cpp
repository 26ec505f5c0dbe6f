/*
 * Formats certificates batch by batch into a temporary file that commit() renames into place.
 * begin() takes the lock, opens the file and writes the header; startBatch() and certificate()
 * then fill one buffer per batch, and take() appends the buffers in marked order. A failure on the
 * way sets the shared m_failed, which makes the later batch calls return at once and commit() give
 * up.
 */
#include "export/SubmissionSpool.h"

#include "data/Database.h"
#include "export/ExportError.h"
#include "export/SafeFile.h"
#include "export/SubmissionExport.h"
#include "export/SubmissionName.h"


namespace dv {

SubmissionSpool::SubmissionSpool(Database &db, IniFile &ini, const std::string &folder, const Clock &clock,
                                 FileOps &ops)
    : m_db(db), m_ini(ini), m_folder(folder), m_clock(clock), m_ops(ops)
{
}

SubmissionSpool::~SubmissionSpool()
{
    drop();
}

bool SubmissionSpool::begin(const std::vector<const char *> &marked, unsigned threads)
{
    try {
        // Taken before the settings are read, so that the NFile in the file name is the one
        // commit() later advances.
        m_counter = std::make_unique<IniFile::CounterLock>(m_ini);
        m_settings = ExportSettings::read(m_ini);
        m_path = pathInFolder(m_folder, submissionFileName(m_settings));
        // The documents are formatted from what the check read: the lines are not gathered again.
        m_format = std::make_unique<SubmissionFormat>(m_db, m_settings, false);
        m_mostSpare = size_t(threads) + 1;
        // Only the address is kept: the caller's vector must live until commit(), which reads its
        // size.
        m_marked = &marked;
        m_file = std::make_unique<SafeFile>(m_path, m_ops);
        m_file->create();
        std::string header;
        m_format->header(header, int(marked.size()), m_clock());
        m_file->write(header);
        return true;
    } catch (...) {
        drop();
        return false;
    }
}

void SubmissionSpool::startBatch(size_t first, size_t end, unsigned, std::string &out)
{
    // Relaxed order is enough, since a late view of the flag only costs some needless formatting;
    // take() and commit() test it again.
    if (m_failed.load(std::memory_order_relaxed))
        return;
    try {
        takeSpare(out);
        out.reserve((end - first) * 1024);
    } catch (...) {
        m_failed = true;
    }
}

void SubmissionSpool::certificate(const CertificateValues &values, unsigned, std::string &out)
{
    if (m_failed.load(std::memory_order_relaxed))
        return;
    try {
        m_format->document(out, values);
    } catch (...) {
        // A value the file refuses (the rules find it too) or cannot read: the file is
        // written afresh after the check, which says what it is.
        m_failed = true;
        out.clear();
    }
}

void SubmissionSpool::take(size_t first, size_t end, std::string &out)
{
    if (m_failed)
        return;
    // Batches must join without gap or repeat: after 0 to 512, the next one has to start at 512.
    if (first != m_taken) {
        m_failed = true;
        return;
    }
    try {
        m_file->write(out);
        m_taken = end;
        out.clear();
        const std::lock_guard lock(m_spareLock);
        if (m_spare.size() < m_mostSpare)
            m_spare.push_back(std::move(out));
    } catch (...) {
        m_failed = true;
    }
}

void SubmissionSpool::takeSpare(std::string &out)
{
    if (out.capacity() > 0)
        return;
    const std::lock_guard lock(m_spareLock);
    if (!m_spare.empty()) {
        out = std::move(m_spare.back());
        m_spare.pop_back();
    }
}

std::string SubmissionSpool::commit(int documents)
{
    // The null test of m_marked comes before its use, and the certificates written, marked and
    // reported must all agree in number.
    if (!m_file || m_failed || !m_marked || m_taken != m_marked->size() || int(m_taken) != documents) {
        drop();
        return {};
    }
    try {
        std::string trailer;
        m_format->trailer(trailer);
        m_file->write(trailer);
        m_file->commit();
    } catch (const ExportError &) {
        drop();
        return {};
    }
    m_file.reset();
    // The lock is still held here; drop() releases it only once the number has been advanced.
    advanceFileNumber(m_db, m_ini, m_settings, m_path);
    drop();
    return m_path;
}

// May run repeatedly, as resetting an empty pointer does nothing. It leaves m_path alone, which
// commit() returns afterwards.
void SubmissionSpool::drop() noexcept
{
    m_file.reset();   // an uncommitted temporary file goes with it
    m_format.reset();
    m_counter.reset();
    m_spare.clear();
}

} // namespace dv
