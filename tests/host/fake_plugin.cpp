// Stand-in plug-ins that each break one promise a real one keeps, to show the
// host failing cleanly. The build makes one library per fault:
//   FAKE_PLUGIN_INCOMPLETE   exports no ProcessStream
//   FAKE_PLUGIN_REFUSING     OpenStream refuses every format
//   FAKE_PLUGIN_OVERRUNNING  ProcessStream claims a frame more than it was asked for
//   FAKE_PLUGIN_SIGNALLING   the process is told to terminate inside ProcessStream
//                            (SIGTERM, or the signal number FAKE_PLUGIN_SIGNAL
//                            names in the environment)
// None of them keeps presets: the preset entry points all refuse.
#include "tests/host/fake_plugin.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <type_traits>

#include "plugin/host_contract.h"

namespace {

// Never dereferenced by a host: the record is opaque to it.
int recordStandIn;

}  // namespace

extern "C" {

int32_t PlugInInfo(PlugInInfoData* info) {
    info->EffectName = kFakeEffectName;
    info->VendorName = kFakeVendorName;
    info->Version = kFakeVersion;
    return 1;
}

int32_t Initialize(const TremoloChar*, const TremoloChar*, HKEY, EffectSettings** out) {
    *out = reinterpret_cast<EffectSettings*>(&recordStandIn);
    return 1;
}

int32_t SetStreamCallBack(StreamCallBack, void*, EffectSettings*) { return 1; }

int32_t OpenStream(EffectSettings*, const void*) {
#if defined(FAKE_PLUGIN_REFUSING)
    return TREMOLO_STREAM_FORMAT_UNSUPPORTED;
#else
    return TREMOLO_STREAM_OPEN;
#endif
}

#if !defined(FAKE_PLUGIN_INCOMPLETE)
uint32_t ProcessStream(StreamBuffer* buffer, EffectSettings*) {
#if defined(FAKE_PLUGIN_SIGNALLING)
    // To the process, as a user's kill is: a thread that holds the signal
    // does not take it, another does.
    const char* named = std::getenv("FAKE_PLUGIN_SIGNAL");
    kill(getpid(), named != nullptr ? std::atoi(named) : SIGTERM);
#endif
#if defined(FAKE_PLUGIN_OVERRUNNING)
    buffer->FramesProduced = static_cast<uint32_t>(buffer->FrameCount) + 1;
#else
    buffer->FramesProduced = 0;
#endif
    return buffer->FramesProduced;
}
static_assert(std::is_same_v<decltype(&ProcessStream), ProcessStreamFn>);
#endif

int32_t CloseStream(EffectSettings*) { return 1; }

void Free(EffectSettings*) {}

int32_t SavePreset(const TremoloChar*, const TremoloChar*, HKEY, EffectSettings*) { return 0; }

int32_t InitializeXml(enXml*, EffectSettings**) { return 0; }

int32_t SavePresetXml(enXml*, EffectSettings*) { return 0; }

}  // extern "C"

static_assert(std::is_same_v<decltype(&PlugInInfo), PlugInInfoFn>);
static_assert(std::is_same_v<decltype(&Initialize), InitializeFn>);
static_assert(std::is_same_v<decltype(&SetStreamCallBack), SetStreamCallBackFn>);
static_assert(std::is_same_v<decltype(&OpenStream), OpenStreamFn>);
static_assert(std::is_same_v<decltype(&CloseStream), CloseStreamFn>);
static_assert(std::is_same_v<decltype(&Free), FreeFn>);
static_assert(std::is_same_v<decltype(&SavePreset), SavePresetFn>);
static_assert(std::is_same_v<decltype(&InitializeXml), InitializeXmlFn>);
static_assert(std::is_same_v<decltype(&SavePresetXml), SavePresetXmlFn>);
