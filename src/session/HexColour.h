#pragma once
// Colours as the content files write them: "#rrggbb" or "#rrggbbaa".
#include <string>

#include <glm/glm.hpp>

namespace gp {

// False (and `out` untouched) for anything else.
bool ParseHexColour(const std::string& s, glm::vec4& out);

}  // namespace gp
