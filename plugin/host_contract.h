/*
 * Tremolo plug-in: everything a host needs to load and drive the library.
 *
 * The library is loaded at run time and used only through the exported
 * functions below, looked up by name. Every result is a 32-bit integer:
 * 1 for done and 0 for refused, except where a function says otherwise.
 *
 * Each function carries a tag in brackets saying on which thread and in
 * which state of the record it may be called:
 *   [any-thread]     no record needed, callable whenever the library is loaded
 *   [ui-thread]      the host's user-interface thread, which runs a message loop
 *   [!streaming]     not while OpenStream/ProcessStream/CloseStream run on the
 *                    same record (those three never overlap on one record)
 *   [audio-thread]   the thread that processes the record's stream
 *   [open-stream]    OpenStream has succeeded and CloseStream was not called
 *   [in-callback]    also from inside the record's own StreamCallBack, on the
 *                    audio thread; it takes effect from the next request
 *
 * A record's life, as the host drives it:
 *   1. Initialize / InitializeXml / CopySettings give a record.
 *   2. SetStreamCallBack registers the pull callback; again, to replace or
 *      remove it, whenever its tag allows.
 *   3. OpenStream, ProcessStream any number of times, CloseStream; repeatable.
 *   4. Between 1 and 5: LoadPreset, SavePreset, SavePresetXml,
 *      CreateSettingsWindow.
 *   5. Free, last: after the stream is closed and every settings window on the
 *      record is destroyed, since the window writes into the record.
 *
 * The host never allocates, copies or frees a record itself; it only holds
 * the pointer. The settings window writes parameters into the record while
 * the audio thread reads them; no lock is needed, each field is stored whole.
 *
 * This header is valid C and C++.
 */
#ifndef TREMOLO_HOST_CONTRACT_H
#define TREMOLO_HOST_CONTRACT_H

#include <stddef.h>
#include <stdint.h>

#include "base/abi_types.h" /* TremoloChar, HKEY, HWND */

