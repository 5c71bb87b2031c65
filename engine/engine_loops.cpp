/*
 * Hands the slot bank what it needs from the engine: shared state by pointer, settings-file
 * callbacks, waveform views, and sinks for displays, lamps and tempo. Sync offset changes travel
 * back through a small listener to the engine's parameter report.
 */
#include "engine/engine_loops.h"

#include "engine/engine.h"
#include "options/settings_file.h"

float CParameterReport::input(int n, float v) {
    // The engine pointer is null until wire() sets it; a value arriving earlier is dropped.
    if (n == 1 && engine) engine->reportParameterChange(index, v);
    return 0.0f;
}

void CEngineLoops::wire(CEngine& engine) {
    CSlotContext context;
    context.values = &engine.values;
    context.handshake = &engine.handshake;
    context.syncToHost = &engine.syncToHost;
    context.previewBeforeLoading = &engine.previewBeforeLoading;
    context.recentLoopFolders = [] { return CSettingsFile::loopFolders(); };
    context.loopFolderUsed = [](const std::string& folder) { CSettingsFile::rememberLoopFolder(folder); };
    // This and the path map pass the address of an engine pointer that is still null during
    // construction, so a value set later can be seen through it.
    context.dialogHost = &engine.dialogHost;
    context.pathMap = &engine.loopPathMap;

    syncOffsetReport.engine = &engine;
    syncOffsetReport.index = kSyncOffsetParameter;

    CSlotSinks sinks;
    sinks.beatsSink = &beatLamps;
    sinks.repeatsDisplay = &engine.controls.repeatsDisplay;
    sinks.offsetDisplay = &engine.controls.syncOffsetDisplay;
    // The delay passes the tempo on to the LFO filter and the tempo display.
    sinks.tempoSink = &engine.modules.pingPongDelay;
    sinks.syncOffsetParameter.connect(&syncOffsetReport, 1);
    sinks.infoText = [panel = &engine.infoPanel](const std::string& line) { panel->setText(line); };
    // The smaller of the two counts ends the loop, which keeps the index inside the display array.
    for (int n = 0; n < bank.slotCount() && n < int(displays.size()); ++n) {
        CWaveformView& d = displays[std::size_t(n)];
        d.initialise(CSlotBank::kDisplayX, CSlotBank::kDisplayY, CSlotBank::kDisplayWidth,
                     CSlotBank::kDisplayHeight, &bank.slot(n), &engine.handshake);
        bank.setDisplay(n, &d);
    }
    bank.wire(context, sinks);
    // The spare slot has no display and reports nowhere.
    spare.wire(context);
}
