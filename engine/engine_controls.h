#pragma once

// Every panel control of one instance; the objects live as long as the
// engine, their windows only while the editor is open.
struct CEngineControls {};
