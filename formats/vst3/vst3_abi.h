// Our own declarations of the VST 3 binary interface, written from its
// published descriptions: the interfaces are C++ classes of pure virtual
// methods (one vtable, FUnknown first), the records plain structs. Shared by
// the plug-in and our host; no code of either lives here.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(_WIN32)
// The calling convention is part of the binary contract. On 32-bit Windows a __stdcall callee
// removes its own arguments from the stack, so an implementation that leaves the macro out would
// not match its callers. 64-bit Windows ignores the keyword.
#define VX_VST3_CALL __stdcall
#else
#define VX_VST3_CALL
#endif

// The interface packs its records to 8 bytes on Windows; elsewhere the
// compiler's own layout holds.
#if defined(_WIN32)
#pragma pack(push, 8)
#endif

namespace vst3 {

using int8 = std::int8_t;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;
using tresult = std::int32_t;
using TBool = std::uint8_t;
using char16 = char16_t;
using TChar = char16_t;
using String128 = char16_t[128];
using FIDString = const char*;
using ParamID = std::uint32_t;
using ParamValue = double;
using SampleRate = double;
using TSamples = std::int64_t;
using TQuarterNotes = double;
using SpeakerArrangement = std::uint64_t;
using Sample32 = float;
using Sample64 = double;
using UnitID = std::int32_t;
using CtrlNumber = std::int16_t;
using MediaType = std::int32_t;
using BusDirection = std::int32_t;
using BusType = std::int32_t;
using IoMode = std::int32_t;

// Results: the COM values on Windows, small numbers elsewhere.
#if defined(_WIN32)
inline constexpr tresult kNoInterface = static_cast<tresult>(0x80004002u);
inline constexpr tresult kResultOk = 0;
// The same value as kResultOk, so a yes from a question and a success from an action can be tested
// alike.
inline constexpr tresult kResultTrue = 0;
// Positive, so COM's sign test would take it for success, while the failures below are negative.
// Compare with kResultOk instead of testing the sign.
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = static_cast<tresult>(0x80070057u);
inline constexpr tresult kNotImplemented = static_cast<tresult>(0x80004001u);
inline constexpr tresult kInternalError = static_cast<tresult>(0x80004005u);
inline constexpr tresult kNotInitialized = static_cast<tresult>(0x8000FFFFu);
inline constexpr tresult kOutOfMemory = static_cast<tresult>(0x8007000Eu);
#else
// The one negative code in this branch; the other failures are small positive numbers. Code that
// must run on both platforms therefore compares by name, since neither the sign nor the number
// carries over.
inline constexpr tresult kNoInterface = -1;
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultTrue = 0;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented = 3;
inline constexpr tresult kInternalError = 4;
inline constexpr tresult kNotInitialized = 5;
inline constexpr tresult kOutOfMemory = 6;
#endif

// A class or interface id: 16 bytes. Written as four 32-bit words; Windows
// lays the first two out as a COM GUID (Data1 little-endian, Data2 and Data3
// the halves of the second word, little-endian), every other system all
// four words big-endian.
struct Uid {
    // Raw bytes without a terminator. They travel through the interface as const char*, but no
    // string function may be used on them.
    char bytes[16];
    bool operator==(const Uid& o) const { return std::memcmp(bytes, o.bytes, 16) == 0; }
    // Takes the bare pointer that queryInterface receives and answers false for null. memcmp is
    // needed because an id may contain zero bytes: FUnknown's begins with eight of them, and
    // strcmp would see an empty string.
    bool matches(const char* other) const { return other != nullptr && std::memcmp(bytes, other, 16) == 0; }
    const char* data() const { return bytes; }
};

// For the first two words of IPluginBase, 0x22888DDB and 0x156E45AE, Windows gets DB 8D 88 22 6E
// 15 AE 45 and other systems get 22 88 8D DB 15 6E 45 AE. Being constexpr, it lets the ids be
// compile-time constants that need no start-up code.
constexpr Uid makeUid(std::uint32_t l1, std::uint32_t l2, std::uint32_t l3, std::uint32_t l4) {
    Uid u{};
    // Picks one byte of a word: 0x22888DDB with shift 16 gives 0x88. Where char is signed that is
    // a negative value, so compare the bytes through Uid and not as numbers.
    auto b = [](std::uint32_t v, int shift) { return static_cast<char>((v >> shift) & 0xFFu); };
#if defined(_WIN32)
    u.bytes[0] = b(l1, 0);
    u.bytes[1] = b(l1, 8);
    u.bytes[2] = b(l1, 16);
    u.bytes[3] = b(l1, 24);
    u.bytes[4] = b(l2, 16);
    u.bytes[5] = b(l2, 24);
    u.bytes[6] = b(l2, 0);
    u.bytes[7] = b(l2, 8);
#else
    u.bytes[0] = b(l1, 24);
    u.bytes[1] = b(l1, 16);
    u.bytes[2] = b(l1, 8);
    u.bytes[3] = b(l1, 0);
    u.bytes[4] = b(l2, 24);
    u.bytes[5] = b(l2, 16);
    u.bytes[6] = b(l2, 8);
    u.bytes[7] = b(l2, 0);
#endif
    // The last two words are laid out alike on every system, high byte first.
    u.bytes[8] = b(l3, 24);
    u.bytes[9] = b(l3, 16);
    u.bytes[10] = b(l3, 8);
    u.bytes[11] = b(l3, 0);
    u.bytes[12] = b(l4, 24);
    u.bytes[13] = b(l4, 16);
    u.bytes[14] = b(l4, 8);
    u.bytes[15] = b(l4, 0);
    return u;
}

// ---------------------------------------------------------------- base

class FUnknown {
public:
    // The order of the virtual methods is the vtable order, here and in the interfaces below.
    // Moving, inserting or removing one makes callers built elsewhere jump to the wrong method. On
    // success obj receives a pointer that carries its own reference, which the caller must
    // release.
    virtual tresult VX_VST3_CALL queryInterface(const char* iid, void** obj) = 0;
    virtual uint32 VX_VST3_CALL addRef() = 0;
    // Gives back one reference; an object frees itself when the last is gone, so the pointer must
    // not be touched afterwards unless another reference is held.
    virtual uint32 VX_VST3_CALL release() = 0;
    // Derived interfaces declare an iid of their own that hides this one. An object's
    // queryInterface therefore has to test the ids of its base interfaces as well, not just that
    // of its most derived one.
    static constexpr Uid iid = makeUid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);

protected:
    // Protected, so deleting through an interface pointer does not compile and release() remains
    // the way out. It is not virtual because a virtual destructor would add vtable entries that
    // the binary interface does not have.
    ~FUnknown() = default;
};

