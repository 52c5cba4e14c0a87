// What the framework builds into each DAW plug-in, for the variant the build
// names by TREMOLO_DAW_CHANNELS (1 or 2).
#pragma once

#define DISTRHO_PLUGIN_BRAND "Quorvel"
#define DISTRHO_PLUGIN_HAS_UI 1
// Drawn with cairo, or where the build says TREMOLO_DAW_NANOVG (Windows,
// whose cross toolchain has no cairo) with NanoVG over OpenGL.
#if TREMOLO_DAW_NANOVG
#define DISTRHO_UI_USE_NANOVG 1
#else
#define DISTRHO_UI_USE_CAIRO 1
#endif
#define DISTRHO_UI_USER_RESIZABLE 1
// The VST3 stays one object that processes and is edited, as before the
// window: hosts and projects keep the one class. The window itself only
// uses the parameter calls.
#define DISTRHO_PLUGIN_WANT_DIRECT_ACCESS 1
#define DISTRHO_PLUGIN_IS_RT_SAFE 1
#define DISTRHO_PLUGIN_WANT_PROGRAMS 1
#define DISTRHO_PLUGIN_WANT_TIMEPOS 1
#define DISTRHO_PLUGIN_WANT_LATENCY 0
// Without it the CLAP plug-in has no state; the parameters are all of it.
#define DISTRHO_PLUGIN_WANT_STATE 1
#define DISTRHO_PLUGIN_WANT_FULL_STATE 1

#if TREMOLO_DAW_CHANNELS == 2
#define DISTRHO_PLUGIN_NAME "Tremolo Stereo"
#define DISTRHO_PLUGIN_URI "urn:quorvel:tremolo:stereo"
#define DISTRHO_PLUGIN_CLAP_ID "quorvel.tremolo.stereo"
#define DISTRHO_PLUGIN_NUM_INPUTS 2
#define DISTRHO_PLUGIN_NUM_OUTPUTS 2
#define DISTRHO_PLUGIN_VST3_CATEGORIES "Fx|Modulation|Stereo"
#define DISTRHO_PLUGIN_CLAP_FEATURES "audio-effect", "tremolo", "stereo"
#elif TREMOLO_DAW_CHANNELS == 1
#define DISTRHO_PLUGIN_NAME "Tremolo Mono"
#define DISTRHO_PLUGIN_URI "urn:quorvel:tremolo:mono"
#define DISTRHO_PLUGIN_CLAP_ID "quorvel.tremolo.mono"
#define DISTRHO_PLUGIN_NUM_INPUTS 1
#define DISTRHO_PLUGIN_NUM_OUTPUTS 1
#define DISTRHO_PLUGIN_VST3_CATEGORIES "Fx|Modulation|Mono"
#define DISTRHO_PLUGIN_CLAP_FEATURES "audio-effect", "tremolo", "mono"
#else
#error "TREMOLO_DAW_CHANNELS must be 1 or 2"
#endif
