#pragma once

#include "host/command_line.h"

// `vornix-host edit`: the plug-in's editor in a window of our own, with the
// audio running at the host's tempo (on a silent real-time clock), until
// the window is closed or --seconds have passed.
int runEdit(const CCommandLine& options);
