/*
 * Turns script text into a list of checked commands and runs them one at a time through their
 * registered handlers. Parse reads line by line, drops comments and blank lines, and hands the
 * rest to ParseLine, which looks up the name and checks each argument against its kind. Commands
 * have to be defined before parsing, since an unknown name throws. A bad line, or a handler that
 * throws a std::exception, ends in an Error carrying the line number.
 */
#include "platform/sdl/CommandScript.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace solitaire::commandscript {

namespace {
std::string Trim(const std::string& text) {
    // The carriage return is stripped too, so a script with Windows line ends parses like any
    // other.
    size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return {};
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

bool IsNumber(const std::string& word) {
    if (word.empty()) return false;
    // strtod sets errno on overflow but does not clear it, hence the reset. "0.5s" stops before
    // its end, "1e999" sets errno and "inf" is not finite, so these three fail.
    errno = 0;
    char* end = nullptr;
    double value = std::strtod(word.c_str(), &end);
    return errno == 0 && end == word.c_str() + word.size() && std::isfinite(value);
}

bool IsWhole(const std::string& word, long long minimum) {
    // Twelve digits fit a long long, so stoll below cannot overflow. A sign is not a digit: "-1"
    // and "+1" both fail.
    if (word.empty() || word.size() > 12) return false;
    for (char c : word)
        if (c < '0' || c > '9') return false;
    return std::stoll(word) >= minimum;
}

// Where the comment of a line starts: a "#" at its start or after a blank, outside double quotes.
size_t CommentStart(const std::string& line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == '#' && !quoted && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return i;
    }
    return std::string::npos;
}

const char* KindName(Arg kind) {
    switch (kind) {
        case Arg::Number: return "a number";
        case Arg::Count: return "a whole number";
        case Arg::Size: return "a whole number of at least 1";
        case Arg::Word: return "a word";
        case Arg::Path: return "a file name";
    }
    return "a value";
}
}  // namespace

void CommandSet::Define(const std::string& name, std::vector<Arg> args, std::string usage,
                              std::function<void(const Command&)> run) {
    // Written as i + 1 < size() because size() - 1 would wrap around for a command without
    // arguments. A path takes the rest of its line, which would leave nothing for a later
    // argument.
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == Arg::Path) throw std::logic_error("a path can only be a command's last argument");
    definitions_[name] = Definition{std::move(args), std::move(usage), std::move(run)};
}

std::string CommandSet::KnownNames() const {
    std::string names;
    for (const auto& [name, definition] : definitions_) names += (names.empty() ? "" : ", ") + name;
    return names;
}

Command CommandSet::ParseLine(const std::string& line, int number) const {
    std::istringstream words(line);
    Command command;
    command.line = number;
    words >> command.name;
    auto found = definitions_.find(command.name);
    if (found == definitions_.end())
        throw Error(number, "unknown command \"" + command.name + "\" (known: " + KnownNames() + ")");
    const Definition& definition = found->second;

    for (size_t i = 0; i < definition.args.size(); ++i) {
        Arg kind = definition.args[i];
        std::string word;
        if (kind == Arg::Path) {
            std::getline(words, word);
            word = Trim(word);
            if (!word.empty() && word.front() == '"') {
                // A lone quote is both the first and the last character, so the length has to be
                // checked as well.
                if (word.size() < 2 || word.back() != '"')
                    throw Error(number, "a file name opened with \" must end with \" (" + definition.usage + ")");
                word = word.substr(1, word.size() - 2);
                if (word.empty()) throw Error(number, "an empty file name (" + definition.usage + ")");
            }
        } else {
            words >> word;
        }
        if (word.empty())
            throw Error(number, command.name + " needs " + std::to_string(definition.args.size()) +
                                          " argument(s): " + definition.usage);
        bool ok = kind == Arg::Number ? IsNumber(word)
                  : kind == Arg::Count ? IsWhole(word, 0)
                  : kind == Arg::Size  ? IsWhole(word, 1)
                                             : true;
        if (!ok)
            throw Error(number, "\"" + word + "\" is not " + KindName(kind) + " (" + definition.usage + ")");
        command.args.push_back(word);
    }
    std::string extra;
    // A path has already emptied the stream, so this catches extra words after the other kinds:
    // "tap 1 2 3" fails at "3".
    if (words >> extra)
        throw Error(number, "unexpected \"" + extra + "\" after " + command.name + " (" + definition.usage + ")");
    return command;
}

std::vector<Command> CommandSet::Parse(std::istream& input) const {
    std::vector<Command> commands;
    std::string line;
    int number = 0;
    while (std::getline(input, line)) {
        // Blank and comment lines count too, so the number matches the line in the script.
        ++number;
        size_t comment = CommentStart(line);
        if (comment != std::string::npos) line.erase(comment);
        line = Trim(line);
        if (line.empty()) continue;
        commands.push_back(ParseLine(line, number));
    }
    return commands;
}

std::vector<Command> CommandSet::ParseText(const std::string& text) const {
    std::istringstream input(text);
    return Parse(input);
}

void CommandSet::Run(const Command& command) const {
    const Definition& definition = Get(command.name);
    try {
        definition.run(command);
    } catch (const Error&) {
        // Error is itself a std::exception: the handler below would give it a second "script line"
        // prefix.
        throw;
    } catch (const std::exception& e) {
        throw Error(command.line, command.name + ": " + e.what());
    }
}

}  // namespace solitaire::commandscript
