#include "game/core/ServiceLocator.h"

namespace Vantor::Tessark {

std::unique_ptr<ServiceLocator> ServiceLocator::current_;

void ServiceLocator::Initialize() {
    current_ = std::make_unique<ServiceLocator>();
}

} // namespace Vantor::Tessark
