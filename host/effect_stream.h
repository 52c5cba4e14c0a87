// One effect instance as the host drives it: a record and an open stream on
// it that pulls through the host's callback.
#pragma once

#include <cstdint>

#include "host/effect_record.h"

class EffectStream {
public:
    // Throws HostError when the plug-in refuses the callback or the format.
    EffectStream(const PluginEntryPoints& plugin, EffectRecord record, uint16_t channels, uint32_t sampleRate,
                 StreamCallBack callBack, void* context);
    ~EffectStream();
    EffectStream(const EffectStream&) = delete;
    EffectStream& operator=(const EffectStream&) = delete;

    // Frames delivered into the block; fewer than its FrameCount when the
    // callback ran short.
    uint32_t Process(StreamBuffer& block);

private:
    const PluginEntryPoints& plugin_;
    EffectRecord record_;
};
