// The system beep of rejected keys, with a hook so that tests can count it.
#pragma once

#include <functional>

namespace dv::ui {

/// Sounds the default beep (or calls the hook a test installed).
void beep();
/// Replaces the beep (an empty function restores it).
void setBeepHook(std::function<void()> hook);

} // namespace dv::ui
