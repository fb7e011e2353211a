// Writes the tutorial file from the pictures below.
//
// Each picture is a header "id largeur hauteur steps" followed by one line per
// grid row, top row first, one letter per cell ('.' stays white). Each letter
// of the steps is one step painting the triangles of that colour; an
// upper-case letter is a step of its lower-case colour over the cells written
// in upper case, so one colour can come back in a later step.
//
// A header ending in "halves" gives two letters per cell instead: the half
// holding the cell's left edge, then the half holding its right edge. Which
// halves those are follows the grid's diagonals: in cell (c, r), rows counted
// from the bottom, the diagonal rises to the right when c + r is odd and falls
// when it is even, so ".r" fills the lower-right half of a rising cell (a "/"
// edge) and "r." the lower-left half of a falling one (a "\" edge).
//
//   tessary-make-tutorials [output file]   (standard output without one)

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tutorials/TutoData.h"

namespace {

// Letter of a colour -> its pot's position in the drawing screen's palette.
const std::map<char, int> kPotOfLetter = {
    {'r', 0}, {'o', 1}, {'y', 2}, {'g', 3}, {'b', 4}, {'p', 5}, {'i', 6}, {'k', 7}, {'w', 8},
};

// The text begins with a line break, which ReadPictures skips as an empty line. Rows are read
// exactly as written, so an indent or a trailing space counts as a cell. In "tree", the steps gkrG
// paint the crown, trunk and fruit, then come back to green for the ground written in G.
const char* const kPictures = R"(
cat 12 10 okgi
............
.o........o.
.oo......oo.
.oiooooooio.
.oooooooooo.
.ogkoooogko.
.oooooooooo.
.ooooiioooo.
.ooookkoooo.
..oooooooo..
dog 12 10 oki
............
...oooooo...
.kkooooookk.
.kkokookokk.
.kkooooookk.
..kooooook..
...ookkoo...
...ookkoo...
...ooiioo...
....oiio....
fish 12 10 oykb
............
.....yy.....
....yyyy....
..oooooooo.o
.ookoooooooo
.ooooyoooooo
..oooooooo.o
....yyyy....
.....yy.....
b.b.....b..b
bird 12 10 byokg
............
....bbbb....
...bbbbbb...
..bkbbbbbb..
.oobbbbbbbbb
..bbbyyyybbb
..bbbbyybbb.
...bbbbbbb..
....o..o....
gggggggggggg
turtle 12 10 goyk
............
............
..gggggg....
.ggoggogg...
.gggggggg.yy
ggoggogggyyk
gggggggggyyy
.yy....yy...
.yy....yy...
............
elephant 12 10 bik
............
...bbbbbbb..
..bbbbbbbbb.
.bkbiibbbbb.
.bbiibbbbbbb
.b.iibbbbbbb
.b..bbbbbbbb
.b..bb.bb.bb
bb..bb.bb.bb
............
car 12 10 rbky
............
............
...rrrrr....
..rbbrbbr...
..rbbrbbrr..
rrrrrrrrrrrr
rrrrrrrrrrry
rrkkrrrrkkrr
..kk....kk..
............
boat 12 10 rykgb halves
.......gkky.............
........kkyyy...........
........kkyyyyy.........
........kkyyyyyyy.......
........kkyyyyyyyyy.....
........kk..............
........kk..............
rrrrrrrrrrrrrrrrrrrrrrrr
...rrrrrrrrrrrrrrrrrr...
bbbbbbbbbbbbbbbbbbbbbbbb
rocket 14 14 brwoy halves
.............rr.............
...........rrrrrr...........
.........rrrrrrrrrr.........
........bbbbbbbbbbbb........
........bbbbwwwwbbbb........
........bbbbwwwwbbbb........
........bbbbbbbbbbbb........
.......rbbbbbbbbbbbbr.......
.....rrrbbbbbbbbbbbbrrr.....
....rrrrbbbbbbbbbbbbrrrr....
..........ooyyyyoo..........
..........ooyyyyoo..........
............oooo............
............................
train 16 14 rbwkyo
................
.kk.............
..kk............
...kk...........
...kk....bbbbbb.
...kk....bwwwwb.
...kk....bwwwwb.
.rrrrrrrrbwwwwb.
.rrrrrrrrbbbbbb.
yrrrrrrrrrrrrrr.
.rrrrrrrrrrrrrr.
..kkk..kkk..kkk.
..kkk..kkk..kkk.
oooooooooooooooo
plane 16 14 rywb
................
................
.r..............
.rr.....yy......
.rrr....yyy.....
.rrrrrrrrrrrrr..
.rrwrwrwrwrwrrr.
..rrrrrrrrrrrrry
.......yyy......
......yyy.......
................
...bbbb.........
..bbbbbb....bbb.
...........bbbbb
apple 12 10 rkgw
......k.....
.....kggg...
..rrrrkrrr..
.rrrrrrrrrr.
.rrwrrrrrrr.
.rwrrrrrrrr.
.rrrrrrrrrr.
..rrrrrrrr..
...rrrrrr...
....rr.rr...
icecream 14 14 opir
......rr......
.....iiii.....
....iiiiii....
....iiiiii....
...pppppppp...
...pppppppp...
...pppppppp...
...oooooooo...
....oooooo....
....oooooo....
.....oooo.....
.....oooo.....
......oo......
......oo......
cake 12 10 yirgpob
...o..o..o..
...r..p..g..
...r..p..g..
.iiiiiiiiii.
.yyyyyyyyyy.
.yyyyyyyyyy.
.iiiiiiiiii.
.yyyyyyyyyy.
.yyyyyyyyyy.
bbbbbbbbbbbb
strawberry 12 10 rgy
.....g......
...gggggg...
..gggggggg..
.rrrrrrrrrr.
.ryrrryrrry.
.rrrryrrrrr.
..ryrrrryr..
...rrrrrr...
....ryrr....
.....rr.....
carrot 12 10 org
.........g.g
........ggg.
.......oogg.
......oooo..
.....oroo...
....oooo....
...ooro.....
..ooo.......
.oo.........
o...........
house 12 10 rybog halves
.........rrrrrr.........
.......rrrrrrrrrr.......
.....rrrrrrrrrrrrrr.....
...rrrrrrrrrrrrrrrrrr...
.rrrrrrrrrrrrrrrrrrrrrr.
....yyyyyyyyyyyyyyyy....
....yybbbbyyyybbbbyy....
....yyyyyyooooyyyyyy....
....yyyyyyooooyyyyyy....
gggggggggggggggggggggggg
sun 12 10 oykr
y....yy....y
.y..oooo..y.
...oooooo...
..ookookoo..
yooooooooooy
yooroooorooy
..oookkooo..
...oooooo...
.y..oooo..y.
y....yy....y
tree 14 14 gkrG
.....gggg.....
...gggggggg...
..gggrgggggg..
.gggggggggrgg.
.ggrggggggggg.
.gggggggrgggg.
..gggggggggg..
...gggggggg...
......kk......
......kk......
......kk......
.....kkkk.....
GGGGGGGGGGGGGG
GGGGGGGGGGGGGG
rainbow 16 14 roygbpi
................
................
......rrrr......
....rrroorrr....
..rroooooooorr..
..rooyyyyyyoor..
.rooyggggggyoor.
rroyggbbbbggyorr
royygbppppbgyyor
roygbpp..ppbgyor
roygbp....pbgyor
iiiii......iiiii
iiiiii....iiiiii
.iiii......iiii.
flower 12 10 iygo
.....ii.....
...i.ii.i...
...iiyyii...
.iiiyyyyiii.
...iiyyii...
...i.ii.i...
.....gg.....
..gg.gg.gg..
...oooooo...
....oooo....
butterfly 12 10 piyk
...k....k...
....k..k....
.ppp.kk.ppp.
ppyppkkppypp
pppppkkppppp
.ppppkkpppp.
..iiikkiii..
.iiyikkiyii.
.iiiikkiiii.
..ii.kk.ii..
ladybug 12 10 rkg
....kkkk....
...kkkkkk...
..rrrkkrrr..
.rrkrkkrkrr.
.rrrrkkrrrr.
.rkrrkkrrkr.
.rrrrkkrrrr.
..rkrkkrkr..
...rrkkrr...
gggggggggggg
christmastree 14 14 gyrbk halves
.............yy.............
............yyyy............
.............gg.............
...........gggbbg...........
.........gggrrggggg.........
.......gggggggggbbggg.......
.....gggyyggggggggggggg.....
...gggggggggggggggrrggggg...
.gggggbbggggggggggggyyggggg.
............kkkk............
............kkkk............
........rrrrrrrrrrrr........
..........rrrrrrrr..........
............................
snowman 12 10 bwkor
bbbbkkkkbbbb
bbbbkkkkbbbb
bbbkkkkkkbbb
bbbbwwwwbbbb
bbbwkwwkwbbb
bbbwwowwwbbb
bbrrrrrrrrbb
bbwwwkwwwwbb
bwwwwkwwwwwb
bwwwwwwwwwwb
gift 12 10 rby
...yy..yy...
....yyyy....
.rrrryyrrrr.
.rrrryyrrrr.
.yyyyyyyyyy.
..bbbyybbb..
..bbbyybbb..
..bbbyybbb..
..bbbyybbb..
..bbbyybbb..
egg 12 10 pygib
....pppp....
...pppppp...
..yyyyyyyy..
..gggggggg..
.iiiiiiiiii.
.yiyiyiyiyi.
.bbbbbbbbbb.
..pppppppp..
...pppppp...
....pppp....
bunny 12 10 iwkrg
..ii....ii..
..iw....wi..
..iw....wi..
..iw....wi..
..iiiiiiii..
.iikiiiikii.
.iiiirriiii.
.iiiiwwiiii.
..iiiiiiii..
gggggggggggg
chick 12 10 ykob
....yyyy....
...yyyyyy...
...ykyyky...
..yyyooyyy..
..yyyyyyyy..
.b.b.bb.b.b.
.bbbbbbbbbb.
.bbbbbbbbbb.
..bbbbbbbb..
...bbbbbb...
pumpkin 12 10 okg
.....kkgg...
...oooooo...
.oooooooooo.
.ookkookkoo.
oooookkooooo
oooooooooooo
ookkkkkkkkoo
.oookkkkooo.
.oooooooooo.
...oooooo...
bat 12 10 kry
..........yy
....k..k..yy
k...kkkk...k
kk..krrk..kk
kkkkkkkkkkkk
kkkkkkkkkkkk
.kk.kkkk.kk.
..k..kk..k..
............
............
ghost 12 10 pwk
pppppppppppp
ppppwwwwpppp
pppwwwwwwppp
ppwwkwwkwwpp
ppwwkwwkwwpp
ppwwwwwwwwpp
ppwwwkkwwwpp
ppwwwwwwwwpp
ppwwwwwwwwpp
ppwpwwpwwpwp
)";

