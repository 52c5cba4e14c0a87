// A default record with a scripted source attached and a stream open, for
// the tests of the stream entry points.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/test_host.h"

struct OpenRecord {
    Record record = NewDefaultRecord();
    ScriptedSource source;
    explicit OpenRecord(uint16_t channels = 2, uint32_t rate = 44100) {
        source.AttachTo(record.get());
        EXPECT_EQ(Plugin().OpenStream(record.get(), WaveFormat(channels, rate).data()), 0);
    }
    uint32_t Process(HostBuffer& block) { return Plugin().ProcessStream(&block.get(), record.get()); }
};
