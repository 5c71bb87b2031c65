// Wiring step 3: the panel controls, from the wiring table.
#include "engine/engine.h"
#include "engine/wiring_table.h"

namespace {

// Each lamp of a group passes its input on to the next one.
template <std::size_t N> void chain(std::array<CLamp, N>& lamps) {
    for (std::size_t i = 0; i + 1 < N; ++i) lamps[i].connect(1, CLamp::kShow, &lamps[i + 1]);
}

} // namespace

void CEngine::wireControls() {
    std::size_t rowCount = 0;
    const CWiringRow* rows = wiringRows(rowCount);
    std::size_t reportCount = 0;
    const CReportRow* reports = reportRows(reportCount);

    auto initialise = [&](const CWiringRow& row) {
        CControlSetup s = row.setup;
        s.target = moduleListener(row.target);
        s.input = row.input;
        s.owner = this;
        s.parameter = row.reports ? row.parameter : CControl::kNoParameter;
        row.control(controls).initialise(s);
    };
    // Displays and lamps first, so that the defaults the knobs send show.
    for (std::size_t i = 0; i < rowCount; ++i) {
        const CControl::Kind k = rows[i].kind;
        if (k == CControl::kDigitDisplay || k == CControl::kLamp) initialise(rows[i]);
    }
    for (std::size_t i = 0; i < reportCount; ++i) {
        const CReportRow& r = reports[i];
        if (CLinkSet* links = moduleLinks(r.source)) links->connect(r.link, 1, &r.control(controls));
    }
    chain(controls.beatLamps);
    chain(controls.envProfileLamps);
    chain(controls.envTypeLamps);
    chain(controls.lfoOscillatorLamps);
    chain(controls.lfoTypeLamps);
    chain(controls.postTypeLamps);

    // The padlock decides whether the master faders move together.
    controls.masterVolumeLink.bind(&controls.masterLeftFader, &controls.masterRightFader,
                                   &controls.volumeLinkButton.shared());
    for (std::size_t i = 0; i < rowCount; ++i) {
        const CControl::Kind k = rows[i].kind;
        if (k != CControl::kDigitDisplay && k != CControl::kLamp) initialise(rows[i]);
    }
    controls.masterVolumeLink.bind(&controls.masterLeftFader, &controls.masterRightFader,
                                   &controls.volumeLinkButton.shared());

    // The slot buttons form one ring; the bank drives it and the LEDs.
    auto& slots = controls.slotButtons;
    for (std::size_t n = 0; n < slots.size(); ++n) slots[n].setRingNext(&slots[(n + 1) % slots.size()]);
    for (auto& b : slots) b.learnable = false;
    loops.bank.setButtonRing(&slots[0]);
    for (int n = 0; n < CEngineControls::kSlots; ++n)
        loops.bank.setLed(n, &controls.slotLeds[std::size_t(n)]);
}

CValueHolder* CEngine::parameterControl(std::int32_t index) {
    if (index < 0) return nullptr;
    std::size_t rowCount = 0;
    const CWiringRow* rows = wiringRows(rowCount);
    for (std::size_t i = 0; i < rowCount; ++i)
        if (rows[i].parameter == index)
            if (CValueHolder* v = rows[i].control(controls).valueHolder()) return v;
    return nullptr;
}
