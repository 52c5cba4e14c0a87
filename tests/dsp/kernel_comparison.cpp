/*
 * Runs one case through a chosen kernel path and through the reference loop, on copies of the same
 * input, and reports the first output bit pattern or block index that differs. Cases come from the
 * caller or from a random generator that favours edge values. The long run at the end repeats this
 * for each available path until enough samples have agreed. Randomness comes from seeded engines,
 * so the order of the draws is part of what makes a failure repeatable.
 */
#include "tests/dsp/kernel_comparison.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string_view>
#include <vector>

#include "dsp/channel_array.h"
#include "dsp/tremolo_kernel.h"

namespace {

// The block index whose block starts at the position, or the nearest
// position below it that frames x index can reach modulo 2^32.
uint32_t BlockIndexStartingAt(uint32_t position, uint32_t frames) {
    // Only odd numbers have an inverse modulo 2^32, so the factors of two come out first, and the
    // position loses as many low bits: 4 frames and position 10 give index 2, whose block starts
    // at 8. frames must not be 0, or the shift would be by 32.
    const int twos = std::countr_zero(frames);
    const uint32_t odd = frames >> twos;
    // An odd number squared is 1 modulo 8, so it starts as its own inverse in the lowest three
    // bits. For 3 the loop ends at 0xAAAAAAAB.
    uint32_t inverse = odd;  // Newton's iteration, 3 -> 6 -> 12 -> 24 -> 48 correct bits
    for (int i = 0; i < 4; ++i) inverse *= 2 - odd * inverse;
    return (position >> twos) * inverse;
}

float SampleFrom(std::mt19937_64& random) {
    static constexpr float kSpecial[] = {
        0.0f, -0.0f, 1e-40f, -1e-45f, 3e38f, -3e38f, std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 1.0f, -1.0f,
    };
    const uint64_t r = random();
    // The low six bits are all zero here, so the choice is made from higher ones.
    if (r % 64 == 0) return kSpecial[(r >> 8) % std::size(kSpecial)];
    // The upper half read as a signed number gives -1 to 1: 0x40000000 becomes 0.5.
    return static_cast<float>(static_cast<int32_t>(r >> 32)) / 2147483648.0f;
}

EffectSettings SettingsOf(const KernelCase& c) {
    EffectSettings s{};
    s.SampleRate = c.sampleRate;
    s.LFrec = c.frequency[0], s.RFrec = c.frequency[1];
    s.VolL = c.gain[0], s.VolR = c.gain[1];
    s.DryOut = c.dryOut;
    s.DisMain = c.disMain;
    s.InvertL = c.invert[0], s.InvertR = c.invert[1];
    // The kernel takes a block index, not a position, so a case may start a little earlier than it
    // asks: 1000000 with 4096 frames starts at 999424.
    s.BlockIndex = BlockIndexStartingAt(c.firstPosition, c.frames);
    return s;
}

struct Output {
    std::vector<std::vector<float>> channels;
    uint32_t blockIndex;
};

template <class Run>
Output Process(const KernelCase& c, const std::vector<std::vector<float>>& input, Run run) {
    // The run works in place on this copy, which leaves the input intact for the other run and for
    // the message. The channel vectors must not be resized once their pointers are appended.
    Output out{input, 0};
    OwnedStreamBuffer block;
    for (auto& channel : out.channels) AppendChannel(block.get().Channels, channel.data());
    EffectSettings s = SettingsOf(c);
    run(block.get(), c.frames, s);
    out.blockIndex = s.BlockIndex;
    return out;
}

}  // namespace

// The seed alone decides the samples, so the same case and seed give the same input again. Samples
// are compared before the block index, and an empty result means that both agree.
std::optional<std::string> CompareWithReference(KernelPath path, const KernelCase& c, uint64_t seed) {
    std::mt19937_64 random(seed);
    std::vector<std::vector<float>> input(c.channels, std::vector<float>(c.frames));
    for (auto& channel : input)
        for (float& x : channel) x = SampleFrom(random);
    const Output fast = Process(c, input, [path](StreamBuffer& b, uint32_t n, EffectSettings& s) {
        ApplyTremoloWith(path, b, n, s);
    });
    const Output reference = Process(c, input, &ApplyTremoloReference);
    for (std::size_t ch = 0; ch < c.channels; ++ch)
        for (uint32_t j = 0; j < c.frames; ++j) {
            // Comparing bits tells -0 from +0 and one NaN from another, which comparing floats
            // would not.
            const auto fastBits = std::bit_cast<uint32_t>(fast.channels[ch][j]);
            const auto referenceBits = std::bit_cast<uint32_t>(reference.channels[ch][j]);
            if (fastBits == referenceBits) continue;
            std::ostringstream difference;
            difference << "channel " << ch << ", frame " << j << " of input 0x" << std::hex
                       << std::bit_cast<uint32_t>(input[ch][j]) << ": 0x" << fastBits << " where the reference gives 0x"
                       << referenceBits;
            return difference.str();
        }
    if (fast.blockIndex != reference.blockIndex)
        return "block index " + std::to_string(fast.blockIndex) + " where the reference leaves " +
               std::to_string(reference.blockIndex);
    return std::nullopt;
}

