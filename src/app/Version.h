#pragma once
namespace gp {
// "gulpora X.Y.Z", as printed by --version.
const char* VersionString();
}
