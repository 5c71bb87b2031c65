// Plug-in side base classes: own the effect record, route dispatcher opcodes
// to virtual methods and wrap the host callbacks the instrument uses.
#pragma once

#include "formats/vst2/abi.h"

namespace vst2 {

// Declared ahead because AEffEditor names it before its definition.
class AudioEffect;

// Editor base: the plug-in registers one; the dispatcher forwards the
// effEdit* opcodes to it.
class AEffEditor {
public:
    // Ties the editor to its effect by plain pointer. The destructor deletes nothing, so the
    // effect must outlive the editor and stays the owner of itself.
    explicit AEffEditor(AudioEffect* effect);
    virtual ~AEffEditor() = default;
    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    // [ui] Stores the address of a rectangle the editor owns; true on success.
    virtual bool getRect(ERect** rect);
    // [ui] Builds the editor inside the host's native parent window.
    virtual bool open(void* parent);
    // [ui]
    virtual void close();
    // [ui] Called periodically by the host while the editor is open.
    virtual void idle() {}
    virtual bool onKeyDown(int character, int virtualKey, int modifiers);
    virtual bool onKeyUp(int character, int virtualKey, int modifiers);

    // Derived solely from systemWindow, so an editor that forgets to set it in open() or clear it
    // in close() is reported wrongly.
    bool isOpen() const { return systemWindow != nullptr; }
    AudioEffect* getEffect() const { return effect; }

protected:
    AudioEffect* effect;
    void* systemWindow = nullptr;
    // A member because getRect() hands out its address and the host reads it after the call has
    // returned. A local rectangle would be gone by then.
    ERect rect{};
};

// Holds the record the host talks to as a member, so the pointer from getAeffect() is valid just
// as long as this object. Copying is deleted because a copy would carry a second record at an
// address the host does not know.
class AudioEffect {
public:
    AudioEffect(HostCallback host, int numPrograms, int numParams);
    virtual ~AudioEffect();
    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    AEffect* getAeffect() { return &cEffect; }

    // Dispatcher routing; the entry functions of the record call these.
    virtual iptr dispatcher(std::int32_t opcode, std::int32_t index, iptr value, void* ptr, float opt);

    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}

    // Stores the number without a range check. An override that ignores it, as CVstPlugin's does,
    // leaves curProgram at 0.
    virtual void setProgram(std::int32_t program) { curProgram = program; }
    virtual std::int32_t getProgram() { return curProgram; }
    virtual void setProgramName(const char*) {}
    // Writes the terminator alone, so the caller reads an empty name.
    virtual void getProgramName(char* name) { name[0] = 0; }

    virtual void setParameter(std::int32_t, float) {}
    virtual float getParameter(std::int32_t) { return 0.0f; }
    virtual void getParameterLabel(std::int32_t, char*) {}
    virtual void getParameterDisplay(std::int32_t, char*) {}
    virtual void getParameterName(std::int32_t, char*) {}
    virtual bool canParameterBeAutomated(std::int32_t) { return true; }

    // An override must call this one too, or getSampleRate() keeps answering the old rate. The
    // same holds for setBlockSize() and getBlockSize().
    virtual void setSampleRate(float rate) { sampleRate = rate; }
    virtual void setBlockSize(std::int32_t size) { blockSize = size; }
    float getSampleRate() const { return sampleRate; }
    std::int32_t getBlockSize() const { return blockSize; }

    // The callee owns the memory it stores in data and must keep it alive after returning.
    // CVstPlugin keeps it in a member for this.
    virtual std::int32_t getChunk(void** data, bool isPreset);
    virtual std::int32_t setChunk(void* data, std::int32_t byteSize, bool isPreset);

    // The accumulating form: CVstPlugin adds its sound to what outputs already hold, where
    // processReplacing() overwrites it.
    virtual void process(float** inputs, float** outputs, std::int32_t frames);
    virtual void processReplacing(float** inputs, float** outputs, std::int32_t frames) = 0;

