#pragma once
// The pool's reset interface, under the name the game's components use.

#include "platform/pool/ISpawnable.h"

namespace vornak {
using ISpawnable = engine::ISpawnable;
}  // namespace vornak