// Base of both halves of a plug-in, the component and the edit controller. initialize() comes
// before other use, and terminate() is where references taken from the context are given back.
class IPluginBase : public FUnknown {
public:
    virtual tresult VX_VST3_CALL initialize(FUnknown* context) = 0;
    virtual tresult VX_VST3_CALL terminate() = 0;
    static constexpr Uid iid = makeUid(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);

protected:
    ~IPluginBase() = default;
};

// Seek origins of IBStream::seek.
enum : int32 { kIBSeekSet = 0, kIBSeekCur = 1, kIBSeekEnd = 2 };

class IBStream : public FUnknown {
public:
    // May deliver fewer bytes than asked, so a reader checks numBytesRead and goes on until it has
    // enough or gets nothing more. The count is a signed 32-bit number, which limits a single call
    // to 2^31 - 1 bytes.
    virtual tresult VX_VST3_CALL read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
    virtual tresult VX_VST3_CALL write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
    // pos counts from the origin that mode names, and result receives the new absolute position.
    // Seeking to 0 from kIBSeekEnd thus yields the length of the stream.
    virtual tresult VX_VST3_CALL seek(int64 pos, int32 mode, int64* result) = 0;
    virtual tresult VX_VST3_CALL tell(int64* pos) = 0;
    static constexpr Uid iid = makeUid(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);

protected:
    ~IBStream() = default;
};

// ---------------------------------------------------------------- factory

struct PFactoryInfo {
    // Bits to be combined, not a running count: bit 2 has no name here, so
    // kComponentNonDiscardable is 8 and kUnicode is 16.
    enum : int32 {
        kNoFlags = 0,
        kClassesDiscardable = 1 << 0,
        kLicenseCheck = 1 << 1,
        kComponentNonDiscardable = 1 << 3,
        kUnicode = 1 << 4
    };
    // The arrays are part of the record and include the terminator, so a vendor name has at most
    // 63 characters. Whoever fills the record must cut longer text.
    char vendor[64];
    char url[256];
    char email[128];
    int32 flags;
};

inline constexpr int32 kManyInstances = 0x7FFFFFFF;
// This and the next text go into the category field of the class records and are compared there as
// strings. The longer one has 26 characters and fits the 32 bytes with its terminator.
inline constexpr const char* kVstAudioEffectClass = "Audio Module Class";
inline constexpr const char* kVstComponentControllerClass = "Component Controller Class";

struct PClassInfo {
    char cid[16];
    int32 cardinality;
    char category[32];
    char name[64];
};

enum : uint32 { kDistributable = 1 << 0, kSimpleModeSupported = 1 << 1 };

// Starts with the same four fields as PClassInfo and continues after its 116 bytes: 4 for the
// flags, 128 for the sub-categories and three times 64 for the texts make 440.
struct PClassInfo2 {
    char cid[16];
    int32 cardinality;
    char category[32];
    char name[64];
    uint32 classFlags;
    char subCategories[128];
    char vendor[64];
    char version[64];
    char sdkVersion[64];
};

