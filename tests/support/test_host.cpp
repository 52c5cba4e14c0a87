#include "tests/support/test_host.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>


std::array<uint8_t, 18> WaveFormat(uint16_t channels, uint32_t sampleRate) {
    std::array<uint8_t, 18> format{};
    const uint16_t tag = 3, bits = 32, blockAlign = static_cast<uint16_t>(channels * 4);
    const uint32_t bytesPerSecond = sampleRate * blockAlign;
    std::memcpy(&format[0], &tag, 2);
    std::memcpy(&format[2], &channels, 2);
    std::memcpy(&format[4], &sampleRate, 4);
    std::memcpy(&format[8], &bytesPerSecond, 4);
    std::memcpy(&format[12], &blockAlign, 2);
    std::memcpy(&format[14], &bits, 2);
    return format;
}

void RecordCloser::operator()(EffectSettings* record) const {
    Plugin().CloseStream(record);
    Plugin().Free(record);
}

Record NewDefaultRecord() {
    EffectSettings* record = nullptr;
    if (Plugin().Initialize(nullptr, nullptr, nullptr, &record) != 1 || record == nullptr)
        throw std::runtime_error("Initialize refused a record with defaults");
    return Record(record);
}

HostBuffer::HostBuffer(std::size_t channels, std::size_t frames, float fill)
    : samples_(channels, std::vector<float>(frames, fill)) {
    for (auto& channel : samples_) pointers_.push_back(channel.data());
    buffer_.Channels.First = pointers_.data();
    buffer_.Channels.Last = pointers_.data() + pointers_.size();
    buffer_.Channels.End = buffer_.Channels.Last;
    buffer_.FrameCount = static_cast<int32_t>(frames);
}

void ScriptedSource::AttachTo(EffectSettings* record) {
    Plugin().SetStreamCallBack(&ScriptedSource::CallBack, this, record);
}

uint32_t ScriptedSource::CallBack(void* context, StreamBuffer* buffer) {
    return static_cast<ScriptedSource*>(context)->Answer(*buffer);
}

uint32_t ScriptedSource::Answer(StreamBuffer& buffer) {
    const std::size_t channels = ChannelsIn(buffer.Channels);
    requests.push_back({&buffer, buffer.FrameCount, buffer.FramesProduced,
                        std::vector<float*>(buffer.Channels.First, buffer.Channels.First + channels)});
    const uint32_t wanted = buffer.FrameCount > 0 ? static_cast<uint32_t>(buffer.FrameCount) : 0;
    const std::size_t turn = requests.size() - 1;
    const uint32_t reply = turn < replies.size() ? replies[turn] : kFill;
    const uint32_t written = std::min(reply, wanted);
    for (std::size_t c = 0; c < channels; ++c)
        for (uint32_t j = 0; j < written; ++j) buffer.Channels.First[c][j] = sample(c, nextFrame_ + j);
    nextFrame_ += written;
    if (afterAnswer) afterAnswer();
    return reply == kFill ? wanted : reply;
}
