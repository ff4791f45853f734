/*
 * Parses the language tables compiled into the game and finds the text of a key in a language. The
 * first call of BuiltIn runs each embedded table through Parse, leaves out those that report an
 * error and sorts the rest; later calls return the same object. Lookups search that sorted list by
 * code, so its order decides both what Step moves through and where it wraps.
 */
#include "game/settings/LanguageTables.h"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/EngineLog.h"
#include "game/settings/EmbeddedLanguage.h"

LanguageTables::Table LanguageTables::Parse(std::string_view text, const std::string& code,
                                            const std::string& file, std::string& error) {
    Table table;
    table.code = code;
    error.clear();
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The library says where: "... at line L, column C: ..."
        error = fmt::format("{}: {}", file, e.what());
        return table;
    }
    // The order of these tests matters: `[]` on an array or a number throws, and for a missing key
    // it would insert a null into root.
    if (!root.is_object() || !root.contains("texts") || !root["texts"].is_object()) {
        error = file + ": expected an object with \"texts\", an object of texts by key";
        return table;
    }
    if (root.contains("name") && root["name"].is_string()) {
        table.name = root["name"].get<std::string>();
    } else {
        error = file + ": \"name\" (the language's own name) is missing or not a text";
        return table;
    }
    for (const auto& [key, value] : root["texts"].items()) {
        if (!value.is_string()) {
            // Texts read before this one stay in the returned table, so a caller must go by
            // `error`, not by what the table holds.
            error = fmt::format("{}: \"{}\" is not a text", file, key);
            return table;
        }
        table.texts.emplace(key, value.get<std::string>());
    }
    return table;
}

const LanguageTables& LanguageTables::BuiltIn() {
    static const LanguageTables tables = [] {
        LanguageTables built;
        for (int i = 0; i < kEmbeddedLanguageCount; ++i) {
            const EmbeddedLanguage& embedded = kEmbeddedLanguages[i];
            std::string error;
            Table table = Parse(embedded.text, embedded.code, embedded.file, error);
            if (!error.empty()) {
                engine::EngineLog::Error("Language table left out: {}", error);
                continue;
            }
            built.tables_.push_back(std::move(table));
        }
        std::stable_sort(built.tables_.begin(), built.tables_.end(), [](const Table& a, const Table& b) {
            const bool aDefault = a.code == kDefault, bDefault = b.code == kDefault;
            // Codes en, zh and de end up as zh, de, en.
            return aDefault != bDefault ? aDefault : a.code < b.code;
        });
        return built;
    }();
    return tables;
}

const LanguageTables::Table* LanguageTables::Find(std::string_view code) const {
    const auto it =
        std::find_if(tables_.begin(), tables_.end(), [code](const Table& t) { return t.code == code; });
    return it == tables_.end() ? nullptr : &*it;
}

std::string_view LanguageTables::Step(std::string_view code, int direction) const {
    if (tables_.empty()) {
        return kDefault;
    }
    const auto it =
        std::find_if(tables_.begin(), tables_.end(), [code](const Table& t) { return t.code == code; });
    const int count = static_cast<int>(tables_.size());
    // An unknown code counts as the first table, so a step of +1 from it gives the second, if
    // there is one.
    const int at = it == tables_.end() ? 0 : static_cast<int>(it - tables_.begin());
    // Adding count keeps a step back in range: with three tables, 0 - 1 gives -1 % 3 = -1, then
    // (-1 + 3) % 3 = 2, the last table.
    return tables_[static_cast<size_t>(((at + direction) % count + count) % count)].code;
}

std::string_view LanguageTables::Text(std::string_view code, std::string_view key) const {
    for (const Table* table : {Find(code), Find(kDefault)}) {
        if (table) {
            if (const auto it = table->texts.find(key); it != table->texts.end()) {
                return it->second;
            }
        }
    }
    // This view is of the caller's own string and lasts only as long as that does.
    return key;
}
