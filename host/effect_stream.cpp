#include "host/effect_stream.h"

#include <cstddef>
#include <string>
#include <utility>

#include "host/host_error.h"

namespace {

// The WAVEFORMATEX layout that OpenStream reads: IEEE float samples.
struct WaveFormat {
    uint16_t formatTag;
    uint16_t channels;
    uint32_t samplesPerSecond;
    uint32_t averageBytesPerSecond;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
    uint16_t extraSize;
};
static_assert(offsetof(WaveFormat, channels) == TREMOLO_WAVE_FORMAT_CHANNELS_OFFSET);
static_assert(offsetof(WaveFormat, samplesPerSecond) == TREMOLO_WAVE_FORMAT_RATE_OFFSET);
static_assert(offsetof(WaveFormat, extraSize) == 16);

constexpr uint16_t kIeeeFloat = 3;

WaveFormat FloatWaveFormat(uint16_t channels, uint32_t sampleRate) {
    const auto blockAlign = static_cast<uint16_t>(channels * sizeof(float));
    return {kIeeeFloat, channels, sampleRate, sampleRate * blockAlign, blockAlign, 32, 0};
}

}  // namespace

EffectStream::EffectStream(const PluginEntryPoints& plugin, EffectRecord record, uint16_t channels, uint32_t sampleRate,
                           StreamCallBack callBack, void* context)
    : plugin_(plugin), record_(std::move(record)) {
    if (plugin.SetStreamCallBack(callBack, context, record_.get()) != 1)
        throw HostError("the plug-in refused the stream callback");
    const WaveFormat format = FloatWaveFormat(channels, sampleRate);
    const int32_t opened = plugin.OpenStream(record_.get(), &format);
    if (opened != TREMOLO_STREAM_OPEN)
        throw HostError("the plug-in refused a stream of " + std::to_string(channels) + " channel(s) at " +
                        std::to_string(sampleRate) + " Hz (OpenStream returned " + std::to_string(opened) + ")");
}

EffectStream::~EffectStream() { plugin_.CloseStream(record_.get()); }

uint32_t EffectStream::Process(StreamBuffer& block) { return plugin_.ProcessStream(&block, record_.get()); }
