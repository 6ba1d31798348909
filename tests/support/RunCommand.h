#pragma once

#include <string>

namespace testing_support {

struct CommandResult {
  int status = -1;  // the exit status, or -1 when the command could not start or was killed
  std::string output;
};

// Runs a shell command line and collects what it writes to stdout (append
// "2>&1" to collect stderr too).
CommandResult RunCommand(const std::string& commandLine);

}  // namespace testing_support
