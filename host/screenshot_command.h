#pragma once

#include "host/command_line.h"

// `vornix-host screenshot`: opens the plug-in's editor in a headless parent
// through effEditOpen, lets it run past its splash on the host's own clock
// and writes the panel as a PNG file.
int runScreenshot(const CCommandLine& options);
