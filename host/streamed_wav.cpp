#include "host/streamed_wav.h"

#include <sndfile.h>

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// Laid out as the file holds it, little-endian.
#pragma pack(push, 1)
struct WavStreamHeader {
    char riff[4];
    uint32_t riffSize;
    char wave[4];
    char fmt[4];
    uint32_t fmtSize;
    uint16_t formatTag;
    uint16_t channels;
    uint32_t sampleRate;
    uint32_t byteRate;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
    char data[4];
    uint32_t dataSize;
};
#pragma pack(pop)
static_assert(sizeof(WavStreamHeader) == 44);
static_assert(std::endian::native == std::endian::little, "the header is copied out as it lies in memory");

constexpr uint32_t kUnknownSize = 0xFFFFFFFFu;
constexpr uint16_t kPcmTag = 1, kFloatTag = 3;
constexpr uint32_t kFmtBytes = 16;

struct SampleLayout {
    int subtype;
    uint16_t tag;
    uint16_t bits;
};
constexpr SampleLayout kLayouts[] = {
    {SF_FORMAT_PCM_U8, kPcmTag, 8},   {SF_FORMAT_PCM_16, kPcmTag, 16}, {SF_FORMAT_PCM_24, kPcmTag, 24},
    {SF_FORMAT_PCM_32, kPcmTag, 32},  {SF_FORMAT_FLOAT, kFloatTag, 32}, {SF_FORMAT_DOUBLE, kFloatTag, 64},
};

const SampleLayout* LayoutOf(int subtype) {
    for (const SampleLayout& layout : kLayouts)
        if (layout.subtype == subtype) return &layout;
    return nullptr;
}

}  // namespace

int StreamedWavSubtype(int subtype) { return LayoutOf(subtype) != nullptr ? subtype : SF_FORMAT_PCM_24; }

std::string StreamedWavHeader(int channels, int sampleRate, int subtype) {
    const SampleLayout& layout = *LayoutOf(StreamedWavSubtype(subtype));
    const auto blockAlign = static_cast<uint16_t>(channels * layout.bits / 8);
    WavStreamHeader header{};
    std::memcpy(header.riff, "RIFF", 4);
    header.riffSize = kUnknownSize;
    std::memcpy(header.wave, "WAVE", 4);
    std::memcpy(header.fmt, "fmt ", 4);
    header.fmtSize = kFmtBytes;
    header.formatTag = layout.tag;
    header.channels = static_cast<uint16_t>(channels);
    header.sampleRate = static_cast<uint32_t>(sampleRate);
    header.byteRate = static_cast<uint32_t>(sampleRate) * blockAlign;
    header.blockAlign = blockAlign;
    header.bitsPerSample = layout.bits;
    std::memcpy(header.data, "data", 4);
    header.dataSize = kUnknownSize;
    return std::string(reinterpret_cast<const char*>(&header), sizeof header);
}