// Only name, vendor, version and sdkVersion become 16-bit text; category and subCategories stay
// char. A converter from PClassInfo2 has to widen the first group and copy the second as it is.
struct PClassInfoW {
    char cid[16];
    int32 cardinality;
    char category[32];
    char16 name[64];
    uint32 classFlags;
    char subCategories[128];
    char16 vendor[64];
    char16 version[64];
    char16 sdkVersion[64];
};

class IPluginFactory : public FUnknown {
public:
    // Class indexes run from 0 to countClasses() - 1 and serve for listing. Creation goes by class
    // id, so the order of the list may change without breaking a host that has stored an id.
    virtual tresult VX_VST3_CALL getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32 VX_VST3_CALL countClasses() = 0;
    virtual tresult VX_VST3_CALL getClassInfo(int32 index, PClassInfo* info) = 0;
    // cid and iid are 16 raw bytes each despite the string type. The first chooses the class, the
    // second the interface that obj is to point to.
    virtual tresult VX_VST3_CALL createInstance(FIDString cid, FIDString iid, void** obj) = 0;
    static constexpr Uid iid = makeUid(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);

protected:
    ~IPluginFactory() = default;
};

class IPluginFactory2 : public IPluginFactory {
public:
    // Appended after the inherited methods: three from FUnknown and four from IPluginFactory make
    // this the eighth vtable entry. A pointer to this interface can therefore serve wherever the
    // older factory is expected.
    virtual tresult VX_VST3_CALL getClassInfo2(int32 index, PClassInfo2* info) = 0;
    static constexpr Uid iid = makeUid(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);

protected:
    ~IPluginFactory2() = default;
};

class IPluginFactory3 : public IPluginFactory2 {
public:
    virtual tresult VX_VST3_CALL getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;
    virtual tresult VX_VST3_CALL setHostContext(FUnknown* context) = 0;
    static constexpr Uid iid = makeUid(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);

protected:
    ~IPluginFactory3() = default;
};

// The module's exports.
extern "C" {
using GetFactoryProc = IPluginFactory*(VX_VST3_CALL*)();
using ModuleEntryProc = bool (*)(void* sharedLibraryHandle);
using ModuleExitProc = bool (*)();
using InitDllProc = bool (*)();
using ExitDllProc = bool (*)();
}

// ---------------------------------------------------------------- host

class IHostApplication : public FUnknown {
public:
    // As a parameter, String128 is just a pointer, so sizeof gives the pointer's size and not 256
    // bytes. The callee must rely on room for 128 units, terminator included.
    virtual tresult VX_VST3_CALL getName(String128 name) = 0;
    virtual tresult VX_VST3_CALL createInstance(char* cid, char* iid, void** obj) = 0;
    static constexpr Uid iid = makeUid(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);

protected:
    ~IHostApplication() = default;
};

class IAttributeList : public FUnknown {
public:
    using AttrID = const char*;
    virtual tresult VX_VST3_CALL setInt(AttrID id, int64 value) = 0;
    virtual tresult VX_VST3_CALL getInt(AttrID id, int64& value) = 0;
    virtual tresult VX_VST3_CALL setFloat(AttrID id, double value) = 0;
    virtual tresult VX_VST3_CALL getFloat(AttrID id, double& value) = 0;
    virtual tresult VX_VST3_CALL setString(AttrID id, const TChar* string) = 0;
    // The size is in bytes, not characters: a String128 target is passed as 256. Passing 128 would
    // give away half of the room.
    virtual tresult VX_VST3_CALL getString(AttrID id, TChar* string, uint32 sizeInBytes) = 0;
    virtual tresult VX_VST3_CALL setBinary(AttrID id, const void* data, uint32 sizeInBytes) = 0;
    // Hands out a pointer instead of filling a buffer. The bytes remain the list's, so a receiver
    // that needs them longer has to copy them.
    virtual tresult VX_VST3_CALL getBinary(AttrID id, const void*& data, uint32& sizeInBytes) = 0;
    static constexpr Uid iid = makeUid(0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4);

protected:
    ~IAttributeList() = default;
};

// An id for the kind of message plus a list of attributes for its contents. A receiver looks at
// the id first to know which attributes to ask for.
class IMessage : public FUnknown {
public:
    virtual FIDString VX_VST3_CALL getMessageID() = 0;
    virtual void VX_VST3_CALL setMessageID(FIDString id) = 0;
    virtual IAttributeList* VX_VST3_CALL getAttributes() = 0;
    static constexpr Uid iid = makeUid(0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613);

protected:
    ~IMessage() = default;
};

