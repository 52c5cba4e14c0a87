#include "host/channel_block.h"

ChannelBlock::ChannelBlock(std::size_t channels, std::size_t frames)
    : frames_(frames), samples_(channels * frames), window_(channels) {
    for (std::size_t c = 0; c < channels; ++c) starts_.push_back(samples_.data() + c * frames);
    // A host fills only the two ends of the pointer array.
    buffer_.Channels.First = window_.data();
    buffer_.Channels.Last = window_.data() + window_.size();
}

StreamBuffer& ChannelBlock::Window(std::size_t offset, std::size_t frames) {
    for (std::size_t c = 0; c < starts_.size(); ++c) window_[c] = starts_[c] + offset;
    buffer_.FrameCount = static_cast<int32_t>(frames);
    return buffer_;
}

namespace {

// Four frames at a time; the compiler makes each shuffle one or two
// instructions on every target (and both compilers know the built-in).
typedef float Four __attribute__((vector_size(16)));

Four LoadFour(const float* from) {
    Four v;
    __builtin_memcpy(&v, from, sizeof v);
    return v;
}

void StoreFour(float* to, Four v) { __builtin_memcpy(to, &v, sizeof v); }

}  // namespace

void SplitStereo(const float* interleaved, float* left, float* right, std::size_t frames) noexcept {
    std::size_t j = 0;
    for (; j + 4 <= frames; j += 4) {
        const Four a = LoadFour(interleaved + 2 * j), b = LoadFour(interleaved + 2 * j + 4);
        StoreFour(left + j, __builtin_shufflevector(a, b, 0, 2, 4, 6));
        StoreFour(right + j, __builtin_shufflevector(a, b, 1, 3, 5, 7));
    }
    for (; j < frames; ++j) left[j] = interleaved[2 * j], right[j] = interleaved[2 * j + 1];
}

void JoinStereo(const float* left, const float* right, float* interleaved, std::size_t frames) noexcept {
    std::size_t j = 0;
    for (; j + 4 <= frames; j += 4) {
        const Four l = LoadFour(left + j), r = LoadFour(right + j);
        StoreFour(interleaved + 2 * j, __builtin_shufflevector(l, r, 0, 4, 1, 5));
        StoreFour(interleaved + 2 * j + 4, __builtin_shufflevector(l, r, 2, 6, 3, 7));
    }
    for (; j < frames; ++j) interleaved[2 * j] = left[j], interleaved[2 * j + 1] = right[j];
}
