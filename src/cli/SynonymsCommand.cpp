#include "cli/Commands.h"

int RunSynonyms(const Args&) { return Usage("this command is not available yet"); }