class IConnectionPoint : public FUnknown {
public:
    // Links one side to its peer so that the component and the controller can exchange messages
    // without knowing each other's class. disconnect() names the same peer again, and after it the
    // stored pointer must no longer be used.
    virtual tresult VX_VST3_CALL connect(IConnectionPoint* other) = 0;
    virtual tresult VX_VST3_CALL disconnect(IConnectionPoint* other) = 0;
    virtual tresult VX_VST3_CALL notify(IMessage* message) = 0;
    static constexpr Uid iid = makeUid(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);

protected:
    ~IConnectionPoint() = default;
};

// ---------------------------------------------------------------- component

enum : MediaType { kAudio = 0, kEvent = 1 };
// MediaType and BusDirection are both plain int32, so the compiler accepts them in swapped order.
// kEvent and kOutput are both 1, which makes such a mistake easy to miss.
enum : BusDirection { kInput = 0, kOutput = 1 };
enum : BusType { kMain = 0, kAux = 1 };
enum : IoMode { kSimple = 0, kAdvanced = 1, kOfflineProcessing = 2 };

struct BusInfo {
    enum : uint32 { kDefaultActive = 1 << 0, kIsControlVoltage = 1 << 1 };
    MediaType mediaType;
    BusDirection direction;
    int32 channelCount;
    String128 name;
    BusType busType;
    uint32 flags;
};

struct RoutingInfo {
    MediaType mediaType;
    int32 busIndex;
    int32 channel;
};

class IComponent : public IPluginBase {
public:
    // classId points to 16 bytes of the caller's room, to be filled with a raw id and no
    // terminator.
    virtual tresult VX_VST3_CALL getControllerClassId(char* classId) = 0;
    virtual tresult VX_VST3_CALL setIoMode(IoMode mode) = 0;
    virtual int32 VX_VST3_CALL getBusCount(MediaType type, BusDirection dir) = 0;
    // The index counts within one media type and one direction, so the first audio output and the
    // first event input are both bus 0.
    virtual tresult VX_VST3_CALL getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) = 0;
    virtual tresult VX_VST3_CALL getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
    virtual tresult VX_VST3_CALL activateBus(MediaType type, BusDirection dir, int32 index, TBool state) = 0;
    virtual tresult VX_VST3_CALL setActive(TBool state) = 0;
    // Reads from the stream's present position, and getState() writes from it. The two must agree
    // on the layout, since the stream carries nothing but the bytes put into it.
    virtual tresult VX_VST3_CALL setState(IBStream* state) = 0;
    virtual tresult VX_VST3_CALL getState(IBStream* state) = 0;
    static constexpr Uid iid = makeUid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);

protected:
    ~IComponent() = default;
};

// ---------------------------------------------------------------- events

struct NoteOnEvent {
    // Bus and time are not here but in the enclosing Event. The note-off record orders its fields
    // differently: at byte 4 this one has tuning and the other velocity, so neither may be read as
    // the other.
    int16 channel;
    int16 pitch;
    float tuning;
    float velocity;
    int32 length;
    // Identifies one sounding note, so that a later note-off or expression can mean this one and
    // not another of the same pitch. -1 stands for no id.
    int32 noteId;
};

struct NoteOffEvent {
    int16 channel;
    int16 pitch;
    float velocity;
    int32 noteId;
    float tuning;
};

struct DataEvent {
    uint32 size;
    uint32 type;
    // Only the pointer is part of the event. Copying an Event copies no bytes, so data needed
    // after the block must be copied separately; the text pointers of the records below behave the
    // same way.
    const uint8* bytes;
};

struct PolyPressureEvent {
    int16 channel;
    int16 pitch;
    float pressure;
    int32 noteId;
};

struct NoteExpressionValueEvent {
    uint32 typeId;
    int32 noteId;
    double value;
};

struct NoteExpressionTextEvent {
    uint32 typeId;
    int32 noteId;
    uint32 textLen;
    const TChar* text;
};

struct ChordEvent {
    int16 root;
    int16 bassNote;
    int16 mask;
    uint16 textLen;
    const TChar* text;
};

struct ScaleEvent {
    int16 root;
    int16 mask;
    uint16 textLen;
    const TChar* text;
};

struct LegacyMIDICCOutEvent {
    // Unsigned because the numbers go beyond the MIDI controllers: kPitchBend is 129, which an
    // int8 could not hold.
    uint8 controlNumber;
    int8 channel;
    int8 value;
    int8 value2;
};

