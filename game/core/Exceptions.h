#pragma once

#include <stdexcept>
#include <string>

namespace Vantor::Tessark {

// The failures the framework raises; hooks that let them escape are aborted and logged by the
// engine, and the frame goes on.
class InvalidOperationException : public std::logic_error {
public:
    InvalidOperationException()
        : std::logic_error("Operation is not valid due to the current state of the object.") {}
};

class InvalidCastException : public std::logic_error {
public:
    explicit InvalidCastException(const std::string& message) : std::logic_error(message) {}
};

class ArgumentOutOfRangeException : public std::out_of_range {
public:
    ArgumentOutOfRangeException(std::string paramName, std::string actualValue)
        : std::out_of_range("Specified argument was out of the range of valid values. (Parameter '" +
                            paramName + "')\nActual value was " + actualValue + "."),
          paramName_(std::move(paramName)), actualValue_(std::move(actualValue)) {}
    const std::string& ParamName() const { return paramName_; }
    const std::string& ActualValue() const { return actualValue_; }

private:
    std::string paramName_;
    std::string actualValue_;
};

} // namespace Vantor::Tessark
