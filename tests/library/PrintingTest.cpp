/*
 * Drives printing from the manage screen as a parent would: open a drawing, tap print, answer the
 * gate's question, then read the message. The headless printer keeps what it was given, so the
 * tests open the resulting PDF with PrintedPdf and check its pages, size, colours and words. The
 * printer can also be told which outcome to report, or to hold it back, which covers cancelled,
 * failed and late endings. Steps are separated by waits because the popup, the gate's success and
 * the message all take scene time.
 */
#include "MainSceneFixture.h"

#include <fstream>
#include <set>
#include <sstream>

#include "PrintedPdf.h"
#include "account/GoogleAnalyticsSingleton.h"
#include "canvas/GouachePalette.h"
#include "engine/ui/Label.h"
#include "library/DrawingPrintout.h"
#include "parents/MenuEquation.h"
#include "services/TranslatedText.h"
#include "tutorials/TutoData.h"
#include "tutorials/TutorialDataLoading.h"
#include "tutorials/TutorialPicture.h"

namespace {
// Adds the printing steps to the main scene fixture. The Open helpers and the gate act on the
// running scene, so they need Start() first, and the drawings must be given before that.
class PrintingTest : public MainSceneTest {
protected:
    HeadlessPrinter& Printer() { return platform.Printer(); }
    MenuEquation& Gate() { return *Manage().menuEquation; }

    void OpenFreeDrawing() {
        MenuAccueuil::ItemsOf(*Home().LibertyContentParent).at(0)->OnClick();
        Frames(2);
    }
    void OpenTutorialDrawing() {
        MenuAccueuil::ItemsOf(*Home().TutoContentParent).at(0)->OnClick();
        Frames(2);
    }
    // The print button, then the gate's question answered as a parent types it.
    void PrintThroughTheGate() {
        Tap(Named("btnPrint"));
        ASSERT_TRUE(Gate().IsShown());
        // The popup grows in before its keys take taps.
        Wait(0.6);
        // The answer is read from the gate itself, since the question may differ each time. Its
        // two digits are tapped in order, so the answer must have at least two characters.
        const std::string answer = Gate().answer;
        Tap(Named(std::string("btnDigit") + answer[0]));
        Tap(Named(std::string("btnDigit") + answer[1]));
        // The gate blinks its success, then the follow-up runs.
        Wait(1.5);
    }
    // An empty string means that no message is on screen, whether the panel is missing or merely
    // hidden.
    std::string Message() {
        Object* panel = scene->Find("panPrintMessage");
        if (!panel || !panel->ActiveInHierarchy()) return "";
        return Manage().lblPrintMessage->LblText()->text;
    }
    static std::string Translated(const std::string& pKey) { return TranslationManager::Instance().Translate(pKey); }

    // Builds the record of a finished tutorial from the app's own Tutorials.txt: the final colours
    // of the one with this id, behind an edit count of 0. An unknown id gives an empty string.
    static std::string TutorialRecord(const std::string& pId) {
        std::ifstream in(std::filesystem::path(TESSARY_SOURCE_ASSETS) / "Tutorials.txt");
        std::stringstream text;
        text << in.rdbuf();
        for (const std::string& line : TutorialDataLoading::SplitLines(text.str())) {
            const TutoData tutorial(line);
            if (tutorial.id != pId) continue;
            const GridString finished = TutorialPicture::FinalColors(tutorial);
            return "0|" + GridString::Write(finished.largeur, finished.hauteur, finished.lstColors);
        }
        return "";
    }
};
}  // namespace

