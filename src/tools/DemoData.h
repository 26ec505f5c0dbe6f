#pragma once

namespace dv {
struct Database;
}

namespace dv::tool {

/// Appends count plausible certificates to the open tables, each with eight income lines and
/// eight deduction lines: names in capitals, documents, addresses with their element codes,
/// monthly amounts that agree with the income lines and tax amounts computed at 12 per cent, as
/// the editor's calculation would give them. IDs are 2 .. count + 1, numbers 1 .. count; every
/// third certificate is marked. The same count always gives the same data.
/// Returns the highest ID issued (1 when count is 0).
long long appendDemoCertificates(Database &db, int count);

} // namespace dv::tool
