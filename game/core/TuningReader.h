#pragma once

#include <cfloat>
#include <climits>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Vantor::Tessark {

// A tuning asset that cannot be read: its text names the asset and the field (or the line and
// column of a syntax error).
class TuningError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One JSON object of a tuning asset (assets/tuning/*.json, compiled into the game), read into
// its settings struct strictly: every field must be there with its type, numbers finite and in
// their range, and a field the struct does not know is an error too (End). Tuning ships inside
// the game, so a bad asset fails its test at build time; it never falls back to a default.
class TuningReader {
public:
    // The whole document, which must be an object; throws TuningError.
    static TuningReader Parse(const std::string& asset, std::string_view text);

    float Float(std::string_view key, float min = -FLT_MAX, float max = FLT_MAX);
    // None when the field is absent.
    std::optional<float> OptionalFloat(std::string_view key, float min = -FLT_MAX, float max = FLT_MAX);
    int Int(std::string_view key, int min = INT_MIN, int max = INT_MAX);
    bool Bool(std::string_view key);
    std::string String(std::string_view key);
    std::vector<int> Ints(std::string_view key, int min = INT_MIN, int max = INT_MAX);
    TuningReader Object(std::string_view key);
    // An array of objects.
    std::vector<TuningReader> Objects(std::string_view key);
    // The keys of this object, in file order (for tables keyed by name).
    std::vector<std::string> Keys() const;

    // Throws when the object has a field that was not read.
    void End() const;
    // Throws a TuningError about `key` of this object.
    [[noreturn]] void Fail(std::string_view key, std::string_view what) const;

private:
    TuningReader(std::shared_ptr<const nlohmann::ordered_json> document, const nlohmann::ordered_json& node,
                 std::string asset, std::string path);
    const nlohmann::ordered_json& Field(std::string_view key);
    double Number(std::string_view key, const nlohmann::ordered_json& value, double min, double max) const;

    std::shared_ptr<const nlohmann::ordered_json> document_; // keeps node_ alive
    const nlohmann::ordered_json* node_;
    std::string asset_;
    std::string path_; // "roster[3]" style, empty at the top
    std::set<std::string, std::less<>> read_;
};

} // namespace Vantor::Tessark