TEST_F(PrintingTest, PrintingWaitsForTheGateThenPrintsThePicture) {
    GivenDrawings({Record48(0, 12)});
    Start();
    OpenFreeDrawing();
    Tap(Named("btnPrint"));
    EXPECT_TRUE(Gate().IsShown());
    // Long enough for a print that did not wait for the answer to show up.
    Wait(2);
    EXPECT_TRUE(Printer().lstDocuments.empty()) << "nothing leaves the app before the gate";

    // Closing the gate prints nothing.
    Gate().Hide();
    Wait(1);
    EXPECT_TRUE(Printer().lstDocuments.empty());

    PrintThroughTheGate();
    ASSERT_EQ(Printer().lstPrinted.size(), 1u);
    const PrintedPdf pdf(Printer().lstPrinted.front());
    ASSERT_EQ(pdf.PageCount(), 1) << "a free drawing prints as its picture only";
    const auto [width, height] = pdf.PageSize(1);
    EXPECT_NEAR(width, PaperSize::A4().height, 0.5) << "the wide 8 x 6 picture on landscape A4";
    EXPECT_NEAR(height, PaperSize::A4().width, 0.5);
    // The twelve first triangles are red: the picture's lower-left column.
    const PrintedPdf::Pixels pixels = pdf.Render(1, 50);
    ASSERT_GT(pixels.width, 0);
    // The expected cell size in pixels: the margin goes from millimetres to points, then to pixels
    // at 50 dots per inch (72 points to the inch), and the six rows share the height left between
    // two margins.
    const double cell = (pixels.height - 2 * DrawingPrintout::kMarginMillimetres * PaperSize::kPointsPerMillimetre * 50 / 72) / 6;
    // The eight columns are centred across the page; half a cell further in is the middle of the
    // first one. Twelve triangles at two per cell fill six cells, one whole column, so red is
    // expected at mid-height too.
    const int x = static_cast<int>((pixels.width - 8 * cell) * 0.5 + cell * 0.5);
    const Color red = pixels.At(x, pixels.height / 2);
    EXPECT_GT(red.r, 0.95f);
    EXPECT_LT(red.g, 0.05f);
    EXPECT_EQ(Message(), Translated("print_done"));
    Wait(MenuGestion::printMessageTime + 0.5);
    EXPECT_EQ(Message(), "");
}

TEST_F(PrintingTest, LetterPaperWhereTheDeviceAsksForIt) {
    GivenDrawings({Record48(0, 12)});
    Printer().paper = PaperSize::Letter();
    Start();
    OpenFreeDrawing();
    PrintThroughTheGate();
    ASSERT_EQ(Printer().lstPrinted.size(), 1u);
    const auto [width, height] = PrintedPdf(Printer().lstPrinted.front()).PageSize(1);
    // Letter is 8.5 x 11 inches, and the wide picture turns it: 11 * 72 = 792 points by 8.5 * 72 =
    // 612.
    EXPECT_NEAR(width, 792.0, 0.5);
    EXPECT_NEAR(height, 612.0, 0.5);
}

TEST_F(PrintingTest, ATutorialDrawingAlsoPrintsAsColourByNumber) {
    GivenDrawings({}, {TutorialRecord("cat")});
    Start();
    OpenTutorialDrawing();
    PrintThroughTheGate();
    ASSERT_EQ(Printer().lstPrinted.size(), 1u);
    const PrintedPdf pdf(Printer().lstPrinted.front());
    ASSERT_EQ(pdf.PageCount(), 2);
    EXPECT_TRUE(pdf.Words(1).empty()) << "the picture page has no text";
    std::set<std::string> numbers;
    // A number is printed once for each triangle that needs it, so a set keeps the different ones.
    for (const PrintedPdf::Word& word : pdf.Words(2)) numbers.insert(word.text);
    // Picture and numbers travel as two pages of one job, not as two jobs.
    ASSERT_EQ(Printer().lstDocuments.size(), 1u);
    EXPECT_FALSE(numbers.empty());
    EXPECT_TRUE(numbers.count("1"));
}