// One record for all kinds of event. type tells which member of the union is filled and must be
// checked before any of them is read.
struct Event {
    enum : uint16 { kIsLive = 1 << 0, kUserReserved1 = 1 << 14, kUserReserved2 = 1 << 15 };
    enum : uint16 {
        kNoteOnEvent = 0,
        kNoteOffEvent = 1,
        kDataEvent = 2,
        kPolyPressureEvent = 3,
        kNoteExpressionValueEvent = 4,
        kNoteExpressionTextEvent = 5,
        kChordEvent = 6,
        kScaleEvent = 7,
        kLegacyMIDICCOutEvent = 65535
    };
    int32 busIndex;
    // Counted from the start of the current block, so it is below numSamples and has to be applied
    // inside the block to keep the timing exact.
    int32 sampleOffset;
    TQuarterNotes ppqPosition;
    uint16 flags;
    uint16 type;
    // The fields above end at byte 20, and alignment moves the union to 24. Its largest members
    // take up 24 bytes, which gives the 48 asserted at the end.
    union {
        NoteOnEvent noteOn;
        NoteOffEvent noteOff;
        DataEvent data;
        PolyPressureEvent polyPressure;
        NoteExpressionValueEvent noteExpressionValue;
        NoteExpressionTextEvent noteExpressionText;
        ChordEvent chord;
        ScaleEvent scale;
        LegacyMIDICCOutEvent midiCCOut;
    };
};

class IEventList : public FUnknown {
public:
    // Fixes the range for getEvent(), which takes 0 up to this count less one and copies the event
    // into the caller's record.
    virtual int32 VX_VST3_CALL getEventCount() = 0;
    virtual tresult VX_VST3_CALL getEvent(int32 index, Event& e) = 0;
    virtual tresult VX_VST3_CALL addEvent(Event& e) = 0;
    static constexpr Uid iid = makeUid(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);

protected:
    ~IEventList() = default;
};

// ---------------------------------------------------------------- parameter changes

class IParamValueQueue : public FUnknown {
public:
    virtual ParamID VX_VST3_CALL getParameterId() = 0;
    virtual int32 VX_VST3_CALL getPointCount() = 0;
    // Both values come back through references, so they mean something only when the result is
    // kResultOk. The offset counts samples within the block, and the value is normalised to 0..1.
    virtual tresult VX_VST3_CALL getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
    virtual tresult VX_VST3_CALL addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;
    static constexpr Uid iid = makeUid(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);

protected:
    ~IParamValueQueue() = default;
};

class IParameterChanges : public FUnknown {
public:
    // The number of queues in this block, not of the plug-in's parameters. If two of a hundred
    // parameters move, it is 2, and getParameterId() of each queue tells which ones they are.
    virtual int32 VX_VST3_CALL getParameterCount() = 0;
    virtual IParamValueQueue* VX_VST3_CALL getParameterData(int32 index) = 0;
    // id is passed by reference, which is a pointer at binary level. Taking it by value would look
    // harmless but would break the call. index is an output, the place of the queue in the list.
    virtual IParamValueQueue* VX_VST3_CALL addParameterData(const ParamID& id, int32& index) = 0;
    static constexpr Uid iid = makeUid(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);

protected:
    ~IParameterChanges() = default;
};

// ---------------------------------------------------------------- audio processor

enum : int32 { kSample32 = 0, kSample64 = 1 };
enum : int32 { kRealtime = 0, kPrefetch = 1, kOffline = 2 };

// One bit per speaker, so an arrangement's channel count is its number of set bits: kStereo is 3
// and has two. The shift is done in int, so a speaker at bit 31 or above would need a 64-bit
// operand.
inline constexpr SpeakerArrangement kSpeakerL = 1 << 0;
inline constexpr SpeakerArrangement kSpeakerR = 1 << 1;
inline constexpr SpeakerArrangement kStereo = kSpeakerL | kSpeakerR;

// Announces the limits before processing starts. maxSamplesPerBlock is an upper bound and not the
// size of every block, so buffers are sized by it and loops run by numSamples.
struct ProcessSetup {
    int32 processMode;
    int32 symbolicSampleSize;
    int32 maxSamplesPerBlock;
    SampleRate sampleRate;
};

struct AudioBusBuffers {
    int32 numChannels;
    // One bit per channel, the lowest for channel 0; a stereo bus with both channels silent has 3.
    uint64 silenceFlags;
    // Nothing in this record says which pointer holds. That follows from symbolicSampleSize in the
    // setup and in ProcessData; the wrong choice would read floats as doubles.
    union {
        Sample32** channelBuffers32;
        Sample64** channelBuffers64;
    };
};

struct Chord {
    uint8 keyNote;
    uint8 rootNote;
    int16 chordMask;
};

struct FrameRate {
    uint32 framesPerSecond;
    uint32 flags;
};

