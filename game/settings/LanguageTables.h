#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

// The interface texts of every language the game ships, one table a language
// (assets/lang/<code>.json, compiled in):
//   {"name": "English", "texts": {"pause.title": "PAUSED", ...}}
// "name" is the language's own name, as the settings screen offers it. A text may hold "{}"
// where a value goes (a key's name, a count). A language is added by adding its file; the default
// language's table is the list of keys every other table must have.
class LanguageTables {
public:
    static constexpr std::string_view kDefault = "zh";

    struct Table {
        std::string code;
        std::string name;
        std::map<std::string, std::string, std::less<>> texts;
    };

    // The tables compiled in, read once; a table that cannot be read is logged and left out.
    static const LanguageTables& BuiltIn();
    // Reads one table; an empty `error` ("FILE:LINE:COLUMN: what" or "FILE: what") when usable.
    static Table Parse(std::string_view text, const std::string& code, const std::string& file,
                       std::string& error);

    // The default first, then the others by code.
    const std::vector<Table>& Tables() const { return tables_; }
    const Table* Find(std::string_view code) const;
    bool Has(std::string_view code) const { return Find(code) != nullptr; }
    // The language after `code` (direction +1) or before it (-1), round the list.
    std::string_view Step(std::string_view code, int direction) const;
    // The text of `key` in `code`; else the default language's; else the key itself, so a
    // missing entry is visible rather than blank.
    std::string_view Text(std::string_view code, std::string_view key) const;

private:
    std::vector<Table> tables_;
};
