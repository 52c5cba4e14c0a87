// SetStreamCallBack, OpenStream, ProcessStream and CloseStream.
#include "dsp/stream_lifecycle.h"
#include "plugin/entry_points.h"

extern "C" int32_t SetStreamCallBack(StreamCallBack callBack, void* context, EffectSettings* record) {
    return RunEntryPoint(0, [&] {
        if (record == nullptr) return 0;
        record->CallBack = callBack;
        record->CallBackContext = context;
        return 1;
    });
}

// A missing record or format is refused as an unsupported format: 0 would
// tell the host that a stream is open.
extern "C" int32_t OpenStream(EffectSettings* record, const void* waveFormat) {
    return RunEntryPoint<int32_t>(TREMOLO_STREAM_FORMAT_UNSUPPORTED, [&] {
        if (record == nullptr || waveFormat == nullptr) return int32_t{TREMOLO_STREAM_FORMAT_UNSUPPORTED};
        return OpenRecordStream(*record, waveFormat);
    });
}

extern "C" uint32_t ProcessStream(StreamBuffer* buffer, EffectSettings* record) {
    return RunEntryPoint(0u, [&] {
        if (buffer == nullptr) return 0u;
        if (record == nullptr) {
            buffer->FramesProduced = 0;
            return 0u;
        }
        return ProcessRecordStream(*buffer, *record);
    });
}

extern "C" int32_t CloseStream(EffectSettings* record) {
    return RunEntryPoint(0, [&] {
        if (record == nullptr) return 0;
        CloseRecordStream(*record);
        return 1;
    });
}
