#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The small files the game keeps in its data directory (the save, the
// settings) are read and replaced through here, the same careful way.

struct FileContents {
  bool missing = false;
  std::vector<uint8_t> bytes;
  std::string problem;  // set when the file exists but could not be read
};

// Reads at most limit + 1 bytes: enough to tell an oversized file from ours
// without ever holding more than that.
FileContents ReadBounded(const std::filesystem::path& path, std::size_t limit);

// Writes bytes to temp, flushes it to the disk, renames it over target and
// syncs the directory, so a crash leaves either the old file or the new one.
// Returns an empty string on success, else the failed step and its reason;
// on failure target is untouched and temp is removed.
std::string ReplaceFile(const std::filesystem::path& target, const std::filesystem::path& temp,
                        std::span<const uint8_t> bytes);

// "step: reason" from errno; call right after the failed call.
std::string SystemProblem(std::string_view step);

}  // namespace game
