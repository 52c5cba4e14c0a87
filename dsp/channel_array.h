// Channel pointer arrays in the host's vector layout, for the StreamBuffers
// that the plug-in makes itself.
#pragma once

#include <cstddef>

#include "plugin/host_contract.h"

// Channels in any buffer, the host's included: the distance from First to
// Last in pointers, 0 for an empty or malformed array.
std::size_t ChannelCount(const ChannelPointerArray& array);

// An empty array with its bookkeeping block. Throws std::bad_alloc.
void InitChannelArray(ChannelPointerArray& array);
// Appends one pointer, growing the storage by half its capacity when full.
void AppendChannel(ChannelPointerArray& array, float* channel);
// Releases the storage and the bookkeeping block (not the channels pointed to).
void ReleaseChannelArray(ChannelPointerArray& array);

// A buffer of the plug-in's own with a channel array, released on scope exit.
class OwnedStreamBuffer {
public:
    OwnedStreamBuffer();
    ~OwnedStreamBuffer();
    OwnedStreamBuffer(const OwnedStreamBuffer&) = delete;
    OwnedStreamBuffer& operator=(const OwnedStreamBuffer&) = delete;

    StreamBuffer& get() { return buffer_; }

private:
    StreamBuffer buffer_;
};
