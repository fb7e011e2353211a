#include <gtest/gtest.h>

#include "EngineTestScene.h"
#include "engine/Log.h"
#include "engine/ObjectHandle.h"

namespace {
struct Marker : Component {};

// A controller whose layout may leave references unset.
struct WiredScreen : Component {
    Object* panel = nullptr;
    Marker* marker = nullptr;
    void Start() override { CheckWiring("WiredScreen", {{"panel", panel}, {"marker", marker}}); }
};
}  // namespace

// A handle reads as none as soon as its object is destroyed (not only once it
// is freed at the end of the frame), and an object rebuilt under the same
// name is another object.
TEST(ObjectHandle, LooksTheObjectUpOnEveryUse) {
    EngineTestScene test;
    Object& first = test.scene.CreateObject("Item");
    Marker& marker = first.AddComponent<Marker>();
    const ObjectHandle<> object(&first);
    const ObjectHandle<Marker> component(&marker);
    const ObjectHandle<WiredScreen> otherComponent(&first);
    EXPECT_EQ(object.Get(), &first);
    EXPECT_EQ(component.Get(), &marker);
    EXPECT_EQ(otherComponent.Get(), nullptr);
    EXPECT_FALSE(ObjectHandle<>());
    const std::uint64_t firstId = first.Id();

    first.Destroy();
    EXPECT_EQ(object.Get(), nullptr);
    EXPECT_EQ(component.Get(), nullptr);
    test.Frame();
    Object& rebuilt = test.scene.CreateObject("Item");
    rebuilt.AddComponent<Marker>();
    EXPECT_EQ(object.Get(), nullptr);
    EXPECT_EQ(component.Get(), nullptr);
    EXPECT_NE(rebuilt.Id(), firstId);
    EXPECT_EQ(Object::FindById(firstId), nullptr);
}

TEST(ObjectHandle, AControllerWithMissingWiringSaysSoOnce) {
    EngineTestScene test;
    Object& object = test.scene.CreateObject("canvasMenus");
    object.AddComponent<WiredScreen>().marker = &object.AddComponent<Marker>();
    LogCapture log;
    test.Frame();
    test.Frame();
    EXPECT_TRUE(log.Contains("WiredScreen on canvasMenus: not wired in the layout: panel"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}
