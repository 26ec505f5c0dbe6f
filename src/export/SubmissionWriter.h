#pragma once

#include <ctime>

namespace dv {

struct Database;
struct ExportSettings;
class ByteSink;

/// Writes the submission file into sink: the header, one document per marked row of the
/// certificates table (MARK "Ц") walked from its first row to its end in its current order with
/// the line tables restricted to that certificate's ID, and the trailer. documents is the number
/// of marked rows the header announces (the data check's count); a walk that finds another
/// number throws ExportError rather than leave a file that contradicts itself. The display of
/// the three tables is suspended during the walk; the certificates table is left at its end.
/// Returns the number of documents written.
int writeSubmission(Database &db, const ExportSettings &settings, int documents, const std::tm &now,
                    ByteSink &sink);

} // namespace dv
