#pragma once

// Processes, as far as the temporaries' names and their cleanup need them.
namespace dv::platform {

/// This process's ID.
long processId();

/// True when a process with this ID still runs (or cannot be told apart from one that does).
bool processAlive(long pid);

/// The processor cores this process may run on (0 when the system cannot say).
unsigned usableCores();

} // namespace dv::platform
