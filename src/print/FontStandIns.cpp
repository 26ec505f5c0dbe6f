#include "print/FontStandIns.h"

#include "platform/GuiSystem.h"

#include <QFont>
#include <QFontDatabase>

namespace dv {

std::vector<std::pair<QString, QString>> fontStandIns(const std::function<bool(const QString &)> &hasFamily)
{
    struct Name
    {
        const char *family;
        std::vector<const char *> standIns;   // first choice first
    };
    static const Name names[] = {
        {"Arial", {"Liberation Sans", "Arimo"}},
        {"Arial Cyr", {"Arial", "Liberation Sans", "Arimo"}},
        {"Times New Roman", {"Liberation Serif", "Tinos"}},
        {"Times New Roman Cyr", {"Times New Roman", "Liberation Serif", "Tinos"}},
    };
    std::vector<std::pair<QString, QString>> out;
    for (const Name &name : names) {
        const QString family = QString::fromLatin1(name.family);
        if (hasFamily(family))
            continue;
        for (const char *standIn : name.standIns) {
            const QString face = QString::fromLatin1(standIn);
            if (hasFamily(face)) {
                out.emplace_back(family, face);
                break;
            }
        }
    }
    return out;
}

void useFontStandIns()
{
    if (platform::systemFindsFontStandIns())
        return;
    for (const auto &[family, face] : fontStandIns([](const QString &f) { return QFontDatabase::hasFamily(f); }))
        QFont::insertSubstitution(family, face);
}

} // namespace dv
