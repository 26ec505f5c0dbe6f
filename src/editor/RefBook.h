#pragma once

#include <string>

namespace dv {

struct Database;
class Table;

/// The six reference books, in the order of the register's menu "Настройка".
enum class RefBook { Documents, Regions, AddressElements, Incomes, Discounts, Deductions };

/// The window title of a book (UTF-8), e.g. "Виды документов".
const char *refBookTitle(RefBook book);
/// The table behind a book.
Table &refBookTable(Database &db, RefBook book);

} // namespace dv
