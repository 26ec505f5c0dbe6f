#pragma once

#include <functional>
#include <string>

namespace dv {

class IniFile;
class Table;

/// The highest value of a whole-number field (ID, NSPRAV) among the rows of a table that are not
/// deleted, past the table's filter, rounded; 0 when no row holds one (or only negative ones).
long long highestValue(Table &table, const std::string &field);

/// Reserves count new certificate IDs and returns the first; the others follow it one by one.
/// The first is one more than both the settings file's LastID (section "System", 1 when absent)
/// and every ID the three tables hold, so a lost or replaced settings file cannot issue an ID
/// that rows still carry. LastID is raised to the last ID reserved at once, under the settings
/// file's counter lock, so two programs cannot reserve the same IDs.
/// beforeWrite, when given, hears LastID's value before and after, under the lock and before it is
/// written (a folder transaction records them); what it throws leaves LastID as it was.
long long reserveCertificateIds(IniFile &settings, Table &base, Table &dohod, Table &vychet, long long count = 1,
                                const std::function<void(long long before, long long after)> &beforeWrite = {});

} // namespace dv
