// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "baseline/LiteralMacros.h"

namespace {

// Positions count from 1: in "$ab c" the space ending the name is at 4. A result of 0 means that
// no end was found.
TEST(MacroSyntax, MacroNameEndIsOneBased) {
  EXPECT_EQ(MacroNameEnd(1, "$ab c"), 4u);
  EXPECT_EQ(MacroNameEnd(1, "$abc"), 0u);
  EXPECT_EQ(MacroNameEnd(1, "$"), 0u);
  EXPECT_EQ(MacroNameEnd(1, "$$"), 2u);
}

}  // namespace
