#pragma once

#include "certificate/MarkedWork.h"
#include "data/IniFile.h"
#include "export/Clock.h"
#include "export/ExportSettings.h"
#include "export/FileOps.h"
#include "export/SubmissionFormat.h"

#include <atomic>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace dv {

struct Database;
class SafeFile;

/// The submission file written while the check runs, so that each certificate is read once for
/// both: given to CheckData as the work alongside its rules, it formats each batch the rules
/// passed on their thread and writes the batches in order into a temporary file in the folder.
/// commit() after a passed check puts the file in place as exportSubmissionFile does; a check
/// that finds something drops it, and the folder, NFile and any older file stay as they were.
/// From its making to commit() or drop() it holds the lock of NFile, as the export does.
/// Nothing it meets is said: where it cannot write the whole file it lets go, and the caller
/// writes the file as before (exportSubmissionFile), which meets the same cause and says it.
class SubmissionSpool : public MarkedWork
{
public:
    /// folder: where the file goes (a file-system path).
    SubmissionSpool(Database &db, IniFile &ini, const std::string &folder, const Clock &clock = systemClock,
                    FileOps &ops = FileOps::system());
    ~SubmissionSpool() override;
    SubmissionSpool(const SubmissionSpool &) = delete;
    SubmissionSpool &operator=(const SubmissionSpool &) = delete;

    bool begin(const std::vector<const char *> &marked, unsigned threads) override;
    void startBatch(size_t first, size_t end, unsigned worker, std::string &out) override;
    void certificate(const CertificateValues &values, unsigned worker, std::string &out) override;
    void take(size_t first, size_t end, std::string &out) override;

    /// After a check that passed with documents marked: the file completed and renamed into
    /// place, NFile advanced as exportSubmissionFile advances it; the file's path. Empty when the
    /// spool has not written every marked certificate or a write failed: everything is then let
    /// go (no file of the final name touched, NFile as it was), for the caller to write the file
    /// afresh. Throws ExportError only when the file is in place but NFile could not be saved.
    std::string commit(int documents);
    /// Removes the temporary file and lets the lock of NFile go.
    void drop() noexcept;

private:
    Database &m_db;
    IniFile &m_ini;
    std::string m_folder;
    Clock m_clock;
    FileOps &m_ops;
    std::unique_ptr<IniFile::CounterLock> m_counter;
    ExportSettings m_settings;
    std::string m_path;
    std::unique_ptr<SafeFile> m_file;
    std::unique_ptr<SubmissionFormat> m_format;
    const std::vector<const char *> *m_marked = nullptr;
    size_t m_taken = 0;   ///< the marked certificates written, from the first on
    std::atomic<bool> m_failed = false;
    /// Buffers of batches already written, for the next batches to format into: one block of
    /// memory is filled again instead of a fresh one for every batch.
    std::mutex m_spareLock;
    std::vector<std::string> m_spare;
    size_t m_mostSpare = 0;

    void takeSpare(std::string &out);
};

} // namespace dv
