#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Texture.h"

class Image;
class UISlide;

// One paint pot of the palette: its colour and name, its selected look (a
// paint blob grows over it) and a cover, its first child, that slides over
// it while it may not be used.
class Gouache : public Component {
public:
    using StatusUpdateGouacheSelected = std::function<void(Gouache&)>;
    static constexpr float selectionTime = 0.35f;

    std::string colorName;
    Color color = Color::Red();
    Image* imgGouache = nullptr;
    Image* imgPaint = nullptr;
    std::shared_ptr<Sprite> spriteGouache;
    std::shared_ptr<Sprite> spriteGouacheSelected;
    bool isEnabled = true;
    std::vector<StatusUpdateGouacheSelected> OnGouacheChanged;
    // The colour's shape, drawn over the pot and over its paint blob (which
    // would hide the pot's one): shown only while the parent's setting asks.
    Image* imgShape = nullptr;
    Image* imgPaintShape = nullptr;

    void AddGouacheChangedObserver(StatusUpdateGouacheSelected methode) { OnGouacheChanged.push_back(std::move(methode)); }
    // Tells the observers; the argument (the tutorial player passes true) changes nothing.
    void Select(bool forceSelection);
    void SetIsSelected(bool pIsSelected);
    void SetIsEnabled(bool pIsEnabled, bool instant);
    void UpdateColor() { SetIsEnabled(true, false); }
    void UpdateColor(bool instant) { SetIsEnabled(true, instant); }
    // The sliding cover, or none when the layout gave the pot none.
    UISlide* Cover() const;
    void ShowShape(bool pShown);
    bool ShowsShape() const;
    // White on dark and bright colours, dark ink on light ones.
    static Color ShapeInk(const Color& pPotColor);

    void OnEnable() override;
    void Start() override;
};