// A picture a small child finishes without tiring.
constexpr size_t kFewestSteps = 3;
// Upper-case steps count as well. The message in CheckPicture spells out both limits, so change it
// together with them.
constexpr size_t kMostSteps = 8;

// One picture as read from the text, with its rows still top first. ReadPictures fills it without
// checking the rows; LetterOf and ToTutorial index into them directly, so CheckPicture has to pass
// first.
struct Picture {
    std::string id;
    int largeur = 0;
    int hauteur = 0;
    std::string steps;
    bool halves = false;
    std::vector<std::string> rows;

    // The number of characters a cell takes in a row: a halves picture 12 cells wide has rows of
    // 24.
    int LettersPerCell() const { return halves ? 2 : 1; }
    // The letter of a triangle: odd indices hold the left edge, even ones the right.
    char LetterOf(int pColumn, int pRow, bool pLeftHalf) const {
        // Turns a row counted from the bottom into one counted from the top: with 10 rows, row 0
        // is the last line and row 9 the first.
        const std::string& line = rows[hauteur - 1 - pRow];
        // Without halves both triangles of a cell get the same letter, which fills the whole
        // square.
        return halves ? line[2 * pColumn + (pLeftHalf ? 0 : 1)] : line[pColumn];
    }
};

// Splits the text into pictures. A header that cannot be read sets pError and gives an empty list,
// dropping the pictures read so far; faults in the rows are left to CheckPicture.
std::vector<Picture> ReadPictures(std::string& pError) {
    std::vector<Picture> pictures;
    std::istringstream in(kPictures);
    std::string line;
    while (std::getline(in, line)) {
        // Empty lines are skipped only between pictures. Inside one, an empty line counts as a row
        // and fails the width check.
        if (line.empty()) continue;
        Picture picture;
        std::istringstream header(line);
        if (!(header >> picture.id >> picture.largeur >> picture.hauteur >> picture.steps)) {
            pError = "bad header \"" + line + "\"";
            return {};
        }
        std::string mode;
        // A header with no fifth word, or with a word other than "halves", gives one letter per
        // cell.
        picture.halves = static_cast<bool>(header >> mode) && mode == "halves";
        // The row count is tested before getline, otherwise the loop would consume the next
        // picture's header after the last row. A picture written one row short does take that
        // header as a row, and CheckPicture then rejects it for its width or its letters.
        for (int r = 0; r < picture.hauteur && std::getline(in, line); ++r) picture.rows.push_back(line);
        pictures.push_back(picture);
    }
    return pictures;
}