#ifdef __cplusplus
#define TREMOLO_LAYOUT_ASSERT(cond, msg) static_assert(cond, msg)
extern "C" {
#else
#define TREMOLO_LAYOUT_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

typedef struct EffectSettings EffectSettings; /* opaque to hosts */
typedef struct enXml enXml;                   /* node of the shared XML tree */

#if defined(_WIN32) && !defined(_WIN64)
#define TREMOLO_CDECL __cdecl /* caller cleans the stack */
#else
#define TREMOLO_CDECL
#endif

/* Filled by PlugInInfo.
 *
 *  32-bit layout       64-bit layout
 *   0 Size              0 Size
 *   4 (0)               4 (0)
 *   8 EffectName        8 EffectName
 *  12 VendorName       16 VendorName
 *  16 Version          24 Version
 *  20 (host's)         28 (host's)
 *  24 end              32 end
 */
typedef struct PlugInInfoData {
    uint32_t Size; /* set by the host: sizeof(PlugInInfoData) */
    uint32_t Reserved;
    const TremoloChar* EffectName; /* constant of the library, never freed */
    const TremoloChar* VendorName;
    uint32_t Version; /* major version in the upper 16 bits */
    uint32_t HostReserved; /* never touched by the library */
} PlugInInfoData;

/* Pointer array in the layout of the host's standard-library vector.
 * A host fills First and Last; the library reads only those two. */
typedef struct ChannelPointerArray {
    void* Proxy;             /* bookkeeping block: holds the array's address */
    uint8_t Allocator[8];    /* allocator storage, no content */
    float** First;           /* first channel pointer */
    float** Last;            /* one past the last channel pointer */
    float** End;             /* one past the allocated storage */
} ChannelPointerArray;

/* A block of non-interleaved 32-bit float audio.
 *
 *  32-bit layout                   64-bit layout
 *   0 Flag (then 3 bytes)           0 Flag (then 7 bytes)
 *   4 Channels.Proxy                8 Channels.Proxy
 *   8 Channels.Allocator[8]        16 Channels.Allocator[8]
 *  16 Channels.First               24 Channels.First
 *  20 Channels.Last                32 Channels.Last
 *  24 Channels.End                 40 Channels.End
 *  28 FrameCount                   48 FrameCount
 *  32 FramesProduced               52 FramesProduced
 *  36 (host's)                     56 (host's)
 *  40 end                          64 end
 */
typedef struct StreamBuffer {
    uint8_t Flag;                 /* the library writes 0 in buffers it makes */
    ChannelPointerArray Channels; /* one pointer per channel */
    int32_t FrameCount;           /* frames requested */
    uint32_t FramesProduced;      /* frames delivered, written by ProcessStream */
    uint32_t HostReserved;        /* never read or written by the library */
} StreamBuffer;

#if defined(_WIN32) && !defined(_WIN64)
TREMOLO_LAYOUT_ASSERT(sizeof(PlugInInfoData) == 24, "PlugInInfoData size");
TREMOLO_LAYOUT_ASSERT(offsetof(PlugInInfoData, EffectName) == 8, "EffectName");
TREMOLO_LAYOUT_ASSERT(offsetof(PlugInInfoData, VendorName) == 12, "VendorName");
TREMOLO_LAYOUT_ASSERT(offsetof(PlugInInfoData, Version) == 16, "Version");
TREMOLO_LAYOUT_ASSERT(offsetof(PlugInInfoData, HostReserved) == 20, "info tail");
TREMOLO_LAYOUT_ASSERT(sizeof(StreamBuffer) == 40, "StreamBuffer size");
TREMOLO_LAYOUT_ASSERT(offsetof(StreamBuffer, Channels) == 4, "Channels");
TREMOLO_LAYOUT_ASSERT(offsetof(StreamBuffer, Channels.Allocator) == 8, "allocator");
TREMOLO_LAYOUT_ASSERT(offsetof(StreamBuffer, Channels.First) == 16, "First");
TREMOLO_LAYOUT_ASSERT(offsetof(StreamBuffer, Channels.Last) == 20, "Last");
TREMOLO_LAYOUT_ASSERT(offsetof(StreamBuffer, Channels.End) == 24, "End");
TREMOLO_LAYOUT_ASSERT(offsetof(StreamBuffer, FrameCount) == 28, "FrameCount");
TREMOLO_LAYOUT_ASSERT(offsetof(StreamBuffer, FramesProduced) == 32, "FramesProduced");
TREMOLO_LAYOUT_ASSERT(offsetof(StreamBuffer, HostReserved) == 36, "buffer tail");
#elif UINTPTR_MAX == UINT64_MAX
TREMOLO_LAYOUT_ASSERT(sizeof(PlugInInfoData) == 32, "PlugInInfoData size");
TREMOLO_LAYOUT_ASSERT(offsetof(PlugInInfoData, EffectName) == 8, "EffectName");
TREMOLO_LAYOUT_ASSERT(offsetof(PlugInInfoData, VendorName) == 16, "VendorName");
TREMOLO_LAYOUT_ASSERT(offsetof(PlugInInfoData, Version) == 24, "Version");
TREMOLO_LAYOUT_ASSERT(offsetof(PlugInInfoData, HostReserved) == 28, "info tail");
TREMOLO_LAYOUT_ASSERT(sizeof(StreamBuffer) == 64, "StreamBuffer size");
TREMOLO_LAYOUT_ASSERT(offsetof(StreamBuffer, Channels) == 8, "Channels");
TREMOLO_LAYOUT_ASSERT(offsetof(StreamBuffer, Channels.Allocator) == 16, "allocator");
TREMOLO_LAYOUT_ASSERT(offsetof(StreamBuffer, Channels.First) == 24, "First");
TREMOLO_LAYOUT_ASSERT(offsetof(StreamBuffer, Channels.Last) == 32, "Last");
TREMOLO_LAYOUT_ASSERT(offsetof(StreamBuffer, Channels.End) == 40, "End");
TREMOLO_LAYOUT_ASSERT(offsetof(StreamBuffer, FrameCount) == 48, "FrameCount");
TREMOLO_LAYOUT_ASSERT(offsetof(StreamBuffer, FramesProduced) == 52, "FramesProduced");
TREMOLO_LAYOUT_ASSERT(offsetof(StreamBuffer, HostReserved) == 56, "buffer tail");
#endif

/* The host's pull callback. It writes at most FrameCount (never more than
 * 4096) raw samples into every channel at the channel pointers and returns how
 * many frames it wrote; fewer means the source ran short, 0 that none came.
 * [audio-thread] called only from within ProcessStream.
 * No exception may leave it. One that does ends the ProcessStream call as a
 * source that gave nothing: the frames processed before that request are
 * returned and written to FramesProduced. On Windows the library can catch
 * it only in a host on the compiler's shared runtime (libgcc_s_dw2-1.dll); a
 * host with that runtime linked in ends in its own std::terminate. */
typedef uint32_t(TREMOLO_CDECL* StreamCallBack)(void* context, StreamBuffer* buffer);

/* The two fields of the host's WAVEFORMATEX that OpenStream reads:
 * the channel count (uint16 at offset 2) and the sample rate (uint32 at 4). */
enum { TREMOLO_WAVE_FORMAT_CHANNELS_OFFSET = 2, TREMOLO_WAVE_FORMAT_RATE_OFFSET = 4 };

/* Result of OpenStream. */
enum { TREMOLO_STREAM_OPEN = 0, TREMOLO_STREAM_FORMAT_UNSUPPORTED = 3 };

/* WM_COMMAND wParam that the settings window posts to its parent after each
 * change; lParam is the settings window's handle. */
#define TREMOLO_SETTINGS_CHANGED 0x04000000u

/* [any-thread] Size must be sizeof(PlugInInfoData); else 0 and nothing written. */
typedef int32_t(TREMOLO_CDECL* PlugInInfoFn)(PlugInInfoData* info);

/* [any-thread] A new record with source's nine parameters, no callback, no
 * stream, oscillator at position 0. The source is not changed. */
typedef int32_t(TREMOLO_CDECL* CopySettingsFn)(EffectSettings** out, EffectSettings* source);

/* [!streaming] Releases a record; null does nothing. Close its stream and
 * destroy its settings windows first. */
typedef void(TREMOLO_CDECL* FreeFn)(EffectSettings* record);

/* [!streaming][in-callback] Registers (or replaces) the pull callback and its
 * context. Set to null from inside the callback, it makes that request the
 * call's last: ProcessStream returns the frames delivered so far. */
typedef int32_t(TREMOLO_CDECL* SetStreamCallBackFn)(StreamCallBack callBack, void* context,
                                                     EffectSettings* record);

/* [!streaming] Opens a stream for a WAVEFORMATEX-laid format, closing any open
 * one first. TREMOLO_STREAM_OPEN, or TREMOLO_STREAM_FORMAT_UNSUPPORTED for more
 * than two channels (the record is then left exactly as it was). */
typedef int32_t(TREMOLO_CDECL* OpenStreamFn)(EffectSettings* record, const void* waveFormat);

/* [audio-thread][open-stream] Pulls buffer->FrameCount frames from the callback
 * in requests of at most 4096 and processes them in place. Returns the frames
 * delivered, also written to buffer->FramesProduced; fewer than requested
 * means the callback ran short. Every channel pointer must have room for
 * FrameCount floats. */
typedef uint32_t(TREMOLO_CDECL* ProcessStreamFn)(StreamBuffer* buffer, EffectSettings* record);

/* [!streaming][in-callback] Ends the stream if one is open; the oscillator
 * restarts. From inside the callback it makes that request the call's last:
 * its frames are still processed, and ProcessStream returns the frames
 * delivered up to and including them. */
typedef int32_t(TREMOLO_CDECL* CloseStreamFn)(EffectSettings* record);

/* The INI file names of Initialize, LoadPreset and SavePreset: on Windows
 * as the system's wide-character file functions take them; elsewhere a
 * path's bytes, read as UTF-8 and given as UTF-16, where each byte that
 * starts no valid UTF-8 sequence is the unpaired surrogate U+DC00 + byte
 * (U+DC80 to U+DCFF), so that a name that is no UTF-8 reaches its file. */

/* [any-thread] A new record from the preset in an INI file section
 * (fileName, section) or under a registry key (rootKey, section as the subkey
 * path; rootKey stays open and the host's). Missing values take defaults;
 * with neither a file name nor a root key the record holds the defaults.
 * A relative file name is taken from the current folder on Linux, and from
 * the Windows folder on Windows, as the system's profile functions take it:
 * a Windows host passes a full path for a file of its own. */
typedef int32_t(TREMOLO_CDECL* InitializeFn)(const TremoloChar* fileName, const TremoloChar* section,
                                              HKEY rootKey, EffectSettings** out);

/* [any-thread] Loads a preset into a record, as Initialize reads it; an open
 * stream stays open, also while it streams, and its oscillator restarts. */
typedef int32_t(TREMOLO_CDECL* LoadPresetFn)(const TremoloChar* fileName, const TremoloChar* section,
                                              HKEY rootKey, EffectSettings* record);

/* [any-thread] Stores the record's parameters as a preset. 0 when the
 * registry key cannot be created, and when the INI file cannot be written
 * or could not give the preset back: a section name with a line break, or
 * one that an existing 8-bit file's code page lacks (a new file, or one in
 * UTF-16 or UTF-8, holds any name); the file is then as it was. After a 0
 * from an INI save, errno (Linux) or GetLastError (Windows) says why:
 * EILSEQ or ERROR_NO_UNICODE_TRANSLATION for such a name. */
typedef int32_t(TREMOLO_CDECL* SavePresetFn)(const TremoloChar* fileName, const TremoloChar* section,
                                              HKEY rootKey, EffectSettings* record);

/* [any-thread] A new record from the preset kept as children of a node of the
 * host's XML tree. The host does not touch the tree during the call. */
typedef int32_t(TREMOLO_CDECL* InitializeXmlFn)(enXml* tree, EffectSettings** out);

/* [any-thread] Stores the record's parameters as children of the node; the
 * appended elements become the host's and are destroyed through their own
 * destructor slot while the library is still loaded. */
typedef int32_t(TREMOLO_CDECL* SavePresetXmlFn)(enXml* tree, EffectSettings* record);

/* [ui-thread] A modeless child settings window on the record, or null. The
 * host shows, places and destroys it, and keeps the record alive meanwhile. */
typedef HWND(TREMOLO_CDECL* CreateSettingsWindowFn)(HWND parent, EffectSettings* record);

#ifdef __cplusplus
}
#endif

#endif
