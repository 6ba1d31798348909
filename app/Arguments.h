#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace CLI {
class App;
class Validator;
}  // namespace CLI

namespace app {

// Accepts only plain decimal digits whose value lies in [min, max]: no sign,
// exponent, fraction or spaces, and nothing past 64 bits. The message names
// the range; the command line adds the option's name.
CLI::Validator WholeNumber(uint64_t min, uint64_t max);

// Parses argv into cli. None to go on; else the exit status: 0 after --help,
// 2 after a message naming the argument that is wrong.
std::optional<int> ParseArguments(CLI::App& cli, int argc, char** argv);

}  // namespace app
