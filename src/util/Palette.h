#pragma once
// The colours the game's screens share: saturated fills, dark translucent
// backs, white text.
#include <glm/glm.hpp>

namespace gp::palette {

inline constexpr glm::vec4 kInk{1, 1, 1, 1};
inline constexpr glm::vec4 kBack{0.08f, 0.1f, 0.2f, 0.55f};
inline constexpr glm::vec4 kPill{0.08f, 0.1f, 0.2f, 0.8f};
inline constexpr glm::vec4 kCard{0.16f, 0.2f, 0.42f, 0.97f};
inline constexpr glm::vec4 kGreen{0.22f, 0.8f, 0.35f, 1};
inline constexpr glm::vec4 kGold{1, 0.8f, 0.18f, 1};
inline constexpr glm::vec4 kRibbon{0.98f, 0.5f, 0.16f, 1};

}  // namespace gp::palette
