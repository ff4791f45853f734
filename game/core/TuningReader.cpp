/*
 * Parses a tuning asset into a JSON document and hands out its values field by field, turning the
 * first problem found into a TuningError that names the asset and, past the root checks, the
 * field. Parse checks the syntax, the root type and repeated keys, then returns a reader for the
 * root object. The typed getters go through Field, which records the key as read; Object and
 * Objects return child readers that share the document but keep their own record. End must
 * therefore be called on each reader after its reads, children included, because it checks one
 * object and does not descend.
 */
#include "game/core/TuningReader.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/PlayerFile.h"

namespace Vantor::Tessark {

namespace {

// Finds a key written twice in one object, which the JSON library would take silently (the last
// one wins); the syntax itself is left to the parser.
class DuplicateKeys : public nlohmann::json_sax<nlohmann::ordered_json> {
public:
    std::string duplicate; // "path.key" of the first one found

    // The insert runs before the test on duplicate, so the first repeat stays the reported one. In
    // {"a":{"b":1,"b":2}} the second b finds path_ "a" and gives "a.b".
    bool key(string_t& name) override {
        if (!objects_.empty() && !objects_.back().insert(name).second && duplicate.empty()) {
            duplicate = path_.empty() ? name : path_ + "." + name;
        }
        last_ = name;
        return true;
    }
    bool start_object(std::size_t) override {
        Enter();
        objects_.emplace_back();
        return true;
    }
    bool end_object() override {
        objects_.pop_back();
        Leave();
        return true;
    }
    bool start_array(std::size_t) override {
        Enter();
        objects_.emplace_back(); // arrays have no keys; kept level with the path
        return true;
    }
    bool end_array() override {
        objects_.pop_back();
        Leave();
        return true;
    }
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    // Saves the path for Leave, then extends it by the key whose value is opening. Directly inside
    // an array last_ is empty, so an element adds nothing: a repeated "name" in a roster entry
    // reads "roster.name", without an index.
    void Enter() {
        paths_.push_back(path_);
        if (!objects_.empty() && !last_.empty()) {
            path_ = path_.empty() ? last_ : path_ + "." + last_;
        }
        last_.clear();
    }
    void Leave() {
        path_ = paths_.back();
        paths_.pop_back();
        // Cleared so that the next array element does not take the last key of the previous one
        // into its path.
        last_.clear();
    }

