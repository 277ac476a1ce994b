/*
 * Joins the program name and GULPORA_VERSION, a string literal, at compile time.
 */
#include "app/Version.h"
namespace gp {
const char* VersionString() { return "gulpora " GULPORA_VERSION; }
}
