// SPDX-License-Identifier: MIT
#pragma once
// Literal forms of the algorithms the program runs in a faster way. Each file of this
// folder declares its functions in a header of its own.
