// What the framework builds into the LV2 plug-ins' windows: the DAW
// plug-ins' window class in a module of its own beside the LV2 plug-ins'
// DSP module, which the framework did not build. The window reaches the
// plug-in only through the host; the framework's wrapper then counts its
// ports from 0 in the DAW parameters' order, without audio or message
// ports, and lv2_window.cpp moves them to the LV2 plug-ins' ports.
#pragma once

#include "../DistrhoPluginInfo.h"

#undef DISTRHO_PLUGIN_WANT_DIRECT_ACCESS
#define DISTRHO_PLUGIN_WANT_DIRECT_ACCESS 0
#undef DISTRHO_PLUGIN_NUM_INPUTS
#define DISTRHO_PLUGIN_NUM_INPUTS 0
#undef DISTRHO_PLUGIN_NUM_OUTPUTS
#define DISTRHO_PLUGIN_NUM_OUTPUTS 0
#undef DISTRHO_PLUGIN_WANT_TIMEPOS
#define DISTRHO_PLUGIN_WANT_TIMEPOS 0
#undef DISTRHO_PLUGIN_WANT_STATE
#define DISTRHO_PLUGIN_WANT_STATE 0
#undef DISTRHO_PLUGIN_WANT_FULL_STATE
#define DISTRHO_PLUGIN_WANT_FULL_STATE 0
