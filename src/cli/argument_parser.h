#pragma once
// The one way the commands read their arguments: options and operands in any
// order, "--" ends the options, "-h"/"--help" shows the usage on stdout.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace spacelens::cli {

class ArgumentParser {
public:
    enum class Operands { One, Many }; // at least one in either case

    // operandName is the usage's word for an operand ("PFAD").
    ArgumentParser(std::string usage, std::string operandName, Operands operands);

    // An option without a value ("--json").
    void Flag(std::vector<std::string> names, std::function<void()> set);

    // An option with a value: "--name VALUE", or "--name=VALUE" for long
    // names. take gives false for a value that is not one of expected, and
    // the parser says so.
    void Value(std::vector<std::string> names, std::string expected,
               std::function<bool(const std::string& value)> take);

    // An option with a value that check looks at: it gives why the value
    // cannot be used (empty when it can), and the parser says so.
    void Checked(std::vector<std::string> names, std::function<std::string(const std::string& value)> check);

    // Each operand, in order; take gives false after a message of its own.
    void Operand(std::function<bool(const std::string& operand)> take);

    // Nothing when the command is to run; otherwise its exit code, after the
    // usage (help) or a message on stderr.
    std::optional<int> Parse(const std::vector<std::string>& args) const;

private:
    struct Option {
        std::vector<std::string> Names;
        bool TakesValue = false;
        std::string Expected;
        std::function<void()> Set;
        std::function<bool(const std::string&)> Take;
        std::function<std::string(const std::string&)> Check;
    };

    const Option* Find(const std::string& arg, std::string& name, std::optional<std::string>& inlineValue) const;
    std::optional<int> Failed(const std::string& message, bool withUsage) const;

    std::string Usage;
    std::string OperandName;
    Operands Count;
    std::vector<Option> Options;
    std::function<bool(const std::string&)> TakeOperand;
};

} // namespace spacelens::cli
