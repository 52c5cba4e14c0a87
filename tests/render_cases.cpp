// Renders a fixed set of cases through the plug-in's exports and prints every
// output sample's bits, so that two builds can be compared byte for byte.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tests/support/test_host.h"

namespace {

struct Case {
    uint16_t channels;
    uint32_t sampleRate;
    double dryOut, volL, volR, lFrec, rFrec;
    int32_t invertL, invertR, disMain;
    uint32_t startBlockIndex;
    std::vector<int32_t> calls;  // frames per ProcessStream call
};

const Case kCases[] = {
    {2, 44100, 0.5, 0.8, 0.8, 9.0, 9.0, 0, 0, 0, 0, {10000, 4096, 777, 1}},
    {1, 48000, 0.25, 1.0, 0.0, 100.0, 0.0, 1, 0, 0, 0, {4096, 4096, 4096}},
    {2, 1000, 0.0, 0.33, 0.77, 0.1, 33.3, 0, 1, 1, 0, {5000, 3}},
    {2, 768000, 1.0, 0.5, 0.6, 0.9885, 9.1159, 1, 1, 0, 0, {20000}},
    {2, 96000, 0.5, 0.8, 0.8, 42949672.95, 12345.67, 0, 0, 0, 0, {4096}},
    {1, 8000, 0.5, 0.8, 0.8, 9.0, 9.0, 0, 0, 0, 0xFFFFFFF0u, {4096, 4096, 4096, 100}},
    {2, 1, 0.5, 0.8, 0.8, 50.0, 70.0, 0, 0, 0, 0x7FFFFFFFu, {4096, 4096}},
};

// Integer noise, so that the input itself is the same on every target.
float Noise(uint64_t& state) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<float>(static_cast<int32_t>(state >> 32)) / 2147483648.0f;
}

void Render(const Case& c, std::size_t index) {
    Record record = NewDefaultRecord();
    ScriptedSource source;
    uint64_t state = index + 1;
    std::vector<std::vector<float>> input(c.channels);
    source.sample = [&](std::size_t channel, uint64_t frame) {
        while (input[channel].size() <= frame) input[channel].push_back(Noise(state));
        return input[channel][frame];
    };
    source.AttachTo(record.get());
    Plugin().OpenStream(record.get(), WaveFormat(c.channels, c.sampleRate).data());
    record->DryOut = c.dryOut, record->VolL = c.volL, record->VolR = c.volR;
    record->LFrec = c.lFrec, record->RFrec = c.rFrec;
    record->InvertL = c.invertL, record->InvertR = c.invertR, record->DisMain = c.disMain;
    record->BlockIndex = c.startBlockIndex;
    std::printf("case %zu\n", index);
    for (int32_t frames : c.calls) {
        HostBuffer block(c.channels, static_cast<std::size_t>(frames));
        const uint32_t delivered = Plugin().ProcessStream(&block.get(), record.get());
        for (std::size_t ch = 0; ch < c.channels; ++ch)
            for (uint32_t j = 0; j < delivered; ++j) {
                uint32_t bits;
                std::memcpy(&bits, &block.channel(ch)[j], sizeof bits);
                std::printf("%08" PRIx32 "\n", bits);
            }
    }
}

}  // namespace

int main() {
    for (std::size_t i = 0; i < std::size(kCases); ++i) Render(kCases[i], i);
    return 0;
}
