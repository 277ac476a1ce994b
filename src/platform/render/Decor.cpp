/*
 * Holds the one shared list of decor pieces, which callers edit in place; clearing it also
 * restores visibility.
 */
#include "platform/render/Decor.h"

#include "platform/core/StaticReset.h"

namespace gp {

namespace {
std::vector<DecorPiece> g_pieces;
GP_ON_SHUTDOWN({ Decor::Clear(); });
}  // namespace

bool Decor::visible = true;

std::vector<DecorPiece>& Decor::Pieces() {
    return g_pieces;
}

void Decor::Clear() {
    g_pieces.clear();
    visible = true;
}

}  // namespace gp
