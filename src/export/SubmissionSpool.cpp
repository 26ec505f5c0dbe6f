#include "export/SubmissionSpool.h"

#include "data/Database.h"
#include "export/AmountText.h"
#include "export/ExportError.h"
#include "export/SafeFile.h"
#include "export/SubmissionExport.h"
#include "export/SubmissionName.h"

#include <cmath>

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
        m_counter = std::make_unique<IniFile::CounterLock>(m_ini);
        m_settings = ExportSettings::read(m_ini);
        m_path = pathInFolder(m_folder, submissionFileName(m_settings));
        m_format = std::make_unique<SubmissionFormat>(m_db, m_settings);
        if (threads > 1 && !m_format->threadSafe()) {
            drop();
            return false;
        }
        m_fields = std::make_unique<RecordReader>(m_db.TableBase);
        m_id = m_db.TableBase.fieldByName("ID").index();
        m_hints.assign(threads, {});
        m_mostSpare = size_t(threads) + 1;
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

void SubmissionSpool::batch(size_t first, size_t end, unsigned worker, std::string &out)
{
    if (m_failed.load(std::memory_order_relaxed))
        return;
    try {
        takeSpare(out);
        out.reserve((end - first) * 1024);
        for (size_t i = first; i < end; ++i) {
            const char *record = (*m_marked)[i];
            m_format->document(out, record, idOf(record), m_hints[worker]);
        }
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

long long SubmissionSpool::idOf(const char *record) const
{
    // The digits the program stores are the number itself; any other form is read as a number.
    if (const std::string_view digits = storedWholeText(m_fields->text(record, m_id)); !digits.empty()) {
        long long id = 0;
        for (const char c : digits)
            id = id * 10 + (c - '0');
        return id;
    }
    return std::llround(m_fields->number(record, m_id));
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
    advanceFileNumber(m_db, m_ini, m_settings, m_path);
    drop();
    return m_path;
}

void SubmissionSpool::drop() noexcept
{
    m_file.reset();   // an uncommitted temporary file goes with it
    m_format.reset();
    m_counter.reset();
    m_spare.clear();
}

} // namespace dv
