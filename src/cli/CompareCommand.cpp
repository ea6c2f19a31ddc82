#include "cli/Commands.h"

int RunCompare(const Args&) { return Usage("this command is not available yet"); }
