#include "app/RecentFolders.h"

#include "ui/FormStore.h"

namespace dv {

namespace {
const QString kSection = QStringLiteral("DataFolders");
const QString kRecent = QStringLiteral("Recent");
const QString kLast = QStringLiteral("Last");
} // namespace

QStringList RecentFolders::list() const
{
    QStringList out;
    for (const QString &f : ui::FormStore().value(kSection, kRecent).toStringList())
        if (!f.isEmpty() && !out.contains(f) && out.size() < kMax)
            out << f;
    return out;
}

QString RecentFolders::last() const
{
    return ui::FormStore().value(kSection, kLast).toString();
}

void RecentFolders::remember(const QString &folder, bool makeLast)
{
    QStringList l = list();
    l.removeAll(folder);
    l.prepend(folder);
    while (l.size() > kMax)
        l.removeLast();
    ui::FormStore store;
    store.setValue(kSection, kRecent, l);
    if (makeLast)
        store.setValue(kSection, kLast, folder);
}

void RecentFolders::forget(const QString &folder)
{
    QStringList l = list();
    l.removeAll(folder);
    ui::FormStore store;
    store.setValue(kSection, kRecent, l);
    if (last() == folder)
        store.setValue(kSection, kLast, QString());
}

} // namespace dv
