/* A host built from nothing but an installed tree: the headers and the
 * platform library that pkg-config or the CMake package name, and the
 * plug-in loaded at run time. It puts a preset into the registry it shares
 * with the plug-in, makes a record from it, and puts one mono block of ones
 * through the effect.
 *   installed_host PLUGIN_LIBRARY
 * Exit status 0 when every sample is what the preset gives. */
#include <dlfcn.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "host_contract.h"
#include "tremolo_parameters.h"
#include "tremolo_platform.h"

enum { kFrames = 512, kSampleRate = 48000 };

/* A dry share of 0.25 (stored in hundredths) and a 100 Hz left channel:
 * values the defaults do not have, so a plug-in that missed the registry
 * gives other samples. */
static const uint32_t kDryOutStored = 25;
static const uint32_t kLeftFrequencyStored = 10000;

static const TremoloChar kPresetKey[] = {'P', 'r', 'e', 's', 'e', 't', 0};
static const TremoloChar kDryOut[] = {'D', 'r', 'y', 'O', 'u', 't', 0};
static const TremoloChar kLeftFrequency[] = {'L', 'F', 'r', 'e', 'c', 0};

static void* Entry(void* library, const char* name) {
    void* address = dlsym(library, name);
    if (address == NULL) fprintf(stderr, "installed_host: no entry point %s\n", name);
    return address;
}

static uint32_t TREMOLO_CDECL FillOnes(void* context, StreamBuffer* buffer) {
    (void)context;
    float* channel = buffer->Channels.First[0];
    for (int32_t i = 0; i < buffer->FrameCount; ++i) channel[i] = 1.0f;
    return (uint32_t)buffer->FrameCount;
}

static int StorePreset(void) {
    HKEY key = NULL;
    if (TremoloRegCreateKey(TREMOLO_HKEY_CURRENT_USER, kPresetKey, TREMOLO_KEY_SET_VALUE, &key) != 0) return 0;
    const int stored = TremoloRegSetValue(key, kDryOut, 0, &kDryOutStored, sizeof kDryOutStored) == 0 &&
                       TremoloRegSetValue(key, kLeftFrequency, 0, &kLeftFrequencyStored, sizeof kLeftFrequencyStored) == 0;
    TremoloRegCloseKey(key);
    return stored;
}

/* gain x 1/2 (1 + cos(2 pi f n / rate)) x 1 + dry x 1 */
static int SamplesAsExpected(const float* samples) {
    const double pi = acos(-1.0), frequency = kLeftFrequencyStored / 100.0, dry = kDryOutStored / 100.0;
    const double leftGain = TremoloParameters[1].defaultStored / 100.0; /* VolL: not in the preset */
    for (int n = 0; n < kFrames; ++n) {
        const double expected = leftGain * 0.5 * (1.0 + cos(2.0 * pi * frequency * n / kSampleRate)) + dry;
        if (fabs(samples[n] - expected) > 1e-5) {
            fprintf(stderr, "installed_host: sample %d is %.7f, not %.7f\n", n, samples[n], expected);
            return 0;
        }
    }
    return 1;
}

static int Process(void* library) {
    InitializeFn initialize = (InitializeFn)Entry(library, "Initialize");
    SetStreamCallBackFn setCallBack = (SetStreamCallBackFn)Entry(library, "SetStreamCallBack");
    OpenStreamFn openStream = (OpenStreamFn)Entry(library, "OpenStream");
    ProcessStreamFn processStream = (ProcessStreamFn)Entry(library, "ProcessStream");
    CloseStreamFn closeStream = (CloseStreamFn)Entry(library, "CloseStream");
    FreeFn release = (FreeFn)Entry(library, "Free");
    if (!initialize || !setCallBack || !openStream || !processStream || !closeStream || !release) return 0;

    EffectSettings* record = NULL;
    if (initialize(NULL, kPresetKey, TREMOLO_HKEY_CURRENT_USER, &record) != 1) return 0;
    unsigned char waveFormat[18] = {0};
    const uint16_t channels = 1;
    const uint32_t rate = kSampleRate;
    memcpy(waveFormat + TREMOLO_WAVE_FORMAT_CHANNELS_OFFSET, &channels, sizeof channels);
    memcpy(waveFormat + TREMOLO_WAVE_FORMAT_RATE_OFFSET, &rate, sizeof rate);

    static float samples[kFrames];
    float* channelPointers[1] = {samples};
    StreamBuffer buffer;
    memset(&buffer, 0, sizeof buffer);
    buffer.Channels.First = channelPointers;
    buffer.Channels.Last = channelPointers + 1;
    buffer.Channels.End = channelPointers + 1;
    buffer.FrameCount = kFrames;

    int done = setCallBack(FillOnes, NULL, record) == 1 && openStream(record, waveFormat) == TREMOLO_STREAM_OPEN;
    if (done) {
        const uint32_t produced = processStream(&buffer, record);
        done = produced == kFrames && buffer.FramesProduced == kFrames && SamplesAsExpected(samples);
        if (produced != kFrames) fprintf(stderr, "installed_host: %u frames, not %d\n", produced, kFrames);
        closeStream(record);
    }
    release(record);
    return done;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: installed_host PLUGIN_LIBRARY\n");
        return 2;
    }
    if (!StorePreset()) {
        fprintf(stderr, "installed_host: the platform library did not take the preset\n");
        return 1;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == NULL) {
        fprintf(stderr, "installed_host: %s\n", dlerror());
        return 1;
    }
    const int done = Process(library);
    dlclose(library);
    if (done) printf("installed_host: %d frames through %s\n", kFrames, argv[1]);
    return done ? 0 : 1;
}
