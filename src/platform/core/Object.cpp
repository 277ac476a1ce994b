/*
 * Numbers objects from 1 in construction order, with an unlocked counter.
 */
#include "platform/core/Object.h"

#include "platform/core/StaticReset.h"

namespace gp {
namespace {
uint64_t g_nextId = 0;
}

Object::Object() : _id(++g_nextId) {}
Object::~Object() = default;

}  // namespace gp
