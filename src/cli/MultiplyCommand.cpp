#include "cli/Commands.h"

int RunMultiply(const Args&) { return Usage("this command is not available yet"); }
