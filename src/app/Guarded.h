// Running a step of a command with its errors shown in the standard error box.
#pragma once

#include "Dialogs.h"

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

} // namespace dv
