/*
 * Builds the number check that options use and runs the command-line parse, turning its outcome
 * into either permission to go on or an exit status.
 */
#include "app/Arguments.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdio>

namespace app {

CLI::Validator WholeNumber(uint64_t min, uint64_t max) {
  const std::string range = "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
  // The bounds and the message text are captured by value because the validator outlives this
  // call.
  auto check = [min, max, range](std::string& text) -> std::string {
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes no sign or spaces; a value past 64 bits is out of range.
    auto [stop, error] = std::from_chars(text.data(), end, value);
    // Digits must reach the end: "12x" stops early and fails, as does "7" when max is 5.
    if (text.empty() || error != std::errc() || stop != end || value < min || value > max)
      return "'" + text + "' is not " + range;
    return {};
  };
  return CLI::Validator(check, "INT in " + std::to_string(min) + ".." + std::to_string(max));
}

std::optional<int> ParseArguments(CLI::App& cli, int argc, char** argv) {
  try {
    cli.parse(argc, argv);
  } catch (const CLI::Success& e) {  // --help
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "leafgame: %s (see --help)\n", e.what());
    return 2;
  }
  return std::nullopt;
}

}  // namespace app
