#pragma once

#include "host/validation_checks.h"

// Checks of the Vornix instrument with a loop loaded; other plug-ins skip
// them. The loop is a short generated WAV file in the temporary folder.
// [ui]
CCheckResult loopParameterSweep(vst2::EntryProc entry);
CCheckResult loopStateRoundTrip(vst2::EntryProc entry);
CCheckResult damagedStatesRefused(vst2::EntryProc entry);