// Carries the transport for one block. A playing host that supplies musical position and tempo
// sets 2 + 512 + 1024, a state of 0x602; the other optional fields then hold nothing usable.
struct ProcessContext {
    enum : uint32 {
        kPlaying = 1 << 1,
        kCycleActive = 1 << 2,
        kRecording = 1 << 3,
        kSystemTimeValid = 1 << 8,
        kProjectTimeMusicValid = 1 << 9,
        kTempoValid = 1 << 10,
        kBarPositionValid = 1 << 11,
        kCycleValid = 1 << 12,
        kTimeSigValid = 1 << 13,
        kSmpteValid = 1 << 14,
        kClockValid = 1 << 15,
        kContTimeValid = 1 << 17,
        kChordValid = 1 << 18
    };
    // To be tested before an optional field is read. projectTimeSamples has no bit of its own in
    // the list above, unlike projectTimeMusic.
    uint32 state;
    double sampleRate;
    TSamples projectTimeSamples;
    int64 systemTime;
    TSamples continousTimeSamples;
    TQuarterNotes projectTimeMusic;
    TQuarterNotes barPositionMusic;
    TQuarterNotes cycleStartMusic;
    TQuarterNotes cycleEndMusic;
    double tempo;
    int32 timeSigNumerator;
    int32 timeSigDenominator;
    Chord chord;
    int32 smpteOffsetSubframes;
    FrameRate frameRate;
    int32 samplesToNextClock;
};

// All that one process call gets. The setup values are repeated, followed by the buses, the
// changes and the events. Pointers to optional parts, such as processContext, can be null and need
// a check.
struct ProcessData {
    int32 processMode;
    int32 symbolicSampleSize;
    // Can be 0 when a host just wants to deliver parameter changes. The changes must still be
    // applied, although there is no audio to write.
    int32 numSamples;
    int32 numInputs;
    int32 numOutputs;
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};

class IAudioProcessor : public FUnknown {
public:
    // The arrays have numIns and numOuts entries, one arrangement per bus. An answer of
    // kResultFalse means the proposal was not taken over, and the host can ask for the actual one
    // through getBusArrangement().
    virtual tresult VX_VST3_CALL setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                    SpeakerArrangement* outputs, int32 numOuts) = 0;
    virtual tresult VX_VST3_CALL getBusArrangement(BusDirection dir, int32 index,
                                                   SpeakerArrangement& arr) = 0;
    // Takes kSample32 or kSample64, and the answer decides which buffer pointers the host may pass
    // later.
    virtual tresult VX_VST3_CALL canProcessSampleSize(int32 symbolicSampleSize) = 0;
    virtual uint32 VX_VST3_CALL getLatencySamples() = 0;
    virtual tresult VX_VST3_CALL setupProcessing(ProcessSetup& setup) = 0;
    virtual tresult VX_VST3_CALL setProcessing(TBool state) = 0;
    virtual tresult VX_VST3_CALL process(ProcessData& data) = 0;
    virtual uint32 VX_VST3_CALL getTailSamples() = 0;
    // Not derived from IComponent. An object that implements both holds two FUnknown bases at
    // different addresses, so queryInterface must cast to the requested interface before storing
    // into a void pointer, or the caller gets the wrong vtable.
    static constexpr Uid iid = makeUid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);

protected:
    ~IAudioProcessor() = default;
};

inline constexpr uint32 kNoTail = 0;
// The largest uint32, a marker and not a length. Adding it to a sample position would overflow, so
// it has to be tested for first.
inline constexpr uint32 kInfiniteTail = 0xFFFFFFFFu;

class IProcessContextRequirements : public FUnknown {
public:
    // These bits are numbered differently from ProcessContext::state: tempo is bit 6 here and bit
    // 10 there. The two sets must not be mixed or copied into each other.
    enum : uint32 {
        kNeedSystemTime = 1 << 0,
        kNeedContinousTimeSamples = 1 << 1,
        kNeedProjectTimeMusic = 1 << 2,
        kNeedBarPositionMusic = 1 << 3,
        kNeedCycleMusic = 1 << 4,
        kNeedSamplesToNextClock = 1 << 5,
        kNeedTempo = 1 << 6,
        kNeedTimeSignature = 1 << 7,
        kNeedChord = 1 << 8,
        kNeedFrameRate = 1 << 9,
        kNeedTransportState = 1 << 10
    };
    virtual uint32 VX_VST3_CALL getProcessContextRequirements() = 0;
    static constexpr Uid iid = makeUid(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);

protected:
    ~IProcessContextRequirements() = default;
};

// ---------------------------------------------------------------- edit controller

struct ParameterInfo {
    enum : int32 {
        kNoFlags = 0,
        kCanAutomate = 1 << 0,
        kIsReadOnly = 1 << 1,
        kIsWrapAround = 1 << 2,
        kIsList = 1 << 3,
        kIsHidden = 1 << 4,
        kIsProgramChange = 1 << 15,
        kIsBypass = 1 << 16
    };
    // The lasting name of the parameter. getParameterInfo() goes by index, while the value
    // methods, the queues and the edit calls go by this id, and the two need not be equal.
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    // The number of steps, one less than the number of values; 0 means continuous. With 3 the
    // normalised values are 0, 1/3, 2/3 and 1.
    int32 stepCount;
    ParamValue defaultNormalizedValue;
    UnitID unitId;
    int32 flags;
};

