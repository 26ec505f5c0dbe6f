// Running a step of a command with its errors shown in the standard error box.
#pragma once

#include "ui/Dialogs.h"
#include "data/Table.h"

#include <QString>

#include <exception>

namespace dv {

/// Runs f; an exception of the engine, the settings file or a subsystem (their texts are
/// Russian UTF-8) is shown by the standard error box. False when f failed.
template <class F>
bool guarded(F &&f)
{
    try {
        f();
        return true;
    } catch (const std::exception &e) {
        ui::appDialogs().error(QString::fromUtf8(e.what()));
        return false;
    }
}

/// True when the table is open; otherwise says so in the standard error box. The tables stay
/// closed for the run when start-up stopped at a failed rebuild or pack.
inline bool tablesOpen(const Table &t)
{
    if (t.isOpen())
        return true;
    ui::appDialogs().error(QStringLiteral("Базы данных не открыты. Устраните причину ошибки, о которой "
                                          "программа сообщила при запуске, и запустите её снова."));
    return false;
}

} // namespace dv
