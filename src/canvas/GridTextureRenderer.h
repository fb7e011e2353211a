#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "canvas/GridString.h"
#include "engine/Color.h"
#include "engine/Texture.h"
#include "engine/Vector.h"

// Turns a drawing into a picture without the scene's grid: the triangle
// pattern of a normal grid, rasterised into a new RGB texture wrapped as a
// sprite. Stateless; callers keep the sprites they get.
class GridTextureRenderer {
public:
    // Larger pictures are refused rather than allocated: the export is 2048 high.
    static constexpr int MaxPictureSide = 8192;

    // The picture of a grid string; nullptr (and an error line) when the
    // string or the height cannot make a picture.
    static std::shared_ptr<Sprite> GetSprite(std::string_view pChaineData, int pHeight);

    // The picture of one tutorial step: the listed triangles in the step's
    // colour on an otherwise white grid. The editor's palette and step item
    // resolve to this colour and index list.
    static std::shared_ptr<Sprite> GetSpriteForTutorialEditorStepItem(const Color& pStepColor,
                                                                      const std::vector<int>& pLstTriangleIndex,
                                                                      int pNbColumns, int pNbRows, int pHeight);

    // pColor1 when pPoint is strictly nearer to pCoin1 than to pCoin2, else pColor2.
    static Color PaintTriangle(Vector2 pPoint, Vector2 pCoin1, Vector2 pCoin2, const Color& pColor1,
                               const Color& pColor2);

    // The colours of a step picture; without a result, pError names the fault.
    // Indices outside the grid are skipped with a warning.
    static std::optional<GridString> StepColors(const Color& pStepColor, const std::vector<int>& pLstTriangleIndex,
                                                int pNbColumns, int pNbRows, std::string& pError);

    // Picture width for a height: integer part of columns / rows × height, in single precision.
    static int PictureWidth(int pNbColumns, int pNbRows, int pHeight);

    // A new, applied texture of the grid's picture; nullptr when the size is refused (pError says why).
    static std::shared_ptr<Texture> CreateTexture(const GridString& pGrid, int pHeight, std::string& pError);

    // Both paint every pixel of a texture of the grid's picture size; false
    // (nothing painted) when the texture or the colour list does not fit the grid.
    // The first follows the per-pixel rule literally and is the reference for
    // the second, which writes the same pixels as runs.
    static bool PaintPixelsOneByOne(const GridString& pGrid, Texture& pTexture);
    static bool PaintPixels(const GridString& pGrid, Texture& pTexture);

private:
    static std::shared_ptr<Sprite> SpriteOrNull(const std::optional<GridString>& pGrid, int pHeight,
                                                const std::string& pError);
    static bool Fits(const GridString& pGrid, const Texture& pTexture);
};
