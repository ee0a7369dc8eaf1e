#include "filter/verdict_log.h"

#include <gtest/gtest.h>

namespace filter {
namespace {

TEST(VerdictLogTest, Placeholder) { EXPECT_EQ(ParseLogLine("", false).path, ""); }

}  // namespace
}  // namespace filter
