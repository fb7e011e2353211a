#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"

class LayoutGroup;
class Object;

// A horizontal row of many equal entries of which only those on screen and a
// page either side exist as objects: the rest are room in the layout's
// padding, so the row scrolls and sizes as if all were there. As the row
// scrolls, objects that leave the window are bound to the entries that come
// into it. On the row's content object, beside its horizontal layout group.
class RecycledRow : public Component {
public:
    // Binds pReuse (an object built for another entry, or none) to pEntry and
    // returns it, or returns a new object made under pRow when pReuse cannot
    // serve; an object not returned is destroyed.
    std::function<Object&(Object& pRow, int pEntry, Object* pReuse)> bindEntry;
    // Width of one entry plus the layout's spacing, in the content's units.
    float step = 1.0f;
    // Entries that fill a screen; the window reaches one such page either side.
    int pageSize = 3;

    // The number of entries changed, or what they show: destroys the built
    // objects and builds the window at the row's present scroll position.
    void Rebuild(int pEntryCount);
    int EntryCount() const { return entryCount; }
    int FirstBuilt() const { return firstBuilt; }
    // The built objects, in entry order from FirstBuilt().
    const std::vector<Object*>& Built() const { return lstBuilt; }
    // The built object of an entry, or none outside the window.
    Object* ObjectOf(int pEntry) const;
    // The layout's left padding before the first entry.
    int BasePaddingLeft() const { return basePaddingLeft; }
    // Follows the scroll position: rebinds the objects when the window moved.
    void Refresh();

    void Awake() override;
    void Update() override;

private:
    struct Window {
        int first = 0;
        int end = 0;
    };
    Window WindowAt(float pContentX) const;
    void Bind(Window pWindow, std::vector<Object*> pReusable);
    void SetPadding(Window pWindow);
    void TakeLayout();

    LayoutGroup* layout = nullptr;
    bool tookLayout = false;
    int basePaddingLeft = 0;
    int basePaddingRight = 0;
    int entryCount = 0;
    int firstBuilt = 0;
    std::vector<Object*> lstBuilt;
};
