#pragma once

namespace Vantor::Tessark {

// Marker of everything the service registry holds.
class IGameService {
public:
    virtual ~IGameService() = default;
};

} // namespace Vantor::Tessark
