/*
 * Parses a command's argument words against options registered beforehand with Flag, Value and
 * Checked, and operands given to the callback set by Operand. Parse walks the words once; Find
 * matches each option word by an exact name or by a long "name=value". Callbacks run as their
 * words are met, so a later option overrides an earlier one. The first failure stops parsing with
 * ExitUsage through Failed. Everything must be registered, and Operand called, before Parse meets
 * its first operand.
 */
#include "argument_parser.h"

#include "commands.h"

#include <cstdio>
#include <utility>

namespace spacelens::cli {

ArgumentParser::ArgumentParser(std::string usage, std::string operandName, Operands operands)
    : Usage(std::move(usage)), OperandName(std::move(operandName)), Count(operands)
{
}

void ArgumentParser::Flag(std::vector<std::string> names, std::function<void()> set)
{
    // Flag fills only Set, Value fills Expected and Take, and Checked fills only Check; Parse
    // chooses among them by TakesValue and then by Check.
    Options.push_back({std::move(names), false, {}, std::move(set), {}, {}});
}

void ArgumentParser::Value(std::vector<std::string> names, std::string expected,
                           std::function<bool(const std::string&)> take)
{
    Options.push_back({std::move(names), true, std::move(expected), {}, std::move(take), {}});
}

void ArgumentParser::Checked(std::vector<std::string> names, std::function<std::string(const std::string&)> check)
{
    Options.push_back({std::move(names), true, {}, {}, {}, std::move(check)});
}

void ArgumentParser::Operand(std::function<bool(const std::string&)> take)
{
    TakeOperand = std::move(take);
}

// The first option in registration order whose name matches wins; name receives the spelling used,
// for messages.
const ArgumentParser::Option* ArgumentParser::Find(const std::string& arg, std::string& name,
                                                   std::optional<std::string>& inlineValue) const
{
    for (const Option& option : Options)
        for (const std::string& candidate : option.Names) {
            if (arg == candidate) {
                name = candidate;
                return &option;
            }
            // "=VALUE" belongs to long names only, so "-m=x" stays unknown.
            if (option.TakesValue && candidate.size() > 2 && arg.rfind(candidate + "=", 0) == 0) {
                name = candidate;
                inlineValue = arg.substr(candidate.size() + 1);
                return &option;
            }
        }
    return nullptr;
}

std::optional<int> ArgumentParser::Failed(const std::string& message, bool withUsage) const
{
    PrintError(message);
    if (withUsage)
        std::fputs(Usage.c_str(), stderr);
    return ExitUsage;
}

std::optional<int> ArgumentParser::Parse(const std::vector<std::string>& args) const
{
    // Once "--" is seen, every later word is an operand, even "-h".
    bool optionsEnded = false;
    size_t operands = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // "-" alone is an operand (standard input's name, or a file called so).
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            // With Operands::One the second operand is refused before its callback runs.
            if (Count == Operands::One && operands == 1)
                return Failed("nur ein " + OperandName + " erlaubt: " + arg, false);
            ++operands;
            // The operand callback has printed its own message, so no usage follows.
            if (!TakeOperand(arg))
                return ExitUsage;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Help ends parsing with ExitOk, but only if no earlier word has failed.
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage.c_str(), stdout);
            return ExitOk;
        }
        std::string name;
        std::optional<std::string> value;
        const Option* option = Find(arg, name, value);
        if (!option)
            return Failed("unbekannte Option: " + arg, true);
        if (!option->TakesValue) {
            option->Set();
            continue;
        }
        if (!value) {
            // A value option as the last word, such as a trailing "--min-size", has no value to
            // take.
            if (i + 1 == args.size())
                return Failed(name + " erwartet einen Wert", false);
            // The next word is taken as the value even when it starts with '-', so "--filter -x"
            // gives "-x".
            value = args[++i];
        }
        // A check's reason replaces the "expected" message.
        if (option->Check) {
            if (const std::string problem = option->Check(*value); !problem.empty())
                return Failed(name + ": " + problem, false);
            continue;
        }
        if (!option->Take(*value))
            return Failed(name + " erwartet " + option->Expected + ", nicht \"" + *value + "\"", false);
    }
    // Checked only after all words, so a run without operands fails here unless help returned
    // first.
    if (operands == 0)
        return Failed(OperandName + " fehlt", true);
    return std::nullopt;
}

} // namespace spacelens::cli
