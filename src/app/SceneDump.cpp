/*
 * Turns the live object tree into text by walking it depth first, a parent's line before those of
 * its children. Write puts the scene name and screen size first, then recurses from the children
 * of the root, so the root itself gets no line. Save streams that text to a file. CentreOf also
 * serves callers outside the dump and sorts UI from world objects by the same test as the lines.
 */
#include "app/SceneDump.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"

namespace {
long Pixels(float pValue) { return std::lround(pValue); }

// Escapes line breaks, quotes and backslashes, so that a label of several lines still takes one
// line of the dump.
std::string Quoted(const std::string& pText) {
    std::string out = "\"";
    for (char c : pText) {
        if (c == '\n') {
            out += "\\n";
        } else {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
    }
    return out + "\"";
}

const char* StateOf(const Object& pObject) {
    if (!pObject.ActiveSelf()) return "inactive";
    return pObject.ActiveInHierarchy() ? "active" : "hidden";
}

void WriteObject(Scene& pScene, const Object& pObject, int pDepth, std::ostringstream& pOut) {
    pOut << std::string(static_cast<std::size_t>(pDepth) * 2, ' ') << pObject.name << ' ' << StateOf(pObject);
    // A rect alone is not enough: without a canvas the object falls through to the camera
    // projection, and with no main camera either its line carries no position.
    if (pObject.rect && RectLayout::CanvasOf(pObject)) {
        const Rect r = RectLayout::ScreenRect(pObject);
        pOut << " rect=" << Pixels(r.x) << ',' << Pixels(r.y) << ',' << Pixels(r.width) << ',' << Pixels(r.height);
    } else if (float x = 0, y = 0; SceneDump::CentreOf(pScene, pObject, x, y)) {
        pOut << " screen=" << Pixels(x) << ',' << Pixels(y);
    }
    if (const Label* label = pObject.GetComponent<Label>()) pOut << " text=" << Quoted(label->text);
    pOut << '\n';
    for (const auto& child : pObject.Children()) WriteObject(pScene, *child, pDepth + 1, pOut);
}
}  // namespace

bool SceneDump::CentreOf(Scene& pScene, const Object& pObject, float& pX, float& pY) {
    if (pObject.rect && RectLayout::CanvasOf(pObject)) {
        const Vector2 centre = RectLayout::ScreenRect(pObject).Center();
        pX = centre.x;
        pY = centre.y;
        return true;
    }
    const Camera* camera = pScene.MainCamera();
    if (!camera) return false;
    const Vector2 point = camera->WorldToScreenPoint(pObject.Position());
    pX = point.x;
    pY = point.y;
    return true;
}

std::string SceneDump::Write(Scene& pScene) {
    std::ostringstream out;
    out << "scene " << pScene.Name() << ' ' << Screen::width << 'x' << Screen::height << '\n';
    for (const auto& child : pScene.Root().Children()) WriteObject(pScene, *child, 0, out);
    return out.str();
}

bool SceneDump::Save(Scene& pScene, const std::filesystem::path& pFile) {
    std::ofstream out(pFile, std::ios::trunc);
    out << Write(pScene);
    // Flushing before the test brings out write errors still hidden in the buffer; a file that
    // never opened fails the same test.
    out.flush();
    if (!out) {
        Log::Error("Replay: cannot write the scene dump " + pFile.string());
        return false;
    }
    return true;
}
