#pragma once

#include <string>
#include <string_view>

namespace engine {

// Text between the game (UTF-8) and a Java host (UTF-16). Java's own "modified UTF-8" differs
// from UTF-8 for NUL and for characters outside the basic plane (emoji), so the host transport
// converts through UTF-16 itself. Malformed input (a stray byte, an overlong or surrogate
// encoding, a lone surrogate) becomes U+FFFD, so whatever arrives is valid on the other side.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

} // namespace engine
