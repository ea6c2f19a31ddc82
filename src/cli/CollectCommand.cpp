#include "cli/Commands.h"

int RunCollect(const Args&) { return Usage("this command is not available yet"); }
