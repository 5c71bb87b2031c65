#pragma once

#include "host/command_line.h"

// `vornix-host render`: drives one instance through the whole render and
// writes its outputs as a WAV file.
int runRender(const CCommandLine& options);
