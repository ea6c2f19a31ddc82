// SPDX-License-Identifier: MIT
#include "baseline/Baseline.h"
