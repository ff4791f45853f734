#pragma once

#include "engine/core/Component.h"

namespace Vantor::Tessark::Legacy {

// A gas tank. A projectile that strikes it raises `isHit`; venting and flying off answer that flag.
class GasTankScript : public engine::Component {
public:
    bool isHit = false;
};

} // namespace Vantor::Tessark::Legacy