// Whatever the system's printing answers, the parent is told in words and the app goes on.
TEST_F(PrintingTest, EveryEndOfAPrintIsToldToTheParent) {
    // An empty key means that no message is expected: when the outcome is Opened, the parent is
    // told nothing.
    const struct {
        IPrinter::Outcome outcome;
        const char* key;
    } cases[] = {
        {IPrinter::Outcome::Printed, "print_done"},
        {IPrinter::Outcome::Cancelled, "print_cancelled"},
        {IPrinter::Outcome::NoPrinter, "print_noPrinter"},
        {IPrinter::Outcome::Failed, "print_failed"},
        {IPrinter::Outcome::Opened, ""},
    };
    GivenDrawings({Record48(0, 12)});
    Start();
    OpenFreeDrawing();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Printer().nextOutcome = c.outcome;
        PrintThroughTheGate();
        EXPECT_EQ(Message(), c.key[0] ? Translated(c.key) : "");
        EXPECT_FALSE(Manage().IsPrinting());
        // The message must be gone before the next round, or that round could read the text of
        // this one.
        Wait(MenuGestion::printMessageTime + 0.5);
    }
    for (const auto& c : cases) {
        // Text equal to its own key counts as missing from the table.
        if (c.key[0]) EXPECT_NE(Translated(c.key), c.key) << "every message is in the table";
    }
}

// The parent leaves the screen while the dialog is open; the dialog's end
// comes later and leaves nothing behind for the next drawing shown.
TEST_F(PrintingTest, ADialogThatEndsAfterTheScreenWasLeftLeavesNoMessage) {
    GivenDrawings({Record48(0, 12), Record48(0, 30)});
    Start();
    // The printer now keeps its outcome to itself, like a system dialog left open, until Poll() is
    // called with the hold released.
    Printer().holdOutcome = true;
    OpenFreeDrawing();
    PrintThroughTheGate();
    EXPECT_TRUE(Manage().IsPrinting());
    Tap(Named("btnPrint"));
    Wait(1);
    EXPECT_FALSE(Gate().IsShown()) << "no second job while the dialog is open";
    Controller().Back();
    Wait(1);
    Printer().holdOutcome = false;
    // The outcome arrives here, with home on screen: it must end the job without putting up a
    // message.
    Printer().Poll();
    EXPECT_FALSE(Manage().IsPrinting());
    MenuAccueuil::ItemsOf(*Home().LibertyContentParent).at(1)->OnClick();
    Frames(2);
    EXPECT_EQ(Message(), "");
    // Waits longer than a message lasts, so that one arriving late or a leftover timer would not
    // go unnoticed.
    Wait(MenuGestion::printMessageTime + 1);
    EXPECT_EQ(Message(), "");
    // And printing works again.
    PrintThroughTheGate();
    // The held job counts as printed as well, so this one is the second.
    EXPECT_EQ(Printer().lstPrinted.size(), 2u);
    EXPECT_EQ(Message(), Translated("print_done"));
}

TEST_F(PrintingTest, APageThatCannotBeWrittenIsAFailureNotACrash) {
    GivenDrawings({Record48(0, 12)});
    Start();
    // The printer's folder is a file: nothing can be written there.
    std::ofstream(Printer().Folder()) << "in the way";
    OpenFreeDrawing();
    PrintThroughTheGate();
    EXPECT_TRUE(Printer().lstPrinted.empty());
    EXPECT_EQ(Message(), Translated("print_failed"));
}

TEST_F(PrintingTest, MessagesAreTranslated) {
    for (const std::string language : {"fr", "ja", "de"}) {
        SCOPED_TRACE(language);
        TranslationManager::Instance().SetLanguage(language, false);
        for (const char* key : {"print_title", "print_done", "print_cancelled", "print_noPrinter", "print_failed"}) {
            const std::string text = TranslationManager::Instance().Translate(key);
            EXPECT_FALSE(text.empty());
            EXPECT_NE(text, key);
            // Switches to English for the comparison only, then back, so that the next key is read
            // in the language under test.
            TranslationManager::Instance().SetLanguage("en", false);
            EXPECT_NE(text, TranslationManager::Instance().Translate(key)) << key;
            TranslationManager::Instance().SetLanguage(language, false);
        }
    }
    // The translation manager is shared by the whole process; without this, later tests would run
    // in German, the last language of the loop.
    TranslationManager::Instance().SetLanguage("en", false);
}
