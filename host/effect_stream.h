// One effect instance as the host drives it: a record with the default
// parameters and an open stream that pulls through the host's callback.
#pragma once

#include <cstdint>
#include <memory>

#include "host/plugin_library.h"

class EffectStream {
public:
    // Throws HostError when the plug-in refuses the record, callback or format.
    EffectStream(const PluginEntryPoints& plugin, uint16_t channels, uint32_t sampleRate, StreamCallBack callBack,
                 void* context);
    ~EffectStream();
    EffectStream(const EffectStream&) = delete;
    EffectStream& operator=(const EffectStream&) = delete;

    // Frames delivered into the block; fewer than its FrameCount when the
    // callback ran short.
    uint32_t Process(StreamBuffer& block);

private:
    struct RecordFreer {
        FreeFn free;
        void operator()(EffectSettings* record) const { free(record); }
    };

    const PluginEntryPoints& plugin_;
    std::unique_ptr<EffectSettings, RecordFreer> record_;
};