// Returns the first fault found in words, or an empty string when the picture can be converted.
// The number and width of the rows come first because everything later reads cells by position.
std::string CheckPicture(const Picture& pPicture) {
    if (static_cast<int>(pPicture.rows.size()) != pPicture.hauteur) return "too few rows";
    for (const auto& row : pPicture.rows) {
        const int width = pPicture.largeur * pPicture.LettersPerCell();
        if (static_cast<int>(row.size()) != width) return "row \"" + row + "\" is not " + std::to_string(width) + " wide";
        for (char cell : row) {
            // The comparison keeps the case: a cell written G needs a step G, and a step g does
            // not cover it.
            if (cell != '.' && pPicture.steps.find(cell) == std::string::npos) return std::string("cell '") + cell + "' has no step";
        }
    }
    if (pPicture.steps.size() < kFewestSteps || pPicture.steps.size() > kMostSteps) return "not 3 to 8 steps";
    for (char step : pPicture.steps) {
        // Upper-case letters share the pot of their lower-case form, so G finds pot 3 just as g
        // does. This check is what lets ToTutorial call at() without an exception.
        if (!kPotOfLetter.count(static_cast<char>(std::tolower(step)))) return std::string("no pot for '") + step + "'";
        // Looks for the letter in its exact case, so that no step is left without a triangle to
        // paint.
        const bool painted = std::any_of(pPicture.rows.begin(), pPicture.rows.end(),
                                         [step](const std::string& pRow) { return pRow.find(step) != std::string::npos; });
        if (!painted) return std::string("step '") + step + "' paints nothing";
    }
    return "";
}

