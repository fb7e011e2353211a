/*
 * Parses replay scripts from text and checks the commands that come out, or the error that
 * replaces them. One long script covers the accepted forms, and a table of faulty lines covers the
 * refusals. A script is taken as a whole: a single bad line leaves no commands at all.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ReplayScript.h"

using Kind = ReplayCommand::Kind;

TEST(ReplayScript, ReadsEveryCommand) {
    // The lines also cover awkward input: a comma inside a quoted name, a comment after a command,
    // a "#" inside typed text, a file name with a space and a Windows line ending.
    const ReplayScript script = ReplayScript::Parse(
        "# a comment, then a blank line\n"
        "\n"
        "tap 100,200\n"
        "press 0.5,0.25 finger 2   # trailing comment\n"
        "move @\"Cell 0,1\" mouse\n"
        "release\n"
        "release 10,0.5 finger 2\n"
        "drag 0.1,0.1 @imgGrille 0.5\n"
        "key Escape\n"
        "key space down\n"
        "type Léa #1 @\"\n"
        "wait 1.5\n"
        "wait 2s\n"
        "wait 3 frames\n"
        "screenshot out/home screen.png\n"
        "dump tree.txt\r\n"
        "quit\n");
    ASSERT_TRUE(script.IsValid()) << script.error;
    const auto& c = script.lstCommands;
    ASSERT_EQ(c.size(), 15u);

    EXPECT_EQ(c[0].kind, Kind::Tap);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[0].position.x, 100);
    // A number without a decimal point is a pixel and one with a point is a fraction of the
    // screen. This is decided for each axis, so "10,0.5" below mixes both.
    EXPECT_FALSE(c[0].position.xIsFraction);
    EXPECT_FALSE(c[0].pointer.mouse);
    EXPECT_EQ(c[0].pointer.finger, 0);

    EXPECT_EQ(c[1].kind, Kind::Press);
    EXPECT_TRUE(c[1].position.xIsFraction);
    EXPECT_FLOAT_EQ(c[1].position.y, 0.25f);
    EXPECT_EQ(c[1].pointer.finger, 2);

    EXPECT_EQ(c[2].kind, Kind::Move);
    EXPECT_EQ(c[2].position.objectName, "Cell 0,1");
    EXPECT_TRUE(c[2].pointer.mouse);

    EXPECT_EQ(c[3].kind, Kind::Release);
    // A release may leave out the position, and hasPosition keeps that apart from a release at
    // 0,0.
    EXPECT_FALSE(c[3].hasPosition);
    EXPECT_TRUE(c[4].hasPosition);
    EXPECT_FALSE(c[4].position.xIsFraction);
    EXPECT_TRUE(c[4].position.yIsFraction);

    EXPECT_EQ(c[5].kind, Kind::Drag);
    EXPECT_EQ(c[5].target.objectName, "imgGrille");
    EXPECT_FLOAT_EQ(c[5].seconds, 0.5f);

    EXPECT_EQ(c[6].key, KeyCode::Escape);
    EXPECT_EQ(c[6].keyAction, ReplayCommand::KeyAction::PressAndRelease);
    EXPECT_EQ(c[7].key, KeyCode::Space);
    EXPECT_EQ(c[7].keyAction, ReplayCommand::KeyAction::Down);

    EXPECT_EQ(c[8].kind, Kind::Type);
    // Typed text is taken as it stands up to the end of the line, so "#" starts no comment and the
    // quote needs no partner.
    EXPECT_EQ(c[8].text, "Léa #1 @\"");

    EXPECT_EQ(c[9].kind, Kind::WaitSeconds);
    EXPECT_FLOAT_EQ(c[9].seconds, 1.5f);
    EXPECT_FLOAT_EQ(c[10].seconds, 2.0f);
    EXPECT_EQ(c[11].kind, Kind::WaitFrames);
    EXPECT_EQ(c[11].frames, 3);

    EXPECT_EQ(c[12].kind, Kind::Screenshot);
    EXPECT_EQ(c[12].text, "out/home screen.png");
    EXPECT_EQ(c[13].kind, Kind::Dump);
    // The carriage return before the newline must not become part of the file name.
    EXPECT_EQ(c[13].text, "tree.txt");
    EXPECT_EQ(c[14].kind, Kind::Quit);
}

TEST(ReplayScript, ABadLineStopsTheScriptNamingItsNumber) {
    struct Case {
        std::string line;
        std::string reason;
    };
    // "1.5,0.5" fails because the decimal point makes 1.5 a fraction, while a plain 100 would be a
    // pixel. "wait 3 hours" fails on its unit and "wait 2.5 frames" on its count.
    const std::vector<Case> cases{
        {"jump 1,1", "unknown command \"jump\""},
        {"tap", "missing position"},
        {"tap 100", "not X,Y or @name"},
        {"tap 1.5,0.5", "outside 0..1"},
        {"tap x,3", "not a number"},
        {"tap @", "needs an object name"},
        {"tap @\"Cell 0,1", "no closing quote"},
        {"tap 1,1 pen", "expected \"mouse\" or \"finger N\""},
        {"press 1,1 finger -1", "not a whole number"},
        {"drag 1,1 2,2", "missing duration"},
        {"drag 1,1 2,2 -1", "cannot be negative"},
        {"key Hyper", "unknown key"},
        {"key Space sideways", "expected \"down\" or \"up\""},
        {"wait", "missing duration"},
        {"wait 3 hours", "expected \"frames\""},
        {"wait 2.5 frames", "not a whole number"},
        {"screenshot", "missing file name"},
        {"type", "missing text"},
        {"quit now", "unexpected \"now\""},
    };
    for (const Case& c : cases) {
        const ReplayScript script = ReplayScript::Parse("# header\ntap 1,1\n\n" + c.line + "\nquit\n");
        EXPECT_FALSE(script.IsValid()) << c.line;
        EXPECT_TRUE(script.lstCommands.empty()) << c.line;
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test.
        EXPECT_EQ(script.error.rfind("line 4: ", 0), 0u) << c.line << " → " << script.error;
        EXPECT_NE(script.error.find(c.reason), std::string::npos) << c.line << " → " << script.error;
    }
}

TEST(ReplayScript, AMissingFileIsAnError) {
    const ReplayScript script = ReplayScript::Load("/nonexistent/replay.txt");
    EXPECT_FALSE(script.IsValid());
    EXPECT_NE(script.error.find("/nonexistent/replay.txt"), std::string::npos);
}
