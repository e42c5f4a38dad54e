// Runs a built program for tests of command-line tools, with its output sent to files.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// Runs `program` with the arguments, standard output into `outputPath` and standard error
// into `errorsPath` (either "/dev/null"); the exit status, or -1 when it did not exit.
int runProgram(std::string program, std::vector<std::string> args, std::string const& outputPath,
               std::string const& errorsPath);

}  // namespace testsupport
