// SPDX-License-Identifier: MIT
#include "baseline/LiteralMacros.h"

#include "core/macros/MacroSyntax.h"

size_t MacroNameEnd(size_t position, std::string_view text) {
  for (size_t i = position; i < text.size(); ++i)  // 1-based position+1 is index `position`
    if (IsMacroTerminator(text[i])) return i + 1;
  return 0;
}
