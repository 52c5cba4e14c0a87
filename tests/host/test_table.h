// Rows of the tests' case tables: each row's name names its test and is what
// gtest prints for it (instead of the row's bytes).
#pragma once

#include <ostream>
#include <string>

struct NamedCase {
    const char* name;
};

inline std::ostream& operator<<(std::ostream& out, const NamedCase& row) { return out << row.name; }

// For INSTANTIATE_TEST_SUITE_P: the test is named after its row.
struct CaseName {
    template <typename ParamInfo>
    std::string operator()(const ParamInfo& info) const {
        return info.param.name;
    }
};
