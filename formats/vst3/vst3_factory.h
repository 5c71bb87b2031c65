#pragma once

#include "formats/vst3/vst3_abi.h"

// The module's one factory: the instrument's audio module class and its
// controller class. It lives as long as the module; its references count
// nothing.
class CVst3Factory final : public vst3::IPluginFactory3 {
public:
    static constexpr const char* kVendor = "Quillon";
    static constexpr const char* kName = "Vornix";
    static constexpr const char* kVersion = "1.0.0";
    static constexpr const char* kSubCategories = "Instrument|Sampler";
    static constexpr const char* kSdkVersion = "VST 3.7.0";

    static CVst3Factory& instance();

    vst3::tresult VX_VST3_CALL queryInterface(const char* wanted, void** obj) override;
    vst3::uint32 VX_VST3_CALL addRef() override { return 1; }
    vst3::uint32 VX_VST3_CALL release() override { return 1; }

    vst3::tresult VX_VST3_CALL getFactoryInfo(vst3::PFactoryInfo* info) override;
    vst3::int32 VX_VST3_CALL countClasses() override { return 2; }
    vst3::tresult VX_VST3_CALL getClassInfo(vst3::int32 index, vst3::PClassInfo* info) override;
    // Either class id makes the one object that is processor and controller.
    vst3::tresult VX_VST3_CALL createInstance(vst3::FIDString cid, vst3::FIDString wanted,
                                              void** obj) override;
    vst3::tresult VX_VST3_CALL getClassInfo2(vst3::int32 index, vst3::PClassInfo2* info) override;
    vst3::tresult VX_VST3_CALL getClassInfoUnicode(vst3::int32 index, vst3::PClassInfoW* info) override;
    vst3::tresult VX_VST3_CALL setHostContext(vst3::FUnknown* context) override;

private:
    CVst3Factory() = default;
    ~CVst3Factory() = default;
};
