#include "editor/RefBook.h"

#include "data/Database.h"

namespace dv {

const char *refBookTitle(RefBook book)
{
    switch (book) {
    case RefBook::Documents: return "Виды документов";
    case RefBook::Regions: return "Коды регионов";
    case RefBook::AddressElements: return "Элементы адреса";
    case RefBook::Incomes: return "Виды доходов";
    case RefBook::Discounts: return "Виды скидок и расходов";
    case RefBook::Deductions: return "Виды вычетов";
    }
    return "";
}

Table &refBookTable(Database &db, RefBook book)
{
    switch (book) {
    case RefBook::Documents: return db.TableSDoc;
    case RefBook::Regions: return db.TableSReg;
    case RefBook::AddressElements: return db.TableSAdr;
    case RefBook::Incomes: return db.TableSDohod;
    case RefBook::Discounts: return db.TableSSkid;
    case RefBook::Deductions: return db.TableSVych;
    }
    return db.TableSDoc;
}

} // namespace dv
