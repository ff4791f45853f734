// The language tables: every language has every text the default one has (and no stray ones),
// every text id the game's code names is in the tables, and a table a translator broke is
// refused with its file and position while a slip inside a text costs only the value.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/settings/LanguageTables.h"
#include "game/settings/UiStrings.h"
#include "tests/support/TestPaths.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string, not an error: a source scan then finds nothing in it, while the JSON parser throws on
// it.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An ASSERT can't be used in a function that returns a value, so a failed lookup is recorded with
// EXPECT and an empty static table is returned. The caller can go on without a null check, and the
// test still fails.
const LanguageTables::Table& DefaultTable() {
    const LanguageTables::Table* table = LanguageTables::BuiltIn().Find(LanguageTables::kDefault);
    EXPECT_NE(table, nullptr) << "the default language's table is missing";
    static const LanguageTables::Table none;
    return table ? *table : none;
}

TEST(LanguageTables, EveryFileUnderAssetsIsCompiledInAndHasTheDefaultsKeys) {
    const fs::path folder = paperchase::test::SourceDir() / "assets" / "lang";
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".json") {
            // The file's stem is the language code, so "en.json" must be built in as the table
            // with code "en".
            files.insert(entry.path().stem().string());
        }
    }
    std::set<std::string> built;
    for (const LanguageTables::Table& table : LanguageTables::BuiltIn().Tables()) {
        built.insert(table.code);
    }
    // Comparing sets catches both directions: a file that gave no table, and a table that has no
    // file.
    EXPECT_EQ(built, files) << "a table under assets/lang was left out (see the log) or not compiled in";
    // Two empty sets would be equal, so this keeps the comparison above from passing on nothing.
    EXPECT_GE(built.size(), 2u);
    EXPECT_EQ(LanguageTables::BuiltIn().Tables().front().code, LanguageTables::kDefault);

    const LanguageTables::Table& reference = DefaultTable();
    for (const LanguageTables::Table& table : LanguageTables::BuiltIn().Tables()) {
        SCOPED_TRACE("assets/lang/" + table.code + ".json");
        EXPECT_FALSE(table.name.empty());
        // The two loops together demand the same keys in each table. This one finds texts still to
        // be translated, the next one finds ids that the default table doesn't know, such as a
        // misspelt key.
        for (const auto& [key, text] : reference.texts) {
            EXPECT_TRUE(table.texts.contains(key)) << "missing \"" << key << "\"";
        }
        for (const auto& [key, text] : table.texts) {
            EXPECT_TRUE(reference.texts.contains(key)) << "\"" << key << "\" is in no other table";
        }
    }
}

// The string literals of `text` that read "<area>.<name>" for one of `areas`, the name of letters,
// digits and "_. -", ending in neither a dot nor a space. (A scan by hand: the standard regex
// trips a false warning of GCC 12 in the sanitized build.)
std::vector<std::string> TextIds(const std::string& text, const std::set<std::string>& areas) {
    // The cast matters for UTF-8 bytes: isalnum is undefined for a negative char.
    const auto nameChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == ' ' || c == '-';
    };
    std::vector<std::string> ids;
    size_t open = text.find('"');
    while (open != std::string::npos) {
        const size_t close = text.find('"', open + 1);
        if (close == std::string::npos) {
            break;
        }
        const std::string literal = text.substr(open + 1, close - open - 1);
        const size_t dot = literal.find('.');
        // Splits at the first dot. "pause.title" has its dot at 5, so "pause" must be an area and
        // "title" must consist of name characters. The size check comes first and rules out an
        // empty name, as in "action.", which code may use as a prefix to build ids.
        if (dot != std::string::npos && dot + 1 < literal.size() && areas.contains(literal.substr(0, dot)) &&
            std::all_of(literal.begin() + static_cast<std::ptrdiff_t>(dot) + 1, literal.end(), nameChar) &&
            literal.back() != '.' && literal.back() != ' ') {
            ids.push_back(literal);
        }
        open = close; // every quote may open one: a quote inside a character literal shifts no pairs
    }
    return ids;
}

