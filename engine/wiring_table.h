#pragma once

#include "controls/control.h"
#include "controls/panel_geometry.h"
#include "engine/engine_controls.h"
#include "engine/module_id.h"

#include <cstddef>
#include <cstdint>

// One panel control: its kind, where it sits, what it sends where, its
// host parameter and its kind's own settings (default, skin, cells, ...).
struct CWiringRow {
    CControl::Kind kind;
    CControl& (*control)(CEngineControls&);
    ModuleId target;
    int input;
    // The host parameter that reaches this control (-1: none).
    std::int32_t parameter;
    // False where another control reports the parameter (the oscillator
    // button's lamps report 30, not the button).
    bool reports;
    // Stored with the patterns but never shown.
    bool hidden;
    // Position, default and the kind's settings; target and owner are
    // filled in by the wiring.
    CControlSetup setup;
    // Printed on the panel beside the control (nullptr: nothing), and where;
    // an icon is printed instead of text when it is not kNone.
    const char* label;
    CLabelPlace labelPlace;
    CPanelIcon icon;
    // For a control the sync option hides: the cutout its label (and a
    // display's recess) is printed in, so that they hide with it.
    CPanelCutout cutout = CPanelCutout::kNone;
};

// A module's report link k going to a display or the first lamp of a chain.
struct CReportRow {
    ModuleId source;
    int link;
    CListener& (*control)(CEngineControls&);
};

// Every panel control. The master section, the slot buttons and the fixed
// displays keep the positions their modules name; the rest follow the
// panel's sections (editor/panel_layout.cpp).
const CWiringRow* wiringRows(std::size_t& count);
const CReportRow* reportRows(std::size_t& count);
