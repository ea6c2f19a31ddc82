#include "cli/Commands.h"

int RunDict(const Args&) { return Usage("this command is not available yet"); }
