// Tests run once per level: a value-parameterised suite over every level,
// the level in the test's name (Levels/Suite.Test/AVX10), and a level this
// processor lacks reported as skipped.
//
//     class Read4Nearest : public check::by_level {};
//     TAVN_LEVEL_SUITE(Read4Nearest);
//     TEST_P(Read4Nearest, Something) { const level l = GetParam(); ... }
#pragma once

#include <gtest/gtest.h>
#include <host.h>

#include <ostream>
#include <string>

namespace check {

class by_level : public ::testing::TestWithParam<tavn_host::level> {
protected:
    void SetUp() override {
        if (!tavn_host::processor_has(GetParam()))
            GTEST_SKIP() << "this processor has no " << tavn_host::level_name(GetParam());
    }
};

inline std::string level_test_name(const ::testing::TestParamInfo<tavn_host::level>& p) {
    return tavn_host::level_name(p.param);
}

}  // namespace check

namespace tavn_host {
// The level by name in test listings.
inline void PrintTo(level l, std::ostream* os) { *os << level_name(l); }
}  // namespace tavn_host

#define TAVN_LEVEL_SUITE(fixture) \
    INSTANTIATE_TEST_SUITE_P(Levels, fixture, ::testing::ValuesIn(tavn_host::all_levels), ::check::level_test_name)
