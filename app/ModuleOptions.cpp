/*
 * Makes the checks that option values go through before they are stored. Each function returns a
 * closure holding its own limits or words, which answers an empty string to accept a text or a
 * message to refuse it. The numeric checks share one strict parser and hand back only the verdict,
 * not the number.
 */
#include "app/ModuleOptions.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>

namespace {

// The whole text as one number of type T, or none.
template <class T> std::optional<T> ParseWhole(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so "12x" leaves stop short of end. A
    // leading blank or plus sign and an overflowing number come back as errors.
    if (text.empty() || error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return value;
}

} // namespace

ModuleOption::Check ModuleOptions::WholeNumberIn(long least, long most) {
    return [least, most](const std::string& text) -> std::string {
        const std::optional<long> value = ParseWhole<long>(text);
        if (value && *value >= least && *value <= most) {
            return {};
        }
        return fmt::format("{} is not a whole number from {} to {}", text, least, most);
    };
}

ModuleOption::Check ModuleOptions::NumberIn(double least, double most) {
    return [least, most](const std::string& text) -> std::string {
        const std::optional<double> value = ParseWhole<double>(text);
        // from_chars also reads "inf" and "nan"; these are refused whatever the limits are.
        if (value && std::isfinite(*value) && *value >= least && *value <= most) {
            return {};
        }
        return fmt::format("{} is not a number from {} to {}", text, least, most);
    };
}

ModuleOption::Check ModuleOptions::OneOf(std::vector<std::string> words) {
    return [words = std::move(words)](const std::string& text) -> std::string {
        std::string list;
        for (const std::string& word : words) {
            if (text == word) {
                return {};
            }
            list += (list.empty() ? "" : ", ") + word;
        }
        return text + " is not one of " + list;
    };
}