// Draws depend on earlier outcomes, so adding, removing or reordering one changes the cases that
// follow for a given seed.
KernelCase RandomCase(std::mt19937_64& random) {
    auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    auto logUniform = [&](double low, double high) { return std::exp(uniform(std::log(low), std::log(high))); };
    auto oneIn = [&](uint64_t n) { return random() % n == 0; };
    auto from = [&](const auto& table) { return table[random() % std::size(table)]; };
    const double nan = std::numeric_limits<double>::quiet_NaN(), infinity = std::numeric_limits<double>::infinity();
    static constexpr uint32_t kRates[] = {0, 1, 8000, 44100, 48000, 96000, 768000};
    static constexpr double kFrequencies[] = {0.0, 0.01, 9.0, 100.0, 12345.67, 42949672.95};
    const double unusual[] = {nan, infinity, -infinity, -9.0, 1e300};
    KernelCase c{};
    c.channels = 1 + random() % 2;
    // A quarter of the cases have at most 16 frames, so that blocks shorter than a vector or
    // ending in part of one come up often.
    c.frames = static_cast<uint32_t>(oneIn(4) ? 1 + random() % 16 : 1 + random() % 4096);
    // Early in a stream, or anywhere in the 32-bit range.
    c.firstPosition = static_cast<uint32_t>(oneIn(2) ? random() % (1u << 24) : random());
    c.sampleRate = oneIn(2) ? from(kRates) : 1 + static_cast<uint32_t>(random() % 768000);
    for (int ch = 0; ch < 2; ++ch) {
        c.frequency[ch] = oneIn(64) ? from(unusual) : oneIn(2) ? from(kFrequencies) : logUniform(0.01, 5e7);
        c.gain[ch] = oneIn(64) ? from(unusual) : oneIn(4) ? 0.0 : uniform(-2.0, 2.0);
        c.invert[ch] = static_cast<int32_t>(random() % 2);
    }
    // Equal rates, as the defaults have them, take one oscillator for both.
    if (oneIn(2)) c.frequency[1] = c.frequency[0];
    c.dryOut = oneIn(64) ? from(unusual) : oneIn(4) ? 0.0 : uniform(-2.0, 2.0);
    c.disMain = static_cast<int32_t>(random() % 2);
    return c;
}

std::string Describe(const KernelCase& c) {
    std::ostringstream text;
    text.precision(17);
    // Seventeen digits are enough to recover each finite double exactly. The two inverts stand
    // side by side: "10" means the first channel only.
    text << c.channels << " channel(s), " << c.frames << " frames from position " << c.firstPosition << " at "
         << c.sampleRate << " Hz; frequencies " << c.frequency[0] << ", " << c.frequency[1] << "; gains " << c.gain[0]
         << ", " << c.gain[1] << "; dry " << c.dryOut << (c.disMain ? " (off)" : "") << "; inverts " << c.invert[0]
         << c.invert[1];
    return text.str();
}

const char* NameOf(KernelPath path) {
    switch (path) {
        case KernelPath::Sse2: return "Sse2";
        case KernelPath::Avx2: return "Avx2";
        case KernelPath::Avx512: return "Avx512";
    }
    return "Unknown";
}

// Acts only when the option is the sole argument; otherwise the empty result tells the caller that
// no run took place. A finished run gives 0, the first difference 1.
std::optional<int> LongExactnessRun(int argc, char** argv) {
    constexpr std::string_view kExactness = "--exactness_samples=";
    if (argc != 2 || !std::string_view(argv[1]).starts_with(kExactness)) return std::nullopt;
    const uint64_t samples = std::strtoull(argv[1] + kExactness.size(), nullptr, 10);
    std::mt19937_64 random(20250101);
    // The engine is not seeded again between paths, so each path gets cases of its own.
    for (KernelPath path : kKernelPaths) {
        if (!KernelPathAvailable(path)) continue;
        uint64_t done = 0, cases = 0;
        while (done < samples) {
            const KernelCase c = RandomCase(random);
            if (const auto difference = CompareWithReference(path, c, random())) {
                std::printf("%s, %s: %s\n", NameOf(path), Describe(c).c_str(), difference->c_str());
                return 1;
            }
            // Samples count per channel and whole cases are run, so a path may pass the requested
            // number by up to 8191.
            done += uint64_t{c.frames} * c.channels;
            ++cases;
        }
        std::printf("%s: %llu samples in %llu cases, every output bit as the reference loop's\n", NameOf(path),
                    static_cast<unsigned long long>(done), static_cast<unsigned long long>(cases));
    }
    return 0;
}
