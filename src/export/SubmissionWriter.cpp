#include "SubmissionWriter.h"

#include "ByteSink.h"
#include "Database.h"
#include "ExportError.h"
#include "SubmissionFormat.h"

#include <cmath>

namespace dv {

namespace {

const std::string kMark = "\xD6"; // "Ц"

/// Bytes are handed to the sink in blocks of about this size.
constexpr size_t kChunk = 64 * 1024;

/// Suspends the display of a table for a scope; a line table also gets its filter switched on
/// (it always is in the program) and back to how it was.
class WalkScope
{
public:
    explicit WalkScope(Table &t, bool filterOn) : m_table(t), m_wasFiltered(t.filtered())
    {
        m_table.disableControls();
        if (filterOn && !m_wasFiltered)
            m_table.setFiltered(true);
    }
    ~WalkScope()
    {
        try {
            if (m_table.filtered() != m_wasFiltered)
                m_table.setFiltered(m_wasFiltered);
        } catch (...) {
        }
        m_table.enableControls();
    }
    WalkScope(const WalkScope &) = delete;
    WalkScope &operator=(const WalkScope &) = delete;

private:
    Table &m_table;
    bool m_wasFiltered;
};

bool isMarked(const Field &mark)
{
    return mark.asString() == kMark;
}

} // namespace

int writeSubmission(Database &db, const ExportSettings &settings, int documents, const std::tm &now,
                    ByteSink &sink)
{
    Table &base = db.TableBase;
    WalkScope baseScope(base, false);
    WalkScope dohodScope(db.TableDohod, true);
    WalkScope vychetScope(db.TableVychet, true);
    SubmissionFormat format(db, settings);
    const Field &mark = base.fieldByName("MARK");
    const Field &id = base.fieldByName("ID");

    std::string out;
    out.reserve(2 * kChunk);
    format.header(out, documents, now);
    int written = 0;
    for (base.first(); !base.eof(); base.next()) {
        if (!isMarked(mark))
            continue;
        format.document(out, std::llround(id.asFloat()));
        ++written;
        if (out.size() >= kChunk) {
            sink.write(out);
            out.clear();
        }
    }
    format.trailer(out);
    if (written != documents)
        throw ExportError("Файл не сформирован: отмечено физических лиц " + std::to_string(written) +
                          ", а в заголовке файла указано " + std::to_string(documents) + ".");
    sink.write(out);
    return written;
}

} // namespace dv
