#pragma once
// The subcommands of scriptorix-cli. Each takes the arguments after its own name and
// returns the process exit code: 0 done, 2 a bad argument or a failure (message on stderr).

#include <string>
#include <vector>

using Args = std::vector<std::string>;

int RunCompare(const Args& args);
int RunMultiply(const Args& args);
int RunCollect(const Args& args);
int RunDict(const Args& args);
int RunSynonyms(const Args& args);

// Common helpers for the commands.
// The folder of this program, ending with '/' ("./" when it cannot be told): where files the
// program finds by itself lie, as for the window.
std::string ProgramDir();
int Usage(const std::string& message);  // prints "scriptorix-cli: message" and the hint; returns 2
