/*
 * Exercises the plug-in's entry points that describe it and that create, copy and free a settings
 * record, calling them as a host does. A record starts with default parameters and no stream
 * state; a callback is then set and a stream opened before blocks are processed. The copy test
 * brings a source into that running state to show that the copy takes its parameters alone and
 * that the source can go on processing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/test_host.h"

namespace {

std::u16string Text(const TremoloChar* text) { return reinterpret_cast<const char16_t*>(text); }

// An info block with eight spare bytes behind it. Everything but the leading size is filled with
// 0xAB, so a byte the plug-in writes can be told from one it left alone.
struct InfoBytes {
    alignas(PlugInInfoData) unsigned char bytes[sizeof(PlugInInfoData) + 8];
    InfoBytes(uint32_t size) {
        std::memset(bytes, 0xAB, sizeof bytes);
        // The size is the structure's first field; the host fills it in before the call, and the
        // plug-in checks it.
        std::memcpy(bytes, &size, sizeof size);
    }
    PlugInInfoData* info() { return reinterpret_cast<PlugInInfoData*>(bytes); }
};

TEST(PlugInInfo, DescribesThePlugIn) {
    InfoBytes block(sizeof(PlugInInfoData));
    ASSERT_EQ(Plugin().PlugInInfo(block.info()), 1);
    const PlugInInfoData& info = *block.info();
    EXPECT_EQ(info.Reserved, 0u);
    EXPECT_EQ(Text(info.EffectName), u"Tremolo");
    EXPECT_EQ(Text(info.VendorName), u"Quorvel Ltd (CY)");
    EXPECT_EQ(info.Version, 0x50000u);
    EXPECT_EQ(info.HostReserved, 0xABABABABu);  // the host's last four bytes
    for (std::size_t i = sizeof(PlugInInfoData); i < sizeof block.bytes; ++i) EXPECT_EQ(block.bytes[i], 0xAB);
}

TEST(PlugInInfo, RefusesAnyOtherSizeWithoutWriting) {
    const uint32_t sizes[] = {0, 20, 28, sizeof(PlugInInfoData) - 4, sizeof(PlugInInfoData) + 4};
    for (uint32_t size : sizes) {
        // The fixed numbers in the list could equal the real size on some platform, and that one
        // must be accepted.
        if (size == sizeof(PlugInInfoData)) continue;
        SCOPED_TRACE(size);
        // The second block gets the same fill and size and is not passed to the plug-in, so it
        // shows what the bytes must still be.
        InfoBytes block(size), untouched(size);
        EXPECT_EQ(Plugin().PlugInInfo(block.info()), 0);
        EXPECT_EQ(std::memcmp(block.bytes, untouched.bytes, sizeof block.bytes), 0);
    }
    EXPECT_EQ(Plugin().PlugInInfo(nullptr), 0);
}

TEST(Initialize, WithoutAStoreGivesTheDefaults) {
    EffectSettings* record = nullptr;
    ASSERT_EQ(Plugin().Initialize(nullptr, nullptr, nullptr, &record), 1);
    // Takes ownership, so the record is released even when a later check ends the test.
    Record owned(record);
    EXPECT_EQ(record->DryOut, 0.5);
    EXPECT_EQ(record->VolL, 0.8);
    EXPECT_EQ(record->VolR, 0.8);
    EXPECT_EQ(record->LFrec, 9.0);
    EXPECT_EQ(record->RFrec, 9.0);
    EXPECT_EQ(record->InvertL | record->InvertR | record->DisMain | record->LockCh, 0);
    EXPECT_EQ(record->BlockIndex, 0u);
    EXPECT_EQ(record->CallBack, nullptr);
    EXPECT_EQ(record->CallBackContext, nullptr);
    EXPECT_EQ(record->Stream, nullptr);
}

TEST(Initialize, NeedsSomewhereToPutTheRecord) {
    EXPECT_EQ(Plugin().Initialize(nullptr, nullptr, nullptr, nullptr), 0);
}

// Claims a full block without touching the samples, which is enough to make the block count
// advance.
uint32_t Silence(void*, StreamBuffer* buffer) { return static_cast<uint32_t>(buffer->FrameCount); }

TEST(CopySettings, CopiesParametersButNoStreamState) {
    Record source = NewDefaultRecord();
    source->DryOut = 1.0 / 3.0;
    source->LFrec = 2.5;
    source->InvertR = 7;
    Plugin().SetStreamCallBack(&Silence, &source, source.get());
    ASSERT_EQ(Plugin().OpenStream(source.get(), WaveFormat(2, 44100).data()), 0);
    HostBuffer block(2, 256);
    Plugin().ProcessStream(&block.get(), source.get());
    Plugin().ProcessStream(&block.get(), source.get());
    // Kept to show below that copying left the source's own stream in place.
    StreamBuffer* const sourceStream = source->Stream;

    EffectSettings* copy = nullptr;
    ASSERT_EQ(Plugin().CopySettings(&copy, source.get()), 1);
    Record owned(copy);
    EXPECT_NE(copy, source.get());
    EXPECT_TRUE(SameParameters(*copy, *source));
    EXPECT_EQ(copy->BlockIndex, 0u);
    EXPECT_EQ(copy->CallBack, nullptr);
    EXPECT_EQ(copy->CallBackContext, nullptr);
    EXPECT_EQ(copy->Stream, nullptr);
    // The source goes on as it was.
    EXPECT_EQ(source->BlockIndex, 2u);
    EXPECT_EQ(source->Stream, sourceStream);
    EXPECT_EQ(Plugin().ProcessStream(&block.get(), source.get()), 256u);
    EXPECT_EQ(source->BlockIndex, 3u);
    // The copy processes nothing until it has its own callback and stream.
    EXPECT_EQ(Plugin().ProcessStream(&block.get(), copy), 0u);
}

TEST(CopySettings, NullArgumentsAreRefused) {
    Record source = NewDefaultRecord();
    EffectSettings* copy = nullptr;
    EXPECT_EQ(Plugin().CopySettings(nullptr, source.get()), 0);
    EXPECT_EQ(Plugin().CopySettings(&copy, nullptr), 0);
    // A refused call leaves the output pointer as it was.
    EXPECT_EQ(copy, nullptr);
    Plugin().Free(nullptr);  // does nothing
}

}  // namespace
