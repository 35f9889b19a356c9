#pragma once

// The cores this process may run on: its affinity where the system tells it
// (a process pinned to one core gains nothing from helper threads, which
// would only take turns with it), else the machine's; at least 1. Taken
// once, on first use.
unsigned KRProcessCores() noexcept;
