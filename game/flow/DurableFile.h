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
// without ever holding more than that. Never blocks: a FIFO or device at the
// path is refused as "not a regular file".
FileContents ReadBounded(const std::filesystem::path& path, std::size_t limit);

// Writes bytes to a new temporary file beside target, named tempPrefix plus a
// unique suffix and created exclusively (nothing already there, a link least
// of all, is ever opened), flushes it to the disk, renames it over target and
// syncs the directory, so a crash leaves either the old file or the new one.
// Returns an empty string on success, else the failed step and its reason; on
// failure target is untouched and the temporary file is removed.
std::string ReplaceFile(const std::filesystem::path& target, std::string_view tempPrefix,
                        std::span<const uint8_t> bytes);

// Removes what interrupted replacements left in dir: entries whose names start
// with tempPrefix (temporary files, links planted at their names, empty
// directories). A link is removed, never followed.
void RemoveStaleTemporaries(const std::filesystem::path& dir, std::string_view tempPrefix);

// "step: reason" from errno; call right after the failed call.
std::string SystemProblem(std::string_view step);

}  // namespace game