inline constexpr UnitID kRootUnitId = 0;

// Flags of IComponentHandler::restartComponent.
enum : int32 {
    // Bits that can be sent together: changed values and changed latency make 4 + 8 = 12 in a
    // single call.
    kReloadComponent = 1 << 0,
    kIoChanged = 1 << 1,
    kParamValuesChanged = 1 << 2,
    kLatencyChanged = 1 << 3,
    kParamTitlesChanged = 1 << 4,
    kMidiCCAssignmentChanged = 1 << 5
};

class IComponentHandler : public FUnknown {
public:
    // Opens a gesture on one parameter. The performEdit() calls of a drag follow, and endEdit()
    // with the same id closes it, which lets a host record the whole movement as one.
    virtual tresult VX_VST3_CALL beginEdit(ParamID id) = 0;
    virtual tresult VX_VST3_CALL performEdit(ParamID id, ParamValue valueNormalized) = 0;
    virtual tresult VX_VST3_CALL endEdit(ParamID id) = 0;
    virtual tresult VX_VST3_CALL restartComponent(int32 flags) = 0;
    static constexpr Uid iid = makeUid(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);

protected:
    ~IComponentHandler() = default;
};

class IPlugView;

inline constexpr const char* kEditorViewType = "editor";

class IEditController : public IPluginBase {
public:
    // Receives what IComponent::getState() wrote, so that the controller can show the component's
    // values. setState() below is for data of the controller's own; the two streams have different
    // contents.
    virtual tresult VX_VST3_CALL setComponentState(IBStream* state) = 0;
    virtual tresult VX_VST3_CALL setState(IBStream* state) = 0;
    virtual tresult VX_VST3_CALL getState(IBStream* state) = 0;
    virtual int32 VX_VST3_CALL getParameterCount() = 0;
    virtual tresult VX_VST3_CALL getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
    virtual tresult VX_VST3_CALL getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                                       String128 string) = 0;
    virtual tresult VX_VST3_CALL getParamValueByString(ParamID id, TChar* string,
                                                       ParamValue& valueNormalized) = 0;
    // Turns 0..1 into the parameter's own range, and the next method goes back. Hosts exchange
    // normalised values, so the pair should undo each other.
    virtual ParamValue VX_VST3_CALL normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
    virtual ParamValue VX_VST3_CALL plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
    virtual ParamValue VX_VST3_CALL getParamNormalized(ParamID id) = 0;
    virtual tresult VX_VST3_CALL setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult VX_VST3_CALL setComponentHandler(IComponentHandler* handler) = 0;
    virtual IPlugView* VX_VST3_CALL createView(FIDString name) = 0;
    static constexpr Uid iid = makeUid(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);

protected:
    ~IEditController() = default;
};

// Controller numbers of IMidiMapping: 0..127 are the MIDI controllers.
enum : CtrlNumber {
    kCtrlSustainOnOff = 64,
    kAfterTouch = 128,
    kPitchBend = 129,
    // Equal to kCtrlProgramChange. A table with this many entries covers 0..129, so program change
    // and the two numbers after it lie outside it.
    kCountCtrlNumber = 130,
    kCtrlProgramChange = 130,
    kCtrlPolyPressure = 131,
    kCtrlQuarterFrame = 132
};

class IMidiMapping : public FUnknown {
public:
    // The way MIDI controllers reach a plug-in: the host asks which parameter stands for a
    // controller and then sends changes of that parameter. id is meaningful only if the answer is
    // kResultTrue.
    virtual tresult VX_VST3_CALL getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                             CtrlNumber midiControllerNumber,
                                                             ParamID& id) = 0;
    static constexpr Uid iid = makeUid(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);

protected:
    ~IMidiMapping() = default;
};

// ---------------------------------------------------------------- view

struct ViewRect {
    // Order and width differ from the VST 2 rectangle, which starts with top and has 16-bit
    // fields. {0, 0, 784, 546} is 784 wide and 546 high here.
    int32 left;
    int32 top;
    int32 right;
    int32 bottom;
    int32 getWidth() const { return right - left; }
    int32 getHeight() const { return bottom - top; }
};

// The type arrives as text from another module, so it must be compared by content; equal names can
// have different addresses.
inline constexpr const char* kPlatformTypeHWND = "HWND";
inline constexpr const char* kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

// Modifier bits and virtual keys of onKeyDown; the same numbers as the
// VST 2 editor keys.
enum : int16 { kShiftKey = 1 << 0, kAlternateKey = 1 << 1, kCommandKey = 1 << 2, kControlKey = 1 << 3 };

// Declared ahead because the view and the frame name each other.
class IPlugFrame;

