/*
 * Tells the host which classes the module offers and makes the plug-in object for either of them.
 * The host reads the class records by index, takes a class id from one and passes it to
 * createInstance(). The three class info calls fill their records from the same table, kClasses,
 * so they agree on ids and categories. The factory itself is a static object with no reference
 * count.
 */
#include "formats/vst3/vst3_factory.h"

#include "formats/vst3/vst3_plugin.h"
#include "formats/vst3/vst3_strings.h"

#include <cstring>
#include <new>

using namespace vst3;

namespace {

struct CClass {
    const Uid* cid;
    const char* category;
    const char* subCategories;
};

// countClasses() returns a plain 2, and the index checks rely on it, so a change in the number of
// rows must be made there too.
const CClass kClasses[2] = {
    {&CVst3Plugin::kProcessorUid, kVstAudioEffectClass, CVst3Factory::kSubCategories},
    {&CVst3Plugin::kControllerUid, kVstComponentControllerClass, ""},
};

} // namespace

CVst3Factory& CVst3Factory::instance() {
    static CVst3Factory factory;
    return factory;
}

// One pointer serves all four interfaces, and no reference is added, since addRef() and release()
// do not count.
tresult CVst3Factory::queryInterface(const char* wanted, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    *obj = nullptr;
    if (FUnknown::iid.matches(wanted) || IPluginFactory::iid.matches(wanted) ||
        IPluginFactory2::iid.matches(wanted) || IPluginFactory3::iid.matches(wanted)) {
        *obj = static_cast<IPluginFactory3*>(this);
        return kResultOk;
    }
    return kNoInterface;
}

tresult CVst3Factory::getFactoryInfo(PFactoryInfo* info) {
    if (info == nullptr) return kInvalidArgument;
    // Zeroed first, so that fields not set below reach the host as empty rather than as leftover
    // memory.
    std::memset(info, 0, sizeof *info);
    vst3text::copy(info->vendor, sizeof info->vendor, kVendor);
    info->flags = PFactoryInfo::kUnicode;
    return kResultOk;
}

tresult CVst3Factory::getClassInfo(int32 index, PClassInfo* info) {
    if (info == nullptr || index < 0 || index >= countClasses()) return kInvalidArgument;
    std::memset(info, 0, sizeof *info);
    const CClass& c = kClasses[index];
    std::memcpy(info->cid, c.cid->bytes, 16);
    info->cardinality = kManyInstances;
    vst3text::copy(info->category, sizeof info->category, c.category);
    vst3text::copy(info->name, sizeof info->name, kName);
    return kResultOk;
}

tresult CVst3Factory::getClassInfo2(int32 index, PClassInfo2* info) {
    if (info == nullptr || index < 0 || index >= countClasses()) return kInvalidArgument;
    std::memset(info, 0, sizeof *info);
    const CClass& c = kClasses[index];
    std::memcpy(info->cid, c.cid->bytes, 16);
    info->cardinality = kManyInstances;
    vst3text::copy(info->category, sizeof info->category, c.category);
    vst3text::copy(info->name, sizeof info->name, kName);
    info->classFlags = 0;
    vst3text::copy(info->subCategories, sizeof info->subCategories, c.subCategories);
    vst3text::copy(info->vendor, sizeof info->vendor, kVendor);
    vst3text::copy(info->version, sizeof info->version, kVersion);
    vst3text::copy(info->sdkVersion, sizeof info->sdkVersion, kSdkVersion);
    return kResultOk;
}

tresult CVst3Factory::getClassInfoUnicode(int32 index, PClassInfoW* info) {
    if (info == nullptr || index < 0 || index >= countClasses()) return kInvalidArgument;
    std::memset(info, 0, sizeof *info);
    const CClass& c = kClasses[index];
    std::memcpy(info->cid, c.cid->bytes, 16);
    info->cardinality = kManyInstances;
    vst3text::copy(info->category, sizeof info->category, c.category);
    // The lengths of the wide fields are given in characters; sizeof would count bytes instead.
    vst3text::copy(info->name, 64, kName);
    info->classFlags = 0;
    vst3text::copy(info->subCategories, sizeof info->subCategories, c.subCategories);
    vst3text::copy(info->vendor, 64, kVendor);
    vst3text::copy(info->version, 64, kVersion);
    vst3text::copy(info->sdkVersion, 64, kSdkVersion);
    return kResultOk;
}

tresult CVst3Factory::createInstance(FIDString cid, FIDString wanted, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    *obj = nullptr;
    if (cid == nullptr || wanted == nullptr) return kInvalidArgument;
    if (!CVst3Plugin::kProcessorUid.matches(cid) && !CVst3Plugin::kControllerUid.matches(cid))
        return kNoInterface;
    CVst3Plugin* plugin = new (std::nothrow) CVst3Plugin();
    if (plugin == nullptr) return kOutOfMemory;
    // queryInterface() takes a reference for the caller, and the release() after it gives up the
    // one from creation. When the interface is unknown that was the last one, and the object is
    // deleted.
    const tresult r = plugin->queryInterface(wanted, obj);
    plugin->release();
    return r;
}

tresult CVst3Factory::setHostContext(FUnknown*) {
    return kResultOk;
}
