// Which record fields belong to which channel of a block.
#pragma once

#include <cstdint>

#include "plugin/effect_settings.h"

struct ChannelFields {
    double EffectSettings::*frequency;
    double EffectSettings::*gain;
    int32_t EffectSettings::*negate;
};

inline constexpr ChannelFields kChannelFields[2] = {
    {&EffectSettings::LFrec, &EffectSettings::VolL, &EffectSettings::InvertL},
    {&EffectSettings::RFrec, &EffectSettings::VolR, &EffectSettings::InvertR},
};