    // Must accept nullptr: CVstPlugin detaches its editor that way before destroying it.
    virtual void setEditor(AEffEditor* newEditor);
    AEffEditor* getEditor() const { return editor; }

    // Record set-up.
    void setUniqueID(std::int32_t id) { cEffect.uniqueID = id; }
    // Like the other set-up calls, this edits the record directly without telling the host, so it
    // belongs before the record is handed over.
    void setNumInputs(std::int32_t n) { cEffect.numInputs = n; }
    void setNumOutputs(std::int32_t n) { cEffect.numOutputs = n; }
    void canProcessReplacing(bool on = true) { setFlag(effFlagsCanReplacing, on); }
    void programsAreChunks(bool on = true) { setFlag(effFlagsProgramChunks, on); }
    void hasVu(bool on = true) { setFlag(effFlagsHasVu, on); }
    void hasClip(bool on = true) { setFlag(effFlagsHasClip, on); }
    void setInitialDelay(std::int32_t delay) { cEffect.initialDelay = delay; }

    // Host callbacks.
    std::int32_t getMasterVersion();
    virtual void setParameterAutomated(std::int32_t index, float value);
    HostCallback getHostCallback() const { return audioMaster; }

protected:
    void setFlag(std::int32_t flag, bool on);
    iptr callHost(std::int32_t opcode, std::int32_t index = 0, iptr value = 0, void* ptr = nullptr,
                  float opt = 0.0f);

    HostCallback audioMaster;
    AEffEditor* editor = nullptr;
    // Rate and block size assumed until the host sends its own. CVstPlugin's constructor builds
    // the instrument with these two values.
    float sampleRate = 44100.0f;
    std::int32_t blockSize = 1024;
    std::int32_t numPrograms;
    std::int32_t numParams;
    std::int32_t curProgram = 0;
    // Value-initialised, so a field nobody sets reads as zero or null.
    AEffect cEffect{};
};

// Adds the later opcodes. The defaults decline: false or 0 means the plug-in offers nothing, so a
// subclass overrides just what it supports.
class AudioEffectX : public AudioEffect {
public:
    AudioEffectX(HostCallback host, int numPrograms, int numParams);

    iptr dispatcher(std::int32_t opcode, std::int32_t index, iptr value, void* ptr, float opt) override;

    virtual std::int32_t processEvents(VstEvents*) { return 0; }
    virtual bool getInputProperties(std::int32_t, VstPinProperties*) { return false; }
    virtual bool getOutputProperties(std::int32_t, VstPinProperties*) { return false; }
    virtual bool getProgramNameIndexed(std::int32_t, std::int32_t, char*) { return false; }
    virtual bool copyProgram(std::int32_t) { return false; }
    virtual PlugCategory getPlugCategory();
    virtual bool setBypass(bool) { return false; }
    virtual bool getEffectName(char*) { return false; }
    virtual bool getVendorString(char*) { return false; }
    virtual bool getProductString(char*) { return false; }
    virtual std::int32_t getVendorVersion() { return 0; }
    // Three answers: 1 for yes, -1 for a definite no, and 0 for unknown, which is the default
    // here.
    virtual std::int32_t canDo(const char*) { return 0; }
    // effVendorSpecific: what a host adds beyond the opcodes; 0 when unknown.
    virtual iptr vendorSpecific(std::int32_t index, iptr value, void* ptr, float opt) {
        (void)index, (void)value, (void)ptr, (void)opt;
        return 0;
    }
    virtual std::int32_t getVstVersion() { return kVstVersion; }
    virtual std::int32_t getTailSize() { return 0; }

    void isSynth(bool on = true) { setFlag(effFlagsIsSynth, on); }

    // Host callbacks.
    bool wantEvents(std::int32_t filter = 1);
    // The filter names the fields wanted. The result can be null, and its flags tell which fields
    // were really filled, so callers check both.
    VstTimeInfo* getTimeInfo(std::int32_t filter);
    std::int32_t getOutputLatency();
    bool sizeWindow(std::int32_t width, std::int32_t height);
};

} // namespace vst2