// Ids are written in the code as literals "<area>.<name>" of the tables' areas ("pause.title");
// the controls page names each slot of the action map "action.<slot>".
TEST(LanguageTables, EveryTextIdTheCodeNamesIsInTheTables) {
    const LanguageTables::Table& reference = DefaultTable();
    std::set<std::string> areas;
    for (const auto& [key, text] : reference.texts) {
        // The area is what stands before the first dot, "pause" for "pause.title". Areas come from
        // the table itself, so a literal whose area has no text at all is not taken for an id.
        areas.insert(key.substr(0, key.find('.')));
    }
    const fs::path root = paperchase::test::SourceDir();
    int seen = 0;
    for (const char* layer : {"game", "content", "app"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".cpp" && extension != ".h") {
                continue;
            }
            const std::string text = ReadFile(entry.path());
            for (const std::string& key : TextIds(text, areas)) {
                // Skipped before counting, so that file names don't help to reach the minimum
                // number of ids below.
                if (key.find(".json") != std::string::npos) {
                    continue; // a file's name ("settings.json.bad", "skins.json"), not a text
                }
                ++seen;
                EXPECT_TRUE(reference.texts.contains(key)) << fs::relative(entry.path(), root).string()
                                                           << " names \"" << key << "\", which no table has";
            }
        }
    }
    // Without a lower bound, a wrong folder or a scan that finds nothing would pass, since the
    // checks sit inside the loop.
    EXPECT_GT(seen, 50) << "the scan found too few ids to be looking in the right place";

    // The controls page: one line per action of the player's map and per part of a composite.
    const auto document =
        nlohmann::json::parse(ReadFile(root / "assets" / "input" / "IA_Player.inputactions"));
    // These ids are put together from the action map's names and don't stand in the code as whole
    // literals, so the scan above can't see them and they are checked from the asset.
    for (const auto& map : document["maps"]) {
        for (const auto& action : map["actions"]) {
            const std::string key = "action." + action["name"].get<std::string>();
            EXPECT_TRUE(reference.texts.contains(key)) << "no player name \"" << key << "\"";
        }
        for (const auto& binding : map["bindings"]) {
            // A binding without the flag counts as no part. A part needs its own text, with a
            // space between action and part: a part "up" of an action "Move" would need
            // "action.Move up".
            if (binding.value("isPartOfComposite", false)) {
                const std::string key = "action." + binding["action"].get<std::string>() + " " +
                                        binding["name"].get<std::string>();
                EXPECT_TRUE(reference.texts.contains(key)) << "no player name \"" << key << "\"";
            }
        }
    }
}

// `text` is the source spelling between the quotes, with escapes left as written. `line` counts
// from 1 and is the line where the literal opens.
struct Literal {
    std::string text;
    int line = 0;
};

// The string literals of C++ source `text` with their lines, comments skipped (a comment may
// quote a caption; a character literal may hold a quote).
std::vector<Literal> StringLiterals(const std::string& text) {
    std::vector<Literal> literals;
    int line = 1;
    // Branches that consume more than one character move `i` to the last one they used, and the
    // loop's own step goes on from there. Leaving `i` one too far would skip a quote or a newline.
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            // `i` lands on the newline and the loop steps over it, so the line is counted here and
            // not by the newline branch. A comment that ends the text has no newline, and the scan
            // is over.
            i = text.find('\n', i);
            if (i == std::string::npos) {
                break;
            }
            ++line;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const size_t end = text.find("*/", i + 2);
            // An unclosed block comment reaches to the end of the text. The newlines inside are
            // counted at once because the scan jumps over them.
            const size_t stop = end == std::string::npos ? text.size() : end + 2;
            line += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(i),
                                                text.begin() + static_cast<std::ptrdiff_t>(stop), '\n'));
            i = stop - 1;
        } else if (c == '"' && i > 0 && text[i - 1] == 'R') {
            // A raw text R"delimiter( ... )delimiter": no escapes, any quote inside.
            const size_t open = text.find('(', i);
            if (open == std::string::npos) {
                break;
            }
            // Builds the exact end mark from the delimiter: for R"x(say "hi")x" it is )x" and the
            // quotes around hi don't end the text.
            const std::string closing = ")" + text.substr(i + 1, open - i - 1) + "\"";
            const size_t end = text.find(closing, open);
            const size_t stop = end == std::string::npos ? text.size() : end;
            // Stored before the newlines inside are added, so a raw text of several lines reports
            // its first line.
            literals.push_back({text.substr(open + 1, stop - open - 1), line});
            line += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(i),
                                                text.begin() + static_cast<std::ptrdiff_t>(stop), '\n'));
            // Stops on the closing quote. With no end mark the sum passes the text's size, and the
            // minimum puts `i` on the last character, which ends the loop.
            i = std::min(text.size(), stop + closing.size()) - 1;
        } else if (c == '\'' && i > 0 && std::isdigit(static_cast<unsigned char>(text[i - 1]))) {
            continue; // a digit separator, 1'000
        } else if (c == '"' || c == '\'') {
            Literal literal{{}, line};
            size_t j = i + 1;
            // Ends at the same kind of quote that opened it, so an apostrophe inside a string, or
            // a quote in a character literal, is plain content. A newline ends it too, which
            // limits a stray quote to its own line.
            for (; j < text.size() && text[j] != c && text[j] != '\n'; ++j) {
                // Takes the backslash and the character after it as a pair, so an escaped quote
                // doesn't end the literal. Both stay in the text.
                if (text[j] == '\\' && j + 1 < text.size()) {
                    literal.text += text[j];
                    ++j;
                }
                literal.text += text[j];
            }
            // Character literals are read through so that a quote in one opens no string, but they
            // are not returned.
            if (c == '"') {
                literals.push_back(std::move(literal));
            }
            // After a stop at a newline, `i` steps back by one so that the next turn meets the
            // newline and counts the line. Otherwise it rests on the closing quote.
            i = j < text.size() && text[j] == '\n' ? j - 1 : j;
        }
    }
    return literals;
}

