#pragma once

#include "engine/core/Component.h"

namespace Vantor::Tessark::Legacy {

// An explosive barrel. A projectile that strikes it raises `explode`; the blast answers that flag.
class ExplosiveBarrelScript : public engine::Component {
public:
    bool explode = false;
};

} // namespace Vantor::Tessark::Legacy
