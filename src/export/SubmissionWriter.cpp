#include "export/SubmissionWriter.h"

#include "export/ByteSink.h"
#include "certificate/MarkedRows.h"
#include "data/Database.h"
#include "export/ExportError.h"
#include "data/KeptView.h"
#include "data/OrderedBatches.h"
#include "data/RecordReader.h"
#include "export/SubmissionFormat.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace dv {

namespace {

/// Bytes are handed to the sink in blocks of about this size.
constexpr size_t kChunk = 64 * 1024;

/// Certificates per batch of the file formatted on threads.
constexpr size_t kBatch = 512;

/// The bytes of a batch of documents and where each document ends in them.
struct FormattedBatch
{
    std::string bytes;
    std::vector<size_t> ends;
};

} // namespace

int writeSubmission(Database &db, const ExportSettings &settings, int documents, const std::tm &now,
                    ByteSink &sink)
{
    Table &base = db.TableBase;
    // The tables quiet for the walk; a line table's filter is switched on (it always is in the
    // program) and back to how it was. The certificates resume last.
    KeptView kept({{&db.TableVychet, KeptView::Filter}, {&db.TableDohod, KeptView::Filter},
                   {&base, KeptView::Quiet}});
    for (Table *lines : {&db.TableDohod, &db.TableVychet})
        if (!lines->filtered())
            lines->setFiltered(true);
    SubmissionFormat format(db, settings);
    const RecordReader fields(base);
    const int id = base.fieldByName("ID").index();

    std::string out;
    out.reserve(2 * kChunk);
    format.header(out, documents, now);
    // The marked rows in the register's order, from their bytes: formatting them moves no cursor,
    // so batches of them may be formatted on several threads and written in order.
    base.first();   // posts a pending edit, as every walk does
    const std::vector<const char *> marked = markedRecords(base);
    const unsigned threads = format.threadSafe() ? walkThreads() : 1;
    std::vector<SubmissionFormat::Hints> hints(std::max(threads, 1u));
    int written = 0;
    // Handed on in blocks of about kChunk that end with a document, as they are made.
    const auto documentDone = [&] {
        ++written;
        if (out.size() >= kChunk) {
            sink.write(out);
            out.clear();
        }
    };
    if (threads <= 1) {
        for (const char *record : marked) {
            format.document(out, record, std::llround(fields.number(record, id)), hints[0]);
            documentDone();
        }
    } else {
        runInOrder<FormattedBatch>(
            (marked.size() + kBatch - 1) / kBatch, threads,
            [&](size_t b, unsigned worker) {
                FormattedBatch batch;
                const size_t end = std::min(marked.size(), (b + 1) * kBatch);
                batch.bytes.reserve((end - b * kBatch) * 1024);
                batch.ends.reserve(end - b * kBatch);
                for (size_t i = b * kBatch; i < end; ++i) {
                    format.document(batch.bytes, marked[i], std::llround(fields.number(marked[i], id)), hints[worker]);
                    batch.ends.push_back(batch.bytes.size());
                }
                return batch;
            },
            [&](FormattedBatch &&batch) {
                size_t from = 0;
                for (const size_t to : batch.ends) {
                    out.append(batch.bytes, from, to - from);
                    from = to;
                    documentDone();
                }
            });
    }
    format.trailer(out);
    if (written != documents)
        throw ExportError("Файл не сформирован: отмечено физических лиц " + std::to_string(written) +
                          ", а в заголовке файла указано " + std::to_string(documents) + ".");
    sink.write(out);
    return written;
}

} // namespace dv