// Makes one tutorial step per letter of the header, in that order. Each step scans the whole grid
// again and collects the triangles with its letter.
TutoData ToTutorial(const Picture& pPicture) {
    TutoData tuto;
    tuto.id = pPicture.id;
    tuto.largeur = pPicture.largeur;
    tuto.hauteur = pPicture.hauteur;
    for (char letter : pPicture.steps) {
        auto step = std::make_shared<TutoDataStep>();
        step->colorIndex = kPotOfLetter.at(static_cast<char>(std::tolower(letter)));
        // Columns go outside and rows inside, in the order of the cell numbers, so the indices of
        // a step are added in rising order.
        for (int c = 0; c < pPicture.largeur; ++c) {
            for (int r = 0; r < pPicture.hauteur; ++r) {
                // Cells are numbered up each column from the bottom left: in a grid 10 high,
                // column 5, row 9 is cell 59.
                const int cell = c * pPicture.hauteur + r;
                // The right half takes the even index and the left half the odd one. In the top
                // row of "boat", column 5 is written "y.", so only its left half is yellow: cell
                // 59, triangle 119.
                if (pPicture.LetterOf(c, r, false) == letter) step->AddTriangleIndex(2 * cell);
                if (pPicture.LetterOf(c, r, true) == letter) step->AddTriangleIndex(2 * cell + 1);
            }
        }
        tuto.lstSteps.push_back(step);
    }
    return tuto;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto pictures = ReadPictures(error);
    if (!error.empty()) {
        std::cerr << "make-tutorials: " << error << "\n";
        return 1;
    }
    // The whole text is put together before the output is opened, so a faulty picture leaves an
    // existing file as it was.
    std::string text;
    for (const auto& picture : pictures) {
        // The first faulty picture stops the run, named by its id.
        if (const auto fault = CheckPicture(picture); !fault.empty()) {
            std::cerr << "make-tutorials: " << picture.id << ": " << fault << "\n";
            return 1;
        }
        // The line break goes between tutorials, not before the first.
        if (!text.empty()) text += "\n";
        text += ToTutorial(picture).ToString();
    }
    if (argc < 2) {
        // Standard output gets a closing line break that the file does not get.
        std::cout << text << "\n";
        return 0;
    }
    // Binary mode keeps line breaks as written, so the file has the same bytes on every platform.
    std::ofstream out(argv[1], std::ios::binary);
    out << text;
    // The stream also tests false when the file could not be opened, so one test covers opening
    // and writing.
    if (!out) {
        std::cerr << "make-tutorials: cannot write " << argv[1] << "\n";
        return 1;
    }
    // Reports go to standard error in both modes, which leaves standard output to the tutorial
    // text.
    std::cerr << "make-tutorials: " << pictures.size() << " tutorials written to " << argv[1] << "\n";
    return 0;
}
