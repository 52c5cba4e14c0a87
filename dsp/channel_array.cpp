#include "dsp/channel_array.h"

#include <algorithm>
#include <new>

std::size_t ChannelCount(const ChannelPointerArray& array) {
    if (array.First == nullptr || array.Last < array.First) return 0;
    return static_cast<std::size_t>(array.Last - array.First);
}

void InitChannelArray(ChannelPointerArray& array) {
    array = ChannelPointerArray{};
    // The host's vector keeps a separately allocated block that points back
    // at the container; ours does too, so the layout matches byte for byte.
    array.Proxy = new void*(&array);
}

void AppendChannel(ChannelPointerArray& array, float* channel) {
    const std::size_t size = ChannelCount(array);
    const std::size_t capacity = array.First ? static_cast<std::size_t>(array.End - array.First) : 0;
    if (size == capacity) {
        const std::size_t grown = std::max(capacity + capacity / 2, size + 1);
        float** storage = new float*[grown];
        std::copy(array.First, array.Last, storage);
        delete[] array.First;
        array.First = storage;
        array.Last = storage + size;
        array.End = storage + grown;
    }
    *array.Last++ = channel;
}

void ReleaseChannelArray(ChannelPointerArray& array) {
    delete[] array.First;
    delete static_cast<void**>(array.Proxy);
    array = ChannelPointerArray{};
}

OwnedStreamBuffer::OwnedStreamBuffer() : buffer_{} { InitChannelArray(buffer_.Channels); }

OwnedStreamBuffer::~OwnedStreamBuffer() { ReleaseChannelArray(buffer_.Channels); }
