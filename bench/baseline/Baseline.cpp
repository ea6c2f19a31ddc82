#include "baseline/Baseline.h"
