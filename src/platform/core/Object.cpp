#include "platform/core/Object.h"

#include "platform/core/StaticReset.h"

namespace gp {
namespace {
uint64_t g_nextId = 0;
}

Object::Object() : _id(++g_nextId), _life(std::make_shared<char>(0)) {}
Object::~Object() = default;

}  // namespace gp
