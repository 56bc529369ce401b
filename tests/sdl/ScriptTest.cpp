/*
 * Exercises the script language in two steps: ParseText turns text into commands with a line
 * number and checked arguments, and Run hands one command to the handler given at its definition.
 * Most tests share the command set built by Commands, whose handlers write what they receive into
 * a log, so a test can see what ran and with which arguments. Problems in the text surface while
 * parsing and problems in a handler surface while running, both as a ScriptError that names the
 * line.
 */
#include "platform/sdl/Script.h"

#include <gtest/gtest.h>

namespace {

// The handlers keep a copy of the pointer, so the log must outlive the returned set. With a null
// log the commands still parse and run but record nothing.
ScriptCommandSet Commands(std::vector<std::string>* log = nullptr) {
    ScriptCommandSet set;
    auto record = [log](const ScriptCommand& c) {
        if (!log) return;
        std::string line = c.name;
        // The separator keeps argument borders visible: a path with a blank in it stays one field,
        // while "tap 270 480.5" becomes "tap|270|480.5".
        for (const auto& a : c.args) line += "|" + a;
        log->push_back(line);
    };
    // The third argument is the usage text that the parse errors quote. The definitions are not in
    // alphabetical order, but the list of known commands in the error message is.
    set.Define("tap", {ScriptArg::Number, ScriptArg::Number}, "tap X Y", record);
    set.Define("frames", {ScriptArg::Size}, "frames N", record);
    set.Define("wait", {ScriptArg::Number}, "wait SECONDS", record);
    set.Define("key", {ScriptArg::Word}, "key back", record);
    set.Define("screenshot", {ScriptArg::Path}, "screenshot FILE.png", record);
    set.Define("quit", {}, "quit", record);
    return set;
}

TEST(ScriptTest, ParsesCommandsSkippingCommentsAndBlankLines) {
    std::vector<std::string> log;
    ScriptCommandSet set = Commands(&log);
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
    // This line ends in "\r\n", so the carriage return must not end up in the number.
    EXPECT_EQ(commands[2].Integer(0), 3);
    // A path argument takes the rest of the line, blanks included, without needing quotes.
    EXPECT_EQ(commands[3].args[0], "out dir/shot 1.png");
    for (const auto& c : commands) set.Run(c);
    EXPECT_EQ(log.front(), "tap|270|480.5");
    EXPECT_EQ(log.back(), "quit");
}

// A "#" starts a comment only at the start of a line or after a blank, outside quotes: file
// names may hold one.
TEST(ScriptTest, AHashInsideAWordOrInQuotesBelongsToTheFileName) {
    const std::pair<std::string, std::string> cases[] = {
        {"screenshot shots/game#2.png", "shots/game#2.png"},
        {"screenshot shots/game#2.png   # the second", "shots/game#2.png"},
        {"screenshot \"shots/after move #3.png\"", "shots/after move #3.png"},
        {"screenshot \"a #b.png\"  # quoted, then a comment", "a #b.png"},
        {"#screenshot 1.png\nscreenshot x.png", "x.png"},  // a whole comment line
    };
    ScriptCommandSet set = Commands();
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
    ScriptCommandSet set = Commands();
    for (const Case& c : cases) {
        try {
            set.ParseText(c.script);
            // This failure does not leave the loop, so the remaining cases are still tried.
            ADD_FAILURE() << "accepted: " << c.script;
        } catch (const ScriptError& e) {
            EXPECT_EQ(std::string(e.what()), c.expected);
        }
    }
}

TEST(ScriptTest, AFailingCommandReportsItsLine) {
    ScriptCommandSet set;
    set.Define("resize", {ScriptArg::Size, ScriptArg::Size}, "resize W H",
               [](const ScriptCommand&) { throw std::runtime_error("too large"); });
    auto commands = set.ParseText("\nresize 10 10\n");
    try {
        set.Run(commands[0]);
        FAIL() << "no exception";
    } catch (const ScriptError& e) {
        EXPECT_EQ(std::string(e.what()), "script line 2: resize: too large");
        EXPECT_EQ(e.line, 2);
    }
}

TEST(ScriptTest, NewCommandsCanBeAdded) {
    ScriptCommandSet set = Commands();
    double idled = 0;
    // Extends a set that already holds commands. The handler writes to a local by reference, so it
    // may run only within this test.
    set.Define("idle", {ScriptArg::Number}, "idle SECONDS", [&](const ScriptCommand& c) { idled = c.Number(0); });
    for (const auto& c : set.ParseText("idle 1.5")) set.Run(c);
    EXPECT_DOUBLE_EQ(idled, 1.5);
}

}  // namespace
