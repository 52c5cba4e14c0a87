// Opening, pulling through and closing the one stream of a record.
#pragma once

#include <cstdint>

#include "plugin/effect_settings.h"

// Largest request handed to the host's callback, in frames.
inline constexpr int32_t kMaxRequestFrames = 4096;

// TREMOLO_STREAM_OPEN, or TREMOLO_STREAM_FORMAT_UNSUPPORTED (record untouched).
int32_t OpenRecordStream(EffectSettings& record, const void* waveFormat);

// Pulls buffer.FrameCount frames through the callback and the kernel; returns
// the frames delivered and writes them to buffer.FramesProduced. Without a
// callback or an open stream, or for a negative count, nothing is requested.
uint32_t ProcessRecordStream(StreamBuffer& buffer, EffectSettings& record);

// Releases the stream state if there is one; the oscillator restarts.
void CloseRecordStream(EffectSettings& record);
