/*
 * Walks the certificates by the index NAME and writes a running number into NSPRAV. The index
 * being walked is in name order, so writing a number does not move the row within the walk.
 */
#include "commands/RenumberCertificates.h"

#include "data/Codepage.h"
#include "data/CommandHost.h"
#include "data/Database.h"
#include "data/KeptView.h"

namespace dv {

CommandResult renumberCertificates(Database &db, CommandHost &host)
{
    CommandResult out;
    Table &t = db.TableBase;
    host.setStatus(cp::cp1251FromUtf8Lossy("Упорядочивание по ФИО . . ."));
    host.beginWait();
    attempt(out, [&] { t.checkBrowseMode(); });
    // Kept aside so that the status is cleared and the wait cursor ended before the error is
    // reported.
    std::string failure;
    try {
        // Done, the register is left in name order, on its first row.
        KeptView kept(t, KeptView::Quiet);
        t.setIndexName("NAME");
        t.first();
        Field &number = t.fieldByName("NSPRAV");
        long long counter = 1;
        WriteBatch batch(t);
        while (!t.eof() && !t.isEmpty()) {
            t.edit();
            number.setAsFloat(double(counter));
            t.post();
            t.next();
            ++counter;
        }
        batch.end();
        t.first();
        kept.restore();
        // Set last: an exception in the walk, the batch's end or the restoring skips it.
        out.done = true;
    } catch (const std::exception &e) {
        failure = e.what();
    }
    host.setStatus(std::string());
    host.endWait();
    if (!failure.empty())
        out.error(failure);
    return out;
}

} // namespace dv
