#pragma once
// The runner's command line: flags into RunnerOptions, and the texts of --help and --version.
#include <cstdio>
#include <string>

#include "desktop/RunnerOptions.h"

namespace desktop {

enum class Request { Run, Help, Version };

// Fills `options`; false, with a message on stderr, for a flag it does not know, a flag
// missing its value, or flags that do not go together.
bool parseCommandLine(int argc, char** argv, RunnerOptions& options, Request& request);

// The short form, after a usage error.
void printUsage(FILE* to);
// Every flag, the window's keys, the default data folder and where the logs go: the text of
// desktop/help.txt, which the manual page is made from too.
void printHelp(FILE* to);
// "thisgame 1.2.3", with " (commit abcdef123456)" when the build knew its commit.
std::string versionText();

}  // namespace desktop
