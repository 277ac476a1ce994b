#pragma once
// Draws layouts into an RGB image and saves it as PNG, so a person can look
// at what the text stack produced.
#include <string>
#include <vector>

#include "platform/text/TextLayout.h"

namespace gp::test {

// Where sample images go: a folder next to the test binary's build outputs.
std::string TextImageDir();

// Layouts stacked top to bottom with a margin; glyphs tinted by their colour,
// sprites as orange squares, links underlined in blue. Returns false on I/O failure.
bool WriteTextPng(const std::string& path, const std::vector<TextLayout>& layouts);

}  // namespace gp::test
