#pragma once

// The command-line options the app modules declare (AppModule::AddOptions), in a form free of the
// parsing library, which only main.cpp compiles: it makes each into an option of its parser, in
// the order declared. A value given is checked first, then stored in the target.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct ModuleOption {
    // bool: a flag, which takes no value. The others take one value, converted to their type.
    using Target = std::variant<bool*, int*, long*, double*, std::optional<double>*, std::string*>;
    // "" when the value given is good, else what is wrong with it.
    using Check = std::function<std::string(const std::string& value)>;

    std::string name; // "--quality"
    Target target;
    std::string description;
    std::string typeName; // after the name in --help; empty: from the target's type
    Check check;
    // The check reads the file the value names: what it finds wrong is inside that file, not on
    // the command line, so the refusal is not pointed at --help.
    bool checksFileContents = false;

    ModuleOption& TypeName(std::string text) {
        typeName = std::move(text);
        return *this;
    }
    ModuleOption& Checked(Check rule) {
        check = std::move(rule);
        return *this;
    }
    ModuleOption& CheckedFile(Check rule) {
        check = std::move(rule);
        checksFileContents = true;
        return *this;
    }
};

class ModuleOptions {
public:
    ModuleOption& Add(std::string name, ModuleOption::Target target, std::string description) {
        return options_.emplace_back(
            ModuleOption{std::move(name), target, std::move(description), {}, {}, false});
    }
    const std::deque<ModuleOption>& All() const { return options_; }

    // Whole numbers from `least` to `most`, written plainly (digits, a leading minus).
    static ModuleOption::Check WholeNumberIn(long least, long most);
    // Finite decimal numbers from `least` to `most`.
    static ModuleOption::Check NumberIn(double least, double most);
    static ModuleOption::Check OneOf(std::vector<std::string> words);

private:
    std::deque<ModuleOption> options_; // a deque: what Add returned stays valid
};
