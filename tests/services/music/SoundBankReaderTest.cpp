/*
 * Feeds the sound bank reader short texts, the shipped bank and a path that does not exist, then
 * checks the bank it returns and the errors it logs. A bad statement costs only itself: it is
 * logged and reading goes on. Text that does not open as a bank, or a file that cannot be opened,
 * gives no bank at all. A LogCapture has to exist before the read whose messages it collects.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Log.h"
#include "services/music/SoundBankReader.h"

namespace {

const std::string header = "tessary-bank 1\ntempo 120\nmetre 4/4\nbars 2\n"
                           "chord F = F A C\nchord C = C E G\nharmony F C\n";

std::string ErrorsOf(const LogCapture& pLog) {
    std::string text;
    for (const auto& line : pLog.Lines()) {
        if (line.level == LogLevel::Error) text += line.text + "\n";
    }
    return text;
}

}  // namespace

TEST(SoundBankReader, TheShippedBankReadsCleanlyWithEveryEventOfTheApp) {
    LogCapture log;
    const auto bank = SoundBankReader::ReadFile(std::filesystem::path(TESSARY_SOURCE_ASSETS) / "Tessary_Soundbank.bnk");
    ASSERT_TRUE(bank);
    EXPECT_EQ(ErrorsOf(log), "");
    std::vector<std::string> names{"Mus_StartMusic", "Mus_StopMusic", "Mus_Piano", "UI_GridStart", "UI_ColorSelection",
                                   "UI_TutoStepValidation", "UI_TutoFinish", "UI_HomeButton", "UI_Clic", "UI_Trash"};
    for (int layer = 1; layer <= 5; ++layer) {
        names.push_back("Mus_Layer" + std::to_string(layer) + "_On");
        names.push_back("Mus_Layer" + std::to_string(layer) + "_Off");
    }
    for (const auto& name : names) EXPECT_TRUE(bank->events.count(name)) << name;
    // Every layer has music of its own.
    for (int part = 0; part < SoundBank::partCount; ++part) {
        bool hasNotes = false;
        for (const auto& track : bank->lstTracks) hasNotes |= track.part == part && !track.lstNotes.empty();
        EXPECT_TRUE(hasNotes) << "part " << part;
    }
}

// Four steps to a bar of 1920 ticks make 480 ticks a step. A plain number picks a note of the
// bar's chord, counted up from the track's octave: under F, 1 is F3 (53) and 2 is A3 (57), held
// for two steps by the dash. 3 is C4 (60), and the quote lifts it an octave to 72. A plus stacks
// notes, a dot rests, and kick stands for key 36.
TEST(SoundBankReader, TokensBecomeNotesOnTheTicksOfTheirSteps) {
    const auto read = SoundBankReader::Read(header +
                                                "drum kick 36\n"
                                                "track t part=2 channel=1 program=32 steps=4 octave=3 velocity=70\n"
                                                "play 1: 1 2:90 - 3'\n"
                                                "play 2: 1+3 . kick Bb2\n"
                                                "play 1: . . . F#2   # a sharp, then a comment\n",
                                            "test");
    ASSERT_TRUE(read);
    const SoundBank& bank = *read;
    ASSERT_EQ(bank.lstTracks.size(), 1u);
    const auto& notes = bank.lstTracks[0].lstNotes;
    struct Expected {
        int tick, length, key, velocity;
    };
    // Sorted by tick, not by line: the F#2 of the last play line comes ahead of bar 2, but after
    // the C5 that shares its tick.
    const Expected expected[] = {
        {0, 480, 53, 70},    {480, 960, 57, 90}, {1440, 480, 72, 70},  // F3, A3 held, C5
        {1440, 480, 42, 70},                                            // F#2 of a later line
        {1920, 480, 48, 70}, {1920, 480, 55, 70},                       // C3+G3 under the chord C
        {2880, 480, 36, 70}, {3360, 480, 46, 70},                       // kick, Bb2
    };
    ASSERT_EQ(notes.size(), std::size(expected));
    for (std::size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(notes[i].tick, expected[i].tick) << i;
        EXPECT_EQ(notes[i].length, expected[i].length) << i;
        EXPECT_EQ(notes[i].key, expected[i].key) << i;
        EXPECT_EQ(notes[i].velocity, expected[i].velocity) << i;
    }
    EXPECT_EQ(bank.HarmonyAt(1919), (std::vector<int>{5, 9, 0}));
    EXPECT_EQ(bank.HarmonyAt(1920), (std::vector<int>{0, 4, 7}));
    // Two bars last 3840 ticks, so this tick wraps round to the F of the first bar.
    EXPECT_EQ(bank.HarmonyAt(3840), (std::vector<int>{5, 9, 0}));
}

TEST(SoundBankReader, AMalformedStatementIsReportedWithItsLineAndTheRestStillPlays) {
    struct Case {
        const char* line;
        const char* error;
    };
    const Case cases[] = {
        {"tempo fast", "tempo must be a number"},
        {"bars 0", "bars must be a whole number"},
        {"harmony F G", "unknown chord \"G\""},
        {"track t part=7 channel=1 program=0", "part must be a whole number"},
        {"track t part=1 channel=16 program=0", "channel must be a number"},
        {"play 1: C4 C4", "play needs a track"},
        {"piano channel=5 program=0 low=C4 high=D4", "at least an octave"},
        {"cue c channel=6 program=0 step=0.1: 1 2", "a cue has no chord"},
        {"event UI_Clic bounce", "event actions"},
        {"event UI_Clic cue nowhere", "unknown cue nowhere"},
        {"volume 11", "unknown statement"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        // A good event follows each bad line, and finding it in the bank shows that reading went
        // on.
        const auto bank = SoundBankReader::Read(header + c.line + "\nevent Mus_StartMusic start\n", "test.bnk");
        ASSERT_TRUE(bank);
        const std::string errors = ErrorsOf(log);
        EXPECT_NE(errors.find(c.error), std::string::npos) << c.line << " gave: " << errors;
        // An unknown cue is let through without its line number.
        EXPECT_TRUE(errors.find("line 8") != std::string::npos || errors.find("unknown cue") != std::string::npos) << errors;
        EXPECT_TRUE(bank->events.count("Mus_StartMusic")) << c.line;
    }
}

TEST(SoundBankReader, FormFeedsAndVerticalTabsAreBlanksLikeSpaces) {
    LogCapture log;
    // The first line holds only a form feed, so the reader must pass over it to find the bank's
    // opening line on the second.
    const auto bank = SoundBankReader::Read("\f\ntessary-bank 1\n\v\f \n\vtempo\f90\v\nbars 3\n", "t");
    ASSERT_TRUE(bank);
    EXPECT_DOUBLE_EQ(bank->tempo, 90.0);
    EXPECT_EQ(bank->bars, 3);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << ErrorsOf(log);
}

TEST(SoundBankReader, APlayLineWithTheWrongNumberOfStepsAddsNothing) {
    LogCapture log;
    const auto bank = SoundBankReader::Read(header + "track t part=1 channel=1 program=0 steps=4\nplay 1: C4 D4 E4\n", "t");
    ASSERT_EQ(bank->lstTracks.size(), 1u);
    // Three notes for four steps: the line is dropped whole instead of being padded, but its track
    // stays.
    EXPECT_TRUE(bank->lstTracks[0].lstNotes.empty());
    EXPECT_TRUE(log.Contains("expected 4 steps, found 3"));
}

TEST(SoundBankReader, ChannelsSharedBetweenPartsAndTextThatIsNoBankAreReported) {
    {
        LogCapture log;
        SoundBankReader::Read(header + "track a part=1 channel=3 program=0\ntrack b part=2 channel=3 program=0\n", "t");
        // A fade is sent to a whole channel, so two parts sharing one could not fade apart.
        EXPECT_TRUE(log.Contains("channel 3 is used by part 1 and part 2"));
    }
    {
        LogCapture log;
        EXPECT_FALSE(SoundBankReader::Read("<xml>not a bank</xml>\nevent A start\n", "t"));
        EXPECT_TRUE(log.Contains("not a sound bank"));
        // Just one error: the event line below the bad opening is not reported as well.
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
    {
        LogCapture log;
        EXPECT_FALSE(SoundBankReader::ReadFile("/nonexistent/Tessary_Soundbank.bnk"));
        EXPECT_TRUE(log.Contains("cannot open sound bank"));
    }
}
