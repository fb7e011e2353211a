/*
 * Keeps objects only for a window of entries around the scroll position and pads the layout for
 * the rest. Rebuild starts from nothing, while Refresh, run each frame, carries over the objects
 * still inside the window and hands the leftovers to Bind. Bind fills the empty slots through
 * bindEntry, orders the objects and sets the padding. Slot i of lstBuilt stands for entry
 * firstBuilt + i.
 */
#include "ui/RecycledRow.h"

#include <algorithm>
#include <cmath>

#include "engine/Object.h"
#include "engine/ui/LayoutGroup.h"

void RecycledRow::Awake() { TakeLayout(); }

void RecycledRow::TakeLayout() {
    // Once: later the padding holds the room of the entries not built.
    if (tookLayout) return;
    tookLayout = true;
    layout = GetObject().GetComponent<LayoutGroup>();
    if (layout) {
        basePaddingLeft = layout->padding.left;
        basePaddingRight = layout->padding.right;
    }
}

RecycledRow::Window RecycledRow::WindowAt(float pContentX) const {
    // Scrolling forward moves the content to negative x: with step 100, x = -250 shows entry 2,
    // and a pageSize of 3 over 20 entries gives the window 0 to 8, end excluded. The clamp keeps
    // an overscrolled row on a real entry, and an empty row gets 0 to 0.
    const int shown = std::clamp(static_cast<int>(std::floor(-pContentX / step)), 0, std::max(entryCount - 1, 0));
    return {std::max(0, shown - pageSize), std::min(entryCount, shown + 2 * pageSize)};
}

void RecycledRow::Rebuild(int pEntryCount) {
    // Taken here too, in case Rebuild runs before Awake: the base padding must be read before
    // SetPadding changes it.
    TakeLayout();
    for (Object* object : lstBuilt) object->Destroy();
    lstBuilt.clear();
    entryCount = pEntryCount;
    Bind(WindowAt(GetObject().localPosition.x), {});
}

void RecycledRow::Refresh() {
    const Window window = WindowAt(GetObject().localPosition.x);
    // Most frames end here; without this the layout would be rebuilt on each one.
    if (window.first == firstBuilt && window.end == firstBuilt + static_cast<int>(lstBuilt.size())) return;
    // Objects of entries that stay keep them; the others serve the new ones.
    std::vector<Object*> kept(static_cast<std::size_t>(window.end - window.first), nullptr);
    std::vector<Object*> reusable;
    for (std::size_t i = 0; i < lstBuilt.size(); ++i) {
        const int entry = firstBuilt + static_cast<int>(i);
        if (entry >= window.first && entry < window.end) {
            kept[static_cast<std::size_t>(entry - window.first)] = lstBuilt[i];
        } else {
            reusable.push_back(lstBuilt[i]);
        }
    }
    lstBuilt = std::move(kept);
    firstBuilt = window.first;
    Bind(window, std::move(reusable));
}

void RecycledRow::Bind(Window pWindow, std::vector<Object*> pReusable) {
    lstBuilt.resize(static_cast<std::size_t>(pWindow.end - pWindow.first), nullptr);
    firstBuilt = pWindow.first;
    for (std::size_t i = 0; i < lstBuilt.size(); ++i) {
        // Slots that Refresh carried over already show their entry, so they are not bound again.
        if (lstBuilt[i] || !bindEntry) continue;
        Object* reuse = nullptr;
        if (!pReusable.empty()) {
            reuse = pReusable.back();
            pReusable.pop_back();
        }
        Object& bound = bindEntry(GetObject(), pWindow.first + static_cast<int>(i), reuse);
        if (reuse && reuse != &bound) reuse->Destroy();
        lstBuilt[i] = &bound;
    }
    for (Object* unused : pReusable) unused->Destroy();
    // Reused objects keep their old sibling places, so the order is set again to follow the
    // entries.
    for (std::size_t i = 0; i < lstBuilt.size(); ++i) lstBuilt[i]->SetSiblingIndex(static_cast<int>(i));
    SetPadding(pWindow);
}

void RecycledRow::SetPadding(Window pWindow) {
    if (!layout) return;
    // With step 100 and a window of 4 to 13 out of 20 entries, the left padding grows by 400 and
    // the right by 700.
    layout->padding.left = basePaddingLeft + static_cast<int>(std::lround(step * static_cast<float>(pWindow.first)));
    layout->padding.right = basePaddingRight + static_cast<int>(std::lround(step * static_cast<float>(entryCount - pWindow.end)));
    layout->Rebuild();
}

void RecycledRow::Update() { Refresh(); }

Object* RecycledRow::ObjectOf(int pEntry) const {
    const int at = pEntry - firstBuilt;
    return at >= 0 && at < static_cast<int>(lstBuilt.size()) ? lstBuilt[static_cast<std::size_t>(at)] : nullptr;
}
