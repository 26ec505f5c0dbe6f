#pragma once

// Processes, as far as the temporaries' names and their cleanup need them.
namespace dv::platform {

/// This process's ID.
long processId();

/// True when a process with this ID still runs (or cannot be told apart from one that does).
bool processAlive(long pid);

} // namespace dv::platform
