// SPDX-License-Identifier: MIT
#pragma once
// Where a macro name ends, in the 1-based form it was first described in: the reference the
// one macro scan (ScanMacros) is held to.

#include <cstddef>
#include <string_view>

// The position, 1-based, of the first macro terminator after `position` (the delimiter's own
// 1-based place), or 0 when there is none.
size_t MacroNameEnd(size_t position, std::string_view text);
