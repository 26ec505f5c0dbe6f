#include "data/Database.h"

#include "platform/PathText.h"
#include "data/Schema.h"

#include "data/TempFiles.h"

#include <cmath>

namespace dv {

Database::Database()
    : TableBase(baseSchema()), TableDohod(dohodSchema()), TableVychet(vychetSchema()), TableSDoc(sdocSchema()),
      TableSSkid(sskidSchema()), TableSVych(svychSchema()), TableSDohod(sdohodSchema()), TableSReg(sregSchema()),
      TableSAdr(sadrSchema()), SourceBase(&TableBase), SourceDohod(&TableDohod), SourceVychet(&TableVychet),
      SourceS(nullptr)
{
    TableBase.setIndexName("NSPRAV");
    TableBase.setFilter(kMarkFilterText);
    TableBase.setFiltered(false);
    for (Table *t : {&TableDohod, &TableVychet}) {
        t->setFilter(idFilter(0));
        t->setFiltered(true);
    }
    for (Table *t : {&TableSDoc, &TableSSkid, &TableSVych, &TableSDohod, &TableSReg, &TableSAdr})
        t->setIndexName("KOD");
}

std::vector<Table *> Database::all()
{
    return {&TableBase, &TableDohod, &TableVychet, &TableSDoc, &TableSSkid,
            &TableSVych, &TableSDohod, &TableSReg, &TableSAdr};
}

std::vector<Table *> Database::indexed()
{
    return {&TableBase, &TableSDoc, &TableSSkid, &TableSVych, &TableSDohod, &TableSReg, &TableSAdr};
}

void Database::setDirectory(const std::string &dir)
{
    for (Table *t : all())
        t->setDirectory(dir);
}

void Database::openAll()
{
    openEach(false);
    // The program holds the folder now: what a killed pack or rebuild left there goes.
    const std::string path = TableBase.filePath();
    removeStaleTemps(platform::folderOfPath(path));
}

void Database::openAllForReading()
{
    openEach(true);
}

std::vector<std::string> Database::openNotices()
{
    std::vector<std::string> notices;
    for (Table *t : all())
        if (std::string n = t->codePageNotice(); !n.empty())
            notices.push_back(std::move(n));
    return notices;
}

void Database::openEach(bool readOnly)
{
    std::vector<Table *> opened;
    try {
        // The three data tables are independent and hold nearly all the bytes: read together.
        std::vector<Table *> data;
        for (Table *t : {&TableBase, &TableDohod, &TableVychet})
            if (!t->isOpen())
                data.push_back(t);
        Table::openTogether(data, readOnly);
        opened = data;
        for (Table *t : all()) {
            if (t->isOpen())
                continue;
            if (readOnly)
                t->openReadOnly();
            else
                t->open();
            opened.push_back(t);
        }
    } catch (...) {
        for (auto it = opened.rbegin(); it != opened.rend(); ++it) {
            try {
                (*it)->close();
            } catch (...) {
            }
        }
        throw;
    }
}

void Database::closeAll()
{
    std::exception_ptr first;
    for (Table *t : all()) {
        try {
            t->close();
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

void Database::filterLines()
{
    long long id = 0;
    if (TableBase.isOpen() && TableBase.currentRecord()) {
        const double v = TableBase.fieldByName("ID").asFloat();
        if (std::isfinite(v))
            id = std::llround(v);
    }
    const std::string text = idFilter(id);
    for (Table *t : {&TableDohod, &TableVychet})
        if (t->filter() != text || !t->filtered()) {
            t->setFilter(text);
            t->setFiltered(true);
        }
}

std::string Database::idFilter(long long id)
{
    return "ID=" + std::to_string(id);
}

void Database::postPending()
{
    for (Table *t : {&TableBase, &TableDohod, &TableVychet})
        t->checkBrowseMode();
    Table *ref = SourceS.dataSet();
    if (ref && ref->isOpen() && ref != &TableBase && ref != &TableDohod && ref != &TableVychet)
        ref->checkBrowseMode();
}

PendingMark Database::markPending()
{
    PendingMark m;
    const std::vector<Table *> tables = all();
    for (size_t i = 0; i < tables.size(); ++i)
        m.editing[i] = tables[i]->isOpen() && tables[i]->isEditing();
    return m;
}

void Database::cancelPending(const PendingMark &since) noexcept
{
    const std::vector<Table *> tables = all();
    for (size_t i = 0; i < tables.size(); ++i) {
        Table *t = tables[i];
        try {
            if (t->isOpen() && t->isEditing() && (!since.editing[i] || t->writeFailed() || t->isChangedFromOutside()))
                t->cancel();
        } catch (...) {
        }
    }
    try {
        filterLines();
    } catch (...) {
    }
}

} // namespace dv