// Whether UTF-8 `text` has a CJK ideograph (U+3400..U+9FFF, U+F900..U+FAFF) or CJK punctuation
// and full-width forms (U+3000..U+303F, U+FF00..U+FFEF): a text for a player to read.
bool HasCjk(const std::string& text) {
    // The ranges looked for all take three bytes in UTF-8, so a position with fewer than two bytes
    // after it can't start a match.
    for (size_t i = 0; i + 2 < text.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        // A three-byte character starts with the bits 1110. ASCII, continuation bytes and the
        // leads of other lengths fail this, so stepping byte by byte can't match from the middle
        // of a character.
        if ((b0 & 0xF0u) != 0xE0u) {
            continue;
        }
        // Joins 4, 6 and 6 bits. 生 is E7 94 9F: 0x7000, 0x500 and 0x1F give U+751F, which is
        // inside 3400..9FFF.
        const uint32_t code = ((b0 & 0x0Fu) << 12) |
                              ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                              (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
        if ((code >= 0x3000 && code <= 0x303F) || (code >= 0x3400 && code <= 0x9FFF) ||
            (code >= 0xF900 && code <= 0xFAFF) || (code >= 0xFF00 && code <= 0xFFEF)) {
            return true;
        }
    }
    return false;
}

TEST(LanguageTables, TheLiteralScanSeesWhatTheCompilerSees) {
    struct Case {
        const char* what;
        const char* source;
        std::vector<std::string> literals;
    };
    const Case cases[] = {
        {"a line comment", "f(\"a\"); // \"b\"\ng(\"c\");", {"a", "c"}},
        {"a block comment", "/* \"x\" */ f(\"y\");", {"y"}},
        {"an escaped quote", "f(\"say \\\"hi\\\"\");", {"say \\\"hi\\\""}},
        {"a quote as a character", "c == '\"' ? \"p\" : \"q\";", {"p", "q"}},
        {"a slash inside a text", "f(\"a // b\"); g(\"c\");", {"a // b", "c"}},
        {"a raw text", "f(R\"x(say \"hi\")x\"); g(\"c\");", {"say \"hi\"", "c"}},
        {"digit separators", "n = 1'000'000; f(\"a\");", {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> found;
        for (const Literal& literal : StringLiterals(c.source)) {
            found.push_back(literal.text);
        }
        EXPECT_EQ(found, c.literals);
    }
    EXPECT_EQ(StringLiterals("a\n/* b\n */\n\"c\"").front().line, 4);
    EXPECT_TRUE(HasCjk("生成 Spawn"));
    EXPECT_TRUE(HasCjk("（"));
    // ▶, − and ♪ are three-byte characters as well, so this shows that the ranges decide and not
    // the length. The é has two bytes.
    EXPECT_FALSE(HasCjk("Spawn ▶ − ♪ café"));
}

// Player-facing texts live in the tables, so a translator adds a language without touching C++:
// a Chinese text written in code is one the English player would see in Chinese.
TEST(LanguageTables, NoPlayerFacingTextIsWrittenInTheCode) {
    // The files that keep their Chinese, and why.
    const std::map<std::string, const char*> kept = {
        {"game/host/ADManager.cpp", "log lines in the host's words, which its tools read"},
        {"game/host/HostPanel.cpp", "a log line in the host's words"},
        {"game/host/EmailManager.cpp", "the host's own panel, as the host fills it"},
        {"game/host/PolicyManager.h", "the host's ready message, which it matches"},
        {"game/host/MoreGameManager.h", "the host's ready message, which it matches"},
        {"game/host/ZhuxiaoManager.h", "the host's ready message, which it matches"},
        {"content/scenes/ShowcaseScene.cpp", "the render check draws both scripts on purpose"},
        {"game/net/NetClient.cpp", "the log line a client writes when its server goes away"},
        {"app/modules/NetModule.cpp", "the console line a headless client ends with"},
    };
    const fs::path root = paperchase::test::SourceDir();
    // Collects the listed files in which Chinese was really found, for the check of the list after
    // the scan.
    std::set<std::string> keptSeen;
    for (const char* layer : {"engine", "game", "content", "app"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".cpp" && extension != ".h") {
                continue;
            }
            // generic_string writes forward slashes on each platform, as the keys of `kept` do.
            const std::string name = fs::relative(entry.path(), root).generic_string();
            for (const Literal& literal : StringLiterals(ReadFile(entry.path()))) {
                if (!HasCjk(literal.text)) {
                    continue;
                }
                // The exception holds for the whole file, not for one literal: further Chinese
                // texts in a listed file are not reported.
                if (kept.contains(name)) {
                    keptSeen.insert(name);
                    continue;
                }
                // Records a failure and goes on, so one run names all the texts to move, each with
                // file and line.
                ADD_FAILURE() << name << ":" << literal.line << ": \"" << literal.text
                              << "\" belongs in assets/lang/*.json (LocalizedTexts or UiText)";
            }
        }
    }
    // Keeps the list from going stale: an entry whose file was moved, deleted or no longer holds
    // Chinese fails here.
    for (const auto& [name, why] : kept) {
        EXPECT_TRUE(keptSeen.contains(name)) << name << " keeps no Chinese any more: take it off the list";
    }
}

TEST(LanguageTables, ABrokenTableIsRefusedWithItsPlace) {
    struct Case {
        const char* what;
        const char* text;
        const char* error;
    };
    // Each text has a single fault, so the error can come from that one alone. For broken JSON
    // only the file name is expected, which leaves the rest of the message open.
    const Case cases[] = {
        {"not JSON", "{\"name\": \"X\",\n \"texts\": {\"a.b\": }}", "fr.json: "},
        {"no texts", "{\"name\": \"X\"}", "fr.json: expected an object with \"texts\""},
        {"no name", "{\"texts\": {}}", "fr.json: \"name\""},
        {"a text that is a number", "{\"name\": \"X\", \"texts\": {\"a.b\": 3}}",
         "fr.json: \"a.b\" is not a text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        LanguageTables::Parse(c.text, "fr", "assets/lang/fr.json", error);
        // Looks for a part of the message, so whatever stands before "fr.json", such as its
        // folder, doesn't matter.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    std::string error;
    const auto table = LanguageTables::Parse("{\"name\": \"Français\", \"texts\": {\"a.b\": \"c\"}}", "fr",
                                             "assets/lang/fr.json", error);
    // The error string doubles as the success signal: a good table must leave it empty.
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(table.texts.at("a.b"), "c");
}

TEST(LanguageTables, TextsWithAValueAndTheirFallbacks) {
    EXPECT_EQ(UiText("en", "gameover.tally", "7"), "The humans defeated 7 nextbots");
    EXPECT_EQ(UiText("zh", "gameover.tally", "7"), "人类方一共击败了 7 纸片人");
    // The value is dropped without a trace when the text has no place for it, so passing one is
    // harmless to such texts.
    EXPECT_EQ(UiText("zh", "pause.title", "7"), "已暂停") << "a text without a place for the value";
    EXPECT_EQ(UiText("xx", "pause.title"), "已暂停") << "an unknown language reads the default";
    // An id that no table has comes back as itself, so a forgotten text shows up on screen as its
    // id.
    EXPECT_EQ(UiText("en", "no.such.text"), "no.such.text");
    EXPECT_EQ(LanguageTables::BuiltIn().Step("zh", 1), "en");
    // Stepping back from the first table wraps to the last. This depends on the default table
    // standing at the front, which the first test checks.
    EXPECT_EQ(LanguageTables::BuiltIn().Step("zh", -1), LanguageTables::BuiltIn().Tables().back().code);
}

} // namespace
