// SPDX-License-Identifier: MIT
#pragma once
// "Собрать Метки": every macro of the template that has no tag yet becomes a new tag.

#include <cstddef>
#include <string_view>

#include "core/macros/TagStore.h"

// Trims every character with a code of 32 or less from both ends of the text, scans it for
// macros and appends, for each name not yet in the store, the tag "name|||0|||Name" (the
// variant keeps the spelling of the first occurrence). Empty names, and names holding a NUL
// byte that a tag file cannot keep, are passed over; existing tags are never changed.
// Returns the number of tags added.
size_t CollectMacros(std::string_view text, char delimiter, TagStore& store);
