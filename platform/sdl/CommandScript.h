#pragma once
#include <functional>
#include <istream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace solitaire::commandscript {

// The headless mode's script: one command per line, words separated by spaces. A "#" at the start
// of a line or after a blank starts a comment; inside a word it is part of it (shot#2.png). A file
// name may be written in double quotes to hold blanks or a "#" after a blank. The whole script is
// checked before anything runs, so a typo on line 40 is reported at once, with its line number,
// instead of after a long run.
//
//   tap 270 480
//   wait 0.5          # the deal is over
//   screenshot out/start.png
//   screenshot "out/after move #3.png"

enum class Arg {
    Number,    // any finite decimal number
    Count,     // a whole number >= 0
    Size,      // a whole number >= 1
    Word,      // one word; the command's handler checks which words it takes
    Path,      // the rest of the line, spaces included; in double quotes when it holds " #"
};

struct Command {
    std::string name;
    std::vector<std::string> args;  // as written; numbers are checked but kept as text
    int line = 0;

    double Number(size_t index) const { return std::stod(args.at(index)); }
    long long Integer(size_t index) const { return std::stoll(args.at(index)); }
};

struct Error : std::runtime_error {
    Error(int line, const std::string& message)
        : std::runtime_error("script line " + std::to_string(line) + ": " + message), line(line) {}
    int line;
};

// The commands a runner understands: each with its argument kinds and a usage text. New commands
// are added by registering them; the parser knows nothing of what they do.
class CommandSet {
public:
    struct Definition {
        std::vector<Arg> args;
        std::string usage;  // e.g. "tap X Y"
        std::function<void(const Command&)> run;
    };

    void Define(const std::string& name, std::vector<Arg> args, std::string usage,
                std::function<void(const Command&)> run);
    bool Has(const std::string& name) const { return definitions_.count(name) != 0; }
    const Definition& Get(const std::string& name) const { return definitions_.at(name); }
    std::string KnownNames() const;  // "dump, frames, ..." for error messages

    // Checks every line; throws Error at the first bad one.
    std::vector<Command> Parse(std::istream& input) const;
    std::vector<Command> ParseText(const std::string& text) const;
    // Runs one parsed command; a handler's std::exception becomes a Error of its line.
    void Run(const Command& command) const;

private:
    Command ParseLine(const std::string& line, int number) const;
    std::map<std::string, Definition> definitions_;
};

}  // namespace solitaire::commandscript
