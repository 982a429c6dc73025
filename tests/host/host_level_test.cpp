// The host's choice of level: the best one the processor runs, or the one
// TAVN_HOST_LEVEL names; a name that is no level's, or a level the
// processor lacks, stops the host with a message and exit status 1 instead
// of running on another level.
#include <gtest/gtest.h>
#include <host.h>

#include <cstdlib>
#include <string>
#include <vector>

using tavn_host::level;

namespace {

// TAVN_HOST_LEVEL set (or unset, for null) for one scope.
class level_variable {
public:
    explicit level_variable(const char* value) {
        if (const char* old = std::getenv("TAVN_HOST_LEVEL")) saved_ = old, had_ = true;
        if (value)
            setenv("TAVN_HOST_LEVEL", value, 1);
        else
            unsetenv("TAVN_HOST_LEVEL");
    }
    ~level_variable() {
        if (had_)
            setenv("TAVN_HOST_LEVEL", saved_.c_str(), 1);
        else
            unsetenv("TAVN_HOST_LEVEL");
    }

private:
    std::string saved_;
    bool had_ = false;
};

TEST(HostLevel, UnsetPicksTheBestLevelOfTheProcessor) {
    const level_variable unset(nullptr);
    const std::vector<level> available = tavn_host::available_levels();
    ASSERT_FALSE(available.empty());
    EXPECT_EQ(tavn_host::pick_level(), available.back());
}

TEST(HostLevel, EveryLevelOfTheProcessorIsTakenByName) {
    for (level l : tavn_host::available_levels()) {
        const level_variable named(tavn_host::level_name(l));
        EXPECT_EQ(tavn_host::pick_level(), l) << tavn_host::level_name(l);
    }
}

TEST(HostLevelDeathTest, NameOfNoLevelIsRefused) {
    for (const char* name : {"SSE5", "sse41", "AVX", "AVX10 ", ""}) {
        EXPECT_EXIT(
            {
                setenv("TAVN_HOST_LEVEL", name, 1);
                tavn_host::pick_level();
            },
            ::testing::ExitedWithCode(1), "TAVN_HOST_LEVEL=.* refused: no level has that name")
            << "'" << name << "'";
    }
}

TEST(HostLevelDeathTest, LevelTheProcessorLacksIsRefused) {
    // a processor that runs only the lowest level
    const std::vector<level> lowest = {tavn_host::all_levels[0]};
    for (level l : tavn_host::all_levels) {
        if (l == lowest[0]) {
            EXPECT_EQ(tavn_host::pick_level(tavn_host::level_name(l), lowest), l);
            continue;
        }
        EXPECT_EXIT(tavn_host::pick_level(tavn_host::level_name(l), lowest), ::testing::ExitedWithCode(1),
                    "refused: this processor lacks that level")
            << tavn_host::level_name(l);
    }
    // and this processor's own, through the environment
    for (level l : tavn_host::all_levels) {
        if (tavn_host::processor_has(l)) continue;
        EXPECT_EXIT(
            {
                setenv("TAVN_HOST_LEVEL", tavn_host::level_name(l), 1);
                tavn_host::pick_level();
            },
            ::testing::ExitedWithCode(1), "refused: this processor lacks that level")
            << tavn_host::level_name(l);
    }
}

}  // namespace
