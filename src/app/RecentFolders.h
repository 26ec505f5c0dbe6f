// The data folders used lately, kept per user in the placement store.
#pragma once

#include <QString>
#include <QStringList>

namespace dv {

/// Newest first, at most kMax, and the folder used last, in section "DataFolders" of the
/// form-placement store (window placement and this list are the user's, not a folder's).
class RecentFolders
{
public:
    static constexpr int kMax = 8;

    QStringList list() const;
    /// The folder the last run worked in, empty when none.
    QString last() const;
    /// Puts the folder first in the list; makeLast: it is also the one the next start opens.
    void remember(const QString &folder, bool makeLast = true);
    /// Takes the folder out of the list (and out of "last").
    void forget(const QString &folder);
};

} // namespace dv
