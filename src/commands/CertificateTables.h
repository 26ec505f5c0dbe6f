// The three tables a certificate lives in (base, dohod, vychet) as the record commands change them.
#pragma once

#include <string>
#include <vector>

namespace dv {

struct Database;
class FolderTransaction;
struct CommandResult;

/// The files of the certificates table and both line tables, for a folder transaction.
std::vector<std::string> certificateTablePaths(Database &db);

/// Refuses to go on when another program changed one of the three files: a table changed from
/// outside is not written into, nor recorded in a transaction. Throws DbError.
void checkCertificateTables(Database &db);

/// After a failed change of the three tables: takes back what the transaction recorded (closing
/// and opening the tables again) and sets the line filters for the current certificate. What
/// cannot be taken back, or fails on the way, is added to result. Never throws.
void settleFailedChange(Database &db, FolderTransaction &transaction, CommandResult &result);

/// Posts what is pending in the three tables and makes them durable (the backups, restore and
/// a new year read the files). Throws DbError.
void saveCertificateTables(Database &db);

} // namespace dv
