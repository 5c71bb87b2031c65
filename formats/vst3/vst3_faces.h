#pragma once

#include "formats/vst3/vst3_abi.h"

// The component and the controller both declare setState and getState with
// the same signature; one object that is both needs the two pairs apart.
class CVst3ComponentFace : public vst3::IComponent {
public:
    vst3::tresult VX_VST3_CALL setState(vst3::IBStream* state) final { return setProcessorState(state); }
    vst3::tresult VX_VST3_CALL getState(vst3::IBStream* state) final { return getProcessorState(state); }
    virtual vst3::tresult setProcessorState(vst3::IBStream* state) = 0;
    virtual vst3::tresult getProcessorState(vst3::IBStream* state) = 0;

protected:
    ~CVst3ComponentFace() = default;
};

class CVst3ControllerFace : public vst3::IEditController {
public:
    vst3::tresult VX_VST3_CALL setState(vst3::IBStream* state) final { return setControllerState(state); }
    vst3::tresult VX_VST3_CALL getState(vst3::IBStream* state) final { return getControllerState(state); }
    virtual vst3::tresult setControllerState(vst3::IBStream* state) = 0;
    virtual vst3::tresult getControllerState(vst3::IBStream* state) = 0;

protected:
    ~CVst3ControllerFace() = default;
};
