// The one World with static storage.
#include "world/world.h"

#include <type_traits>

static_assert(std::is_trivially_copyable_v<World>, "the World is plain data");

World world;

void resetWorld() {
    // A pristine copy with static storage: a World is megabytes, too large for the stack.
    static const World pristine{};
    world = pristine;
}
