#include "engine/core/PlayerFile.h"

#include <exception>

#include <fmt/format.h>

#include "engine/core/PlayerFileHandle.h"
#include "engine/core/TextParse.h"

namespace engine {
namespace {

// Finds where a text stops being JSON: the library reports the byte offset to a SAX parse but
// not in every exception it throws (a number overflow has none).
struct ErrorLocator : nlohmann::json_sax<nlohmann::json> {
    size_t position = 0;  // bytes read when the parse stopped
    size_t tokenSize = 0; // of the token it stopped at
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t at, const std::string& token, const nlohmann::detail::exception&) override {
        position = at;
        tokenSize = token.size();
        return false;
    }
};

// The library's message without its "[json.exception.parse_error.101] parse error at ...:" head.
std::string Reason(const std::exception& error) {
    std::string what = error.what();
    if (const size_t colon = what.rfind(": "); colon != std::string::npos) {
        what = what.substr(colon + 2);
    } else if (const size_t bracket = what.find("] ");
               what.starts_with("[json.") && bracket != std::string::npos) {
        what = what.substr(bracket + 2);
    }
    return what;
}

template <class Json>
std::optional<Json> Parse(std::string_view text, const std::string& source, std::string& error) {
    // The library takes a NUL byte for the end of the text and would ignore all after it; JSON
    // has no place for one (inside a string it is written \u0000).
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
        const auto [line, column] = LineColumn(text, nul);
        error = fmt::format("{}:{}:{}: not valid JSON: a NUL byte", source, line, column);
        return std::nullopt;
    }
    try {
        return Json::parse(text);
    } catch (const nlohmann::json::exception& thrown) {
        // A syntax error points at the byte where the text stopped being JSON; anything else
        // (a number too large) at the start of the token it is about.
        size_t offset = 0;
        if (const auto* syntax = dynamic_cast<const nlohmann::json::parse_error*>(&thrown)) {
            offset = syntax->byte > 0 ? syntax->byte - 1 : 0;
        } else {
            ErrorLocator locator;
            try {
                nlohmann::json::sax_parse(text, &locator);
            } catch (const std::exception&) {
                // The position stays unknown; the reason is still told.
            }
            offset = locator.position > locator.tokenSize ? locator.position - locator.tokenSize : 0;
        }
        const auto [line, column] = LineColumn(text, offset);
        error = fmt::format("{}:{}:{}: not valid JSON: {}", source, line, column, Reason(thrown));
    } catch (const std::exception& thrown) {
        error = fmt::format("{}: cannot be read as JSON: {}", source, thrown.what());
    }
    return std::nullopt;
}

} // namespace

PlayerFileRead ReadPlayerFile(const std::filesystem::path& file, size_t maxBytes) {
    return PlayerFileHandle(file).ReadAll(maxBytes);
}

std::optional<nlohmann::json> ParsePlayerJson(std::string_view text, const std::string& source,
                                              std::string& error) {
    return Parse<nlohmann::json>(text, source, error);
}

std::optional<nlohmann::ordered_json> ParsePlayerOrderedJson(std::string_view text, const std::string& source,
                                                             std::string& error) {
    return Parse<nlohmann::ordered_json>(text, source, error);
}

} // namespace engine
