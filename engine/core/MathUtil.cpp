#include "engine/core/MathUtil.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cmath>

namespace engine::math {

namespace {
glm::quat Yaw(float y) { return glm::angleAxis(glm::radians(y), kUp); }

glm::quat YawPitchRoll(const glm::quat& qy, float x, float z) {
  glm::quat qx = glm::angleAxis(glm::radians(x), kRight);
  glm::quat qz = glm::angleAxis(glm::radians(z), kForward);
  return qy * qx * qz;
}

const std::array<glm::quat, 360>& WholeDegreeYaws() {
  static const std::array<glm::quat, 360> kYaws = [] {
    std::array<glm::quat, 360> yaws{};
    for (size_t i = 0; i < yaws.size(); ++i) yaws[i] = Yaw(static_cast<float>(i));
    return yaws;
  }();
  return kYaws;
}

// Yaw, then pitch, then roll, each about one axis: of the sixteen products
// of each quaternion product only those with no zero factor are left.
glm::quat TurnThenTilts(const glm::quat& qy, float cx, float sx, float cz, float sz) {
  const glm::quat m(qy.w * cx, qy.w * sx, qy.y * cx, -(qy.y * sx));  // yaw * pitch
  return glm::quat(m.w * cz - m.z * sz, m.x * cz + m.y * sz, m.y * cz - m.x * sz, m.w * sz + m.z * cz);
}

// The sine and cosine of an angle in [-pi/4, pi/4] from their series, up to
// the first term too small to change a float.
void SinCosQuarter(float a, float& s, float& c) {
  const float a2 = a * a;
  s = a + a * a2 * (-1.0f / 6 + a2 * (1.0f / 120 + a2 * (-1.0f / 5040 + a2 * (1.0f / 362880))));
  c = 1.0f + a2 * (-0.5f + a2 * (1.0f / 24 + a2 * (-1.0f / 720 + a2 * (1.0f / 40320 + a2 * (-1.0f / 3628800)))));
}
}  // namespace

glm::quat EulerDegrees(float x, float y, float z) { return YawPitchRoll(Yaw(y), x, z); }

glm::quat EulerDegrees(float x, int y, float z) {
  if (y < 0 || y >= 360) return EulerDegrees(x, static_cast<float>(y), z);
  const glm::quat& qy = WholeDegreeYaws()[static_cast<size_t>(y)];
  const float hx = glm::radians(x) * 0.5f, hz = glm::radians(z) * 0.5f;
  const float cx = std::cos(hx), sx = std::sin(hx), cz = std::cos(hz), sz = std::sin(hz);
  // Each turn has one axis, so most of the sixteen products of each of the
  // two quaternion products are a factor times zero. Dropping them leaves
  // every sum as it was as long as no kept product is zero itself (a zero
  // there would make the sign of a zero result depend on the dropped ones):
  // with every factor well away from zero, the short form is the general
  // one to the bit. A layout tilts by a few degrees and seldom hits zero.
  constexpr float kSafe = 1e-10f;  // any product of three such stays a normal float
  const bool safe = std::abs(cx) >= kSafe && std::abs(sx) >= kSafe && std::abs(cz) >= kSafe && std::abs(sz) >= kSafe &&
                    std::abs(qy.w) >= kSafe && std::abs(qy.y) >= kSafe;
  if (!safe) return YawPitchRoll(qy, x, z);
  return TurnThenTilts(qy, cx, sx, cz, sz);
}

void EulerDegreesRow(std::span<const float> x, std::span<const int> y, std::span<const float> z, glm::quat* out) {
  assert(x.size() == y.size() && x.size() == z.size() && "EulerDegreesRow takes as many of each angle");
  constexpr size_t kRun = 64;
  float sx[kRun], cx[kRun], sz[kRun], cz[kRun];
  const auto& yaws = WholeDegreeYaws();
  for (size_t first = 0; first < x.size(); first += kRun) {
    const size_t n = std::min(kRun, x.size() - first);
    // The series for every angle first, with no branch, so that the
    // compiler takes several at once.
    for (size_t i = 0; i < n; ++i) {
      SinCosQuarter(glm::radians(x[first + i]) * 0.5f, sx[i], cx[i]);
      SinCosQuarter(glm::radians(z[first + i]) * 0.5f, sz[i], cz[i]);
    }
    for (size_t i = 0; i < n; ++i) {
      const size_t k = first + i;
      constexpr float kRightAngle = 90.0f;
      if (y[k] < 0 || y[k] >= 360 || !(std::abs(x[k]) <= kRightAngle) || !(std::abs(z[k]) <= kRightAngle)) {
        out[k] = EulerDegrees(x[k], y[k], z[k]);
        continue;
      }
      out[k] = TurnThenTilts(yaws[static_cast<size_t>(y[k])], cx[i], sx[i], cz[i], sz[i]);
    }
  }
}

glm::quat EulerDegrees(const glm::vec3& d) { return EulerDegrees(d.x, d.y, d.z); }

glm::vec3 ToEulerDegrees(const glm::quat& q) {
  // Rotation matrix of yaw * pitch * roll; m[col][row] in glm.
  glm::mat3 m = glm::mat3_cast(q);
  // Column 2 is the rotated +Z axis, (sin yaw * cos pitch, -sin pitch, cos yaw * cos pitch), so
  // its y gives the pitch and its x and z give the yaw.
  float sinPitch = -m[2][1];
  float pitch, yaw, roll;
  // Near 90 degrees of pitch, yaw and roll turn about the same axis and cannot be told apart. Roll
  // becomes 0 and yaw takes both: (90, 30, 10) comes back as (90, 20, 0).
  if (std::abs(sinPitch) > 0.9999f) {
    pitch = std::copysign(glm::half_pi<float>(), sinPitch);
    yaw = std::atan2(-m[0][2], m[0][0]);
    roll = 0;
  } else {
    pitch = std::asin(sinPitch);
    yaw = std::atan2(m[2][0], m[2][2]);
    roll = std::atan2(m[0][1], m[1][1]);
  }
  auto wrap = [](float rad) {
    float deg = glm::degrees(rad);
    deg = std::fmod(deg, 360.0f);
    return deg < 0 ? deg + 360.0f : deg;
  };
  return {wrap(pitch), wrap(yaw), wrap(roll)};
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
  float len = glm::length(forward);
  if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
  glm::vec3 z = forward / len;
  glm::vec3 x = glm::cross(up, z);
  float xl = glm::length(x);
  if (xl < 1e-6f) {
    // Forward parallel to up (or up zero): shortest arc from +Z.
    glm::vec3 axis = glm::cross(kForward, z);
    float d = glm::dot(kForward, z);
    if (glm::length(axis) < 1e-6f) return d > 0 ? glm::quat(1, 0, 0, 0) : glm::angleAxis(glm::pi<float>(), kUp);
    return glm::angleAxis(std::acos(glm::clamp(d, -1.0f, 1.0f)), glm::normalize(axis));
  }
  x /= xl;
  glm::vec3 y = glm::cross(z, x);
  return glm::quat_cast(glm::mat3(x, y, z));
}

glm::quat NLerpClamped(const glm::quat& a, const glm::quat& b, float t) {
  t = glm::clamp(t, 0.0f, 1.0f);
  // b and -b are the same rotation; the sign that agrees with a gives the shorter way round.
  glm::quat target = glm::dot(a, b) < 0 ? -b : b;
  glm::quat r(a.w + (target.w - a.w) * t, a.x + (target.x - a.x) * t, a.y + (target.y - a.y) * t,
              a.z + (target.z - a.z) * t);
  return glm::normalize(r);
}

// Follows the current floating-point rounding mode, which is half-to-even by default.
double RoundHalfEven(double v) { return std::nearbyint(v); }

std::string FormatFloat(float v) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7);
  return ec == std::errc() ? std::string(buf, end) : std::string("NaN");
}

}  // namespace engine::math
