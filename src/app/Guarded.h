// Running a step of a command with its errors shown in the standard error box.
#pragma once

#include "commands/CommandResult.h"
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

/// Shows what a command met, in order: warnings in a warning box, errors in the standard error box.
inline void showMessages(const CommandResult &result)
{
    for (const CommandMessage &m : result.messages) {
        if (m.kind == CommandMessage::Kind::Warning)
            ui::appDialogs().warn(QString::fromUtf8(m.text));
        else
            ui::appDialogs().error(QString::fromUtf8(m.text));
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
