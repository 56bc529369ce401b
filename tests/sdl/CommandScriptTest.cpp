/*
 * Tests a small command language for scripted runs. Define registers a command with its argument
 * kinds, usage text and handler; ParseText checks a whole script against these and returns the
 * commands, and Run then calls the handler of one of them. Faults in the text are thrown while
 * parsing and faults in a handler while running, both as an Error that names the script line.
 */
#include "platform/sdl/CommandScript.h"

#include <gtest/gtest.h>

namespace solitaire {

namespace {

// Builds the six commands used by most tests, with one handler that writes the name and arguments
// joined by "|". The handlers keep the log pointer, so the log must live as long as commands are
// run. Without a log they do nothing, which is enough for tests that only parse.
commandscript::CommandSet Commands(std::vector<std::string>* log = nullptr) {
    commandscript::CommandSet set;
    auto record = [log](const commandscript::Command& c) {
        if (!log) return;
        std::string line = c.name;
        for (const auto& a : c.args) line += "|" + a;
        log->push_back(line);
    };
    set.Define("tap", {commandscript::Arg::Number, commandscript::Arg::Number}, "tap X Y", record);
    set.Define("frames", {commandscript::Arg::Size}, "frames N", record);
    set.Define("wait", {commandscript::Arg::Number}, "wait SECONDS", record);
    set.Define("key", {commandscript::Arg::Word}, "key back", record);
    set.Define("screenshot", {commandscript::Arg::Path}, "screenshot FILE.png", record);
    set.Define("quit", {}, "quit", record);
    return set;
}

TEST(ScriptTest, ParsesCommandsSkippingCommentsAndBlankLines) {
    std::vector<std::string> log;
    commandscript::CommandSet set = Commands(&log);
    auto commands = set.ParseText(
        "# a run\n"
        "tap 270 480.5\n"
        "\n"
        "   wait 0.25   # settle\n"
        "frames 3\r\n"
        "screenshot out dir/shot 1.png\n"
        "key back\n"
        "quit\n");
    ASSERT_EQ(commands.size(), 6u);
    EXPECT_EQ(commands[0].line, 2);
    EXPECT_DOUBLE_EQ(commands[0].Number(1), 480.5);
    EXPECT_EQ(commands[1].line, 4);
    // This script line ends in a carriage return and a line feed; the return must not become part
    // of the number.
    EXPECT_EQ(commands[2].Integer(0), 3);
    // A path takes the rest of the line, so its blanks do not split it into several arguments.
    EXPECT_EQ(commands[3].args[0], "out dir/shot 1.png");
    // Parsing calls no handler. The log is filled only here, in script order.
    for (const auto& c : commands) set.Run(c);
    EXPECT_EQ(log.front(), "tap|270|480.5");
    EXPECT_EQ(log.back(), "quit");
}

// A "#" starts a comment only at the start of a line or after a blank, outside quotes: file
// names may hold one.
TEST(ScriptTest, AHashInsideAWordOrInQuotesBelongsToTheFileName) {
    // The blanks between an unquoted name and its comment are dropped from the name, and so are
    // the quotes around a quoted one.
    const std::pair<std::string, std::string> cases[] = {
        {"screenshot shots/game#2.png", "shots/game#2.png"},
        {"screenshot shots/game#2.png   # the second", "shots/game#2.png"},
        {"screenshot \"shots/after move #3.png\"", "shots/after move #3.png"},
        {"screenshot \"a #b.png\"  # quoted, then a comment", "a #b.png"},
        {"#screenshot 1.png\nscreenshot x.png", "x.png"},  // a whole comment line
    };
    commandscript::CommandSet set = Commands();
    for (const auto& [script, path] : cases) {
        auto commands = set.ParseText(script);
        ASSERT_EQ(commands.size(), 1u) << script;
        EXPECT_EQ(commands[0].args[0], path) << script;
    }
}

TEST(ScriptTest, ErrorsNameTheLineAndWhatWasExpected) {
    struct Case {
        std::string script;
        std::string expected;
    };
    const Case cases[] = {
        {"tapp 1 2", "script line 1: unknown command \"tapp\" (known: frames, key, quit, screenshot, tap, wait)"},
        {"quit\ntap 1", "script line 2: tap needs 2 argument(s): tap X Y"},
        {"tap one 2", "script line 1: \"one\" is not a number (tap X Y)"},
        {"wait nan", "script line 1: \"nan\" is not a number (wait SECONDS)"},
        {"frames 0", "script line 1: \"0\" is not a whole number of at least 1 (frames N)"},
        {"frames 2.5", "script line 1: \"2.5\" is not a whole number of at least 1 (frames N)"},
        {"\n\nquit now", "script line 3: unexpected \"now\" after quit (quit)"},
        {"screenshot", "script line 1: screenshot needs 1 argument(s): screenshot FILE.png"},
        {"screenshot \"open.png", "script line 1: a file name opened with \" must end with \" (screenshot FILE.png)"},
        {"screenshot \"\"", "script line 1: an empty file name (screenshot FILE.png)"},
    };
    commandscript::CommandSet set = Commands();
    for (const Case& c : cases) {
        try {
            set.ParseText(c.script);
            // Notes the failure and goes on to the next case, where FAIL would leave the test.
            ADD_FAILURE() << "accepted: " << c.script;
        } catch (const commandscript::Error& e) {
            EXPECT_EQ(std::string(e.what()), c.expected);
        }
    }
}

TEST(ScriptTest, AFailingCommandReportsItsLine) {
    commandscript::CommandSet set;
    // The handler throws an ordinary exception that knows nothing of the script. Run must turn it
    // into an Error and put the line and the command's name in front. The script starts with an
    // empty line, so the number is 2.
    set.Define("resize", {commandscript::Arg::Size, commandscript::Arg::Size}, "resize W H",
               [](const commandscript::Command&) { throw std::runtime_error("too large"); });
    auto commands = set.ParseText("\nresize 10 10\n");
    try {
        set.Run(commands[0]);
        FAIL() << "no exception";
    } catch (const commandscript::Error& e) {
        EXPECT_EQ(std::string(e.what()), "script line 2: resize: too large");
        EXPECT_EQ(e.line, 2);
    }
}

TEST(ScriptTest, NewCommandsCanBeAdded) {
    commandscript::CommandSet set = Commands();
    double idled = 0;
    // The command must be defined before ParseText, which refuses unknown names. The handler
    // writes to a local variable by reference, so it may be run only while that variable exists.
    set.Define("idle", {commandscript::Arg::Number}, "idle SECONDS", [&](const commandscript::Command& c) { idled = c.Number(0); });
    for (const auto& c : set.ParseText("idle 1.5")) set.Run(c);
    EXPECT_DOUBLE_EQ(idled, 1.5);
}

}  // namespace

}  // namespace solitaire
