#pragma once

#include "engine/core/Component.h"

namespace Vantor::Tessark::Legacy {

// A practice target. A projectile that strikes it raises `isHit`; the target's fall and
// standing up again answer that flag.
class TargetScript : public engine::Component {
public:
    bool isHit = false;
};

} // namespace Vantor::Tessark::Legacy
