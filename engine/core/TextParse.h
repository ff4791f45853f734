#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace engine {

// Small text helpers for the files people write (action maps, settings, scripts).

// Without leading and trailing blanks (spaces and tabs).
std::string_view TrimBlanks(std::string_view text);
// The whole text (blanks around it allowed) as a finite number; none otherwise.
std::optional<float> ParseFloat(std::string_view text);
// Line and column, both from 1, of a byte offset in `text`: for error messages.
std::pair<size_t, size_t> LineColumn(std::string_view text, size_t offset);

} // namespace engine
