#pragma once

#include <string_view>

namespace engine::services {

// The status part of a progression event id.
enum class ProgressionStatus { Start, Complete, Fail };

constexpr std::string_view ProgressionStatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start: return "Start";
    case ProgressionStatus::Complete: return "Complete";
    case ProgressionStatus::Fail: return "Fail";
  }
  return "Start";
}

}  // namespace engine::services