class IPlugView : public FUnknown {
public:
    virtual tresult VX_VST3_CALL isPlatformTypeSupported(FIDString type) = 0;
    // parent is a native window of the kind that type names. The view may use it until removed()
    // is called and has to take down its own window by then.
    virtual tresult VX_VST3_CALL attached(void* parent, FIDString type) = 0;
    virtual tresult VX_VST3_CALL removed() = 0;
    virtual tresult VX_VST3_CALL onWheel(float distance) = 0;
    virtual tresult VX_VST3_CALL onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult VX_VST3_CALL onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult VX_VST3_CALL getSize(ViewRect* size) = 0;
    virtual tresult VX_VST3_CALL onSize(ViewRect* newSize) = 0;
    virtual tresult VX_VST3_CALL onFocus(TBool state) = 0;
    // Lends the view its way back to the host. The frame can be null, which takes an earlier one
    // away, so it needs a check before each use.
    virtual tresult VX_VST3_CALL setFrame(IPlugFrame* frame) = 0;
    virtual tresult VX_VST3_CALL canResize() = 0;
    // rect is both input and output: the view may change the proposed size in place to the nearest
    // one it can show.
    virtual tresult VX_VST3_CALL checkSizeConstraint(ViewRect* rect) = 0;
    static constexpr Uid iid = makeUid(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);

protected:
    ~IPlugView() = default;
};

class IPlugFrame : public FUnknown {
public:
    // The view asks and the host decides. The host may call the view's onSize() before this
    // returns, so the view has to be in a consistent state when it calls.
    virtual tresult VX_VST3_CALL resizeView(IPlugView* view, ViewRect* newSize) = 0;
    static constexpr Uid iid = makeUid(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);

protected:
    ~IPlugFrame() = default;
};

// Optional and separate from IPlugView, so a host finds it through queryInterface and a view
// without it still works.
class IPlugViewContentScaleSupport : public FUnknown {
public:
    virtual tresult VX_VST3_CALL setContentScaleFactor(float factor) = 0;
    static constexpr Uid iid = makeUid(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);

protected:
    ~IPlugViewContentScaleSupport() = default;
};

// The host's run loop on Linux, which the frame of a view answers: the view
// hands it its descriptors and timers and never runs a thread of its own.
namespace linux_ui {

using FileDescriptor = int;
using TimerInterval = uint64;

class IEventHandler : public FUnknown {
public:
    // Gets the descriptor back, so one handler can serve several and tell them apart.
    virtual void VX_VST3_CALL onFDIsSet(FileDescriptor fd) = 0;
    static constexpr Uid iid = makeUid(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);

protected:
    ~IEventHandler() = default;
};

class ITimerHandler : public FUnknown {
public:
    virtual void VX_VST3_CALL onTimer() = 0;
    static constexpr Uid iid = makeUid(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);

protected:
    ~ITimerHandler() = default;
};

class IRunLoop : public FUnknown {
public:
    virtual tresult VX_VST3_CALL registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;
    virtual tresult VX_VST3_CALL unregisterEventHandler(IEventHandler* handler) = 0;
    // The interval is in milliseconds. The handler must be taken off again before it is destroyed,
    // or the loop would call into a dead object.
    virtual tresult VX_VST3_CALL registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0;
    virtual tresult VX_VST3_CALL unregisterTimer(ITimerHandler* handler) = 0;
    static constexpr Uid iid = makeUid(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);

protected:
    ~IRunLoop() = default;
};

} // namespace linux_ui

// ---------------------------------------------------------------- layout checks

static_assert(sizeof(PFactoryInfo) == 452);
// 16 + 4 + 32 + 64, with no padding. These checks stop the build when a changed field or packing
// moves the layout away from the interface.
static_assert(sizeof(PClassInfo) == 116);
static_assert(sizeof(PClassInfo2) == 440);
static_assert(sizeof(PClassInfoW) == 696);
static_assert(sizeof(BusInfo) == 276);
// The id and three strings of 256 bytes end at 772, and stepCount brings that to 776. This is a
// multiple of 8, so the double follows without a gap.
static_assert(sizeof(ParameterInfo) == 792);
static_assert(sizeof(ProcessSetup) == 24);
// The last field ends at 108; the 8-byte alignment of the doubles rounds the size up to 112.
static_assert(sizeof(ProcessContext) == 112);
static_assert(sizeof(AudioBusBuffers) == 24);
static_assert(sizeof(ViewRect) == 16);
static_assert(sizeof(Event) == 48);
// Five int32 fields take 20 bytes. With 8-byte pointers they are padded to 24 and seven pointers
// add 56; with 4-byte pointers it is 20 + 28.
static_assert(sizeof(ProcessData) == (sizeof(void*) == 8 ? 80 : 48));

} // namespace vst3

#if defined(_WIN32)
#pragma pack(pop)
#endif
