// Test names for the kernel's paths.
#pragma once

#include <gtest/gtest.h>

#include "dsp/tremolo_kernel_paths.h"
#include "tests/dsp/kernel_comparison.h"

inline std::string PathName(const testing::TestParamInfo<KernelPath>& info) { return NameOf(info.param); }

// A fixture whose tests run once per path, skipped where it is missing.
class OnEachPath : public testing::TestWithParam<KernelPath> {
protected:
    void SetUp() override {
        if (!KernelPathAvailable(GetParam()))
            GTEST_SKIP() << "this processor lacks " << NameOf(GetParam())
                         << ", or the system does not save its registers (CPUID, XGETBV)";
    }
};
