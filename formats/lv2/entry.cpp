// The library's LV2 entry points: the plug-in and its UI in one binary, so
// the UI can reach the instance in the same process.
#include "formats/lv2/lv2_plugin.h"
#include "formats/lv2/lv2_ui.h"
#include "formats/lv2/lv2_uris.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>

#include <cstring>

namespace {

// The handle is the pointer instantiate returned, passed back by the host as void*, so this cast
// must name the same class that create returns.
CLv2Plugin* self(LV2_Handle h) {
    return static_cast<CLv2Plugin*>(h);
}

// No exception may cross into a host that calls through C function pointers. A throw from create
// and its own nullptr both reach the host as a null handle, which LV2 reads as a failed
// instantiation.
LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char*, const LV2_Feature* const* features) {
    try {
        return CLv2Plugin::create(rate, features);
    } catch (...) {
        return nullptr;
    }
}

void connectPort(LV2_Handle h, uint32_t port, void* data) {
    self(h)->connectPort(port, data);
}
void activate(LV2_Handle h) {
    self(h)->activate();
}
void run(LV2_Handle h, uint32_t frames) {
    self(h)->run(frames);
}
void deactivate(LV2_Handle h) {
    self(h)->deactivate();
}
// The host owns the instance through its handle, and this delete pairs with the new in
// CLv2Plugin::create. The handle is dead afterwards.
void cleanup(LV2_Handle h) {
    delete self(h);
}

// Building the chunk and the path list allocates, so a throw such as bad_alloc is turned into a
// status here.
LV2_State_Status save(LV2_Handle h, LV2_State_Store_Function store, LV2_State_Handle handle, uint32_t flags,
                      const LV2_Feature* const* features) {
    try {
        return self(h)->save(store, handle, flags, features);
    } catch (...) {
        return LV2_STATE_ERR_UNKNOWN;
    }
}

LV2_State_Status restore(LV2_Handle h, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                         uint32_t flags, const LV2_Feature* const* features) {
    try {
        return self(h)->restore(retrieve, handle, flags, features);
    } catch (...) {
        return LV2_STATE_ERR_UNKNOWN;
    }
}

const LV2_State_Interface stateInterface = {save, restore};

// The URI is compared by its text because the host passes a string of its own. Null tells it that
// the extension is not supported.
const void* extensionData(const char* uri) {
    if (std::strcmp(uri, LV2_STATE__interface) == 0) return &stateInterface;
    return nullptr;
}

const LV2_Descriptor pluginDescriptor = {vx::lv2::kPluginUri, instantiate, connectPort,  activate, run,
                                         deactivate,          cleanup,     extensionData};

CLv2Ui* ui(LV2UI_Handle h) {
    return static_cast<CLv2Ui*>(h);
}

// A request made for another plug-in's URI is refused before anything is built. As in instantiate,
// a throw becomes a null handle.
LV2UI_Handle uiInstantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*, LV2UI_Write_Function,
                           LV2UI_Controller, LV2UI_Widget* widget, const LV2_Feature* const* features) {
    if (pluginUri == nullptr || std::strcmp(pluginUri, vx::lv2::kPluginUri) != 0) return nullptr;
    try {
        return CLv2Ui::create(features, widget);
    } catch (...) {
        return nullptr;
    }
}

void uiCleanup(LV2UI_Handle h) {
    delete ui(h);
}

// Every value reaches the editor through the instance itself.
void uiPortEvent(LV2UI_Handle, uint32_t, uint32_t, uint32_t, const void*) {}

// The result goes straight to the host: in LV2 a non-zero value means the UI has been closed and
// idle calls should stop.
int uiIdle(LV2UI_Handle h) {
    return ui(h)->idle();
}

const LV2UI_Idle_Interface idleInterface = {uiIdle};

const void* uiExtensionData(const char* uri) {
    if (std::strcmp(uri, LV2_UI__idleInterface) == 0) return &idleInterface;
    return nullptr;
}

const LV2UI_Descriptor uiDescriptor = {vx::lv2::kUiUri, uiInstantiate, uiCleanup, uiPortEvent,
                                       uiExtensionData};

} // namespace

// Hosts count up from 0 until they get null, so index 1 ends the search after a single plug-in.
LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    return index == 0 ? &pluginDescriptor : nullptr;
}

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
    return index == 0 ? &uiDescriptor : nullptr;
}