    std::vector<std::set<std::string>> objects_;
    std::vector<std::string> paths_;
    std::string path_;
    std::string last_;
};

} // namespace

TuningReader TuningReader::Parse(const std::string& asset, std::string_view text) {
    std::string error;
    std::optional<nlohmann::ordered_json> parsed = engine::ParsePlayerOrderedJson(text, asset, error);
    if (!parsed) {
        throw TuningError(error);
    }
    if (!parsed->is_object()) {
        throw TuningError(asset + ": expected an object");
    }
    // The parsed tree no longer shows repeated keys, so the text itself is walked a second time.
    DuplicateKeys duplicates;
    nlohmann::ordered_json::sax_parse(text.begin(), text.end(), &duplicates);
    if (!duplicates.duplicate.empty()) {
        throw TuningError(fmt::format("{}: {}: written twice", asset, duplicates.duplicate));
    }
    auto document = std::make_shared<const nlohmann::ordered_json>(std::move(*parsed));
    // Bound before document is moved into the call. The move hands over the pointer and leaves the
    // JSON object where it is, so root stays valid.
    const nlohmann::ordered_json& root = *document;
    return TuningReader(std::move(document), root, asset, "");
}

TuningReader::TuningReader(std::shared_ptr<const nlohmann::ordered_json> document,
                           const nlohmann::ordered_json& node, std::string asset, std::string path)
    : document_(std::move(document)), node_(&node), asset_(std::move(asset)), path_(std::move(path)) {}

void TuningReader::Fail(std::string_view key, std::string_view what) const {
    const std::string field = path_.empty() ? std::string(key) : fmt::format("{}.{}", path_, key);
    throw TuningError(fmt::format("{}: {}: {}", asset_, field, what));
}

const nlohmann::ordered_json& TuningReader::Field(std::string_view key) {
    const auto found = node_->find(key);
    if (found == node_->end()) {
        Fail(key, "missing");
    }
    // Recorded for End. The returned reference points into the shared document and lives as long
    // as that does.
    read_.emplace(key);
    return *found;
}

double TuningReader::Number(std::string_view key, const nlohmann::ordered_json& value, double min,
                            double max) const {
    if (!value.is_number()) {
        Fail(key, "expected a number");
    }
    const double number = value.get<double>();
    // Both bounds are inclusive. The finite test is needed on its own, since NaN compares false
    // with min and max alike.
    if (!std::isfinite(number) || number < min || number > max) {
        Fail(key, fmt::format("{} is outside {} .. {}", number, min, max));
    }
    return number;
}

float TuningReader::Float(std::string_view key, float min, float max) {
    // The default bounds are the float limits, so a value such as 1e39 is refused before the
    // narrowing cast. Whole numbers are accepted as well.
    return static_cast<float>(Number(key, Field(key), min, max));
}

std::optional<float> TuningReader::OptionalFloat(std::string_view key, float min, float max) {
    // Only absence gives none; a field that is present, even as null, must pass the checks of
    // Float.
    if (!node_->contains(key)) {
        return std::nullopt;
    }
    return Float(key, min, max);
}

int TuningReader::Int(std::string_view key, int min, int max) {
    const nlohmann::ordered_json& value = Field(key);
    if (!value.is_number_integer()) {
        Fail(key, "expected a whole number");
    }
    // 3.0 has already failed above, being stored as a floating-point number. A double holds each
    // int exactly, so the range check is exact there and 3000000000 is refused before the cast.
    return static_cast<int>(Number(key, value, min, max));
}

bool TuningReader::Bool(std::string_view key) {
    const nlohmann::ordered_json& value = Field(key);
    if (!value.is_boolean()) {
        Fail(key, "expected true or false");
    }
    return value.get<bool>();
}

std::string TuningReader::String(std::string_view key) {
    const nlohmann::ordered_json& value = Field(key);
    if (!value.is_string()) {
        Fail(key, "expected text");
    }
    return value.get<std::string>();
}

std::vector<int> TuningReader::Ints(std::string_view key, int min, int max) {
    const nlohmann::ordered_json& value = Field(key);
    // An empty list is an error here, whereas Objects accepts one and returns no readers.
    if (!value.is_array() || value.empty()) {
        Fail(key, "expected a list of whole numbers");
    }
    std::vector<int> numbers;
    for (size_t i = 0; i < value.size(); ++i) {
        // The index goes into the name passed to Fail, so a bad third entry is reported as
        // "key[2]" after the path.
        const std::string item = fmt::format("{}[{}]", key, i);
        if (!value[i].is_number_integer()) {
            Fail(item, "expected a whole number");
        }
        numbers.push_back(static_cast<int>(Number(item, value[i], min, max)));
    }
    return numbers;
}

TuningReader TuningReader::Object(std::string_view key) {
    const nlohmann::ordered_json& value = Field(key);
    if (!value.is_object()) {
        Fail(key, "expected an object");
    }
    return TuningReader(document_, value, asset_,
                        path_.empty() ? std::string(key) : fmt::format("{}.{}", path_, key));
}

std::vector<TuningReader> TuningReader::Objects(std::string_view key) {
    const nlohmann::ordered_json& value = Field(key);
    if (!value.is_array()) {
        Fail(key, "expected a list of objects");
    }
    std::vector<TuningReader> objects;
    for (size_t i = 0; i < value.size(); ++i) {
        const std::string item = fmt::format("{}[{}]", key, i);
        if (!value[i].is_object()) {
            Fail(item, "expected an object");
        }
        objects.push_back(TuningReader(document_, value[i], asset_,
                                       path_.empty() ? item : fmt::format("{}.{}", path_, item)));
    }
    return objects;
}

std::vector<std::string> TuningReader::Keys() const {
    std::vector<std::string> keys;
    for (const auto& [key, value] : node_->items()) {
        keys.push_back(key);
    }
    return keys;
}

// Stops at the first unread key in file order. Keys does not mark anything as read, so a table
// walked by name still has to read each entry.
void TuningReader::End() const {
    for (const auto& [key, value] : node_->items()) {
        if (!read_.contains(key)) {
            Fail(key, "unknown field");
        }
    }
}

} // namespace Vantor::Tessark
