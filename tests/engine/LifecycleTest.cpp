/*
 * Pins down when the engine calls a component's lifecycle methods and in which order. Recorders
 * append their calls to a journal owned by the test, while Destroyer and Spawner change the scene
 * from inside an Update. The tests run frames, usually clear the journal after the setup, and
 * compare it as a whole, so a surplus call fails as surely as a missing one. Enabling and
 * disabling a woken component report at once, whereas Start, Update and destruction wait for a
 * frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineTestScene.h"

using Lines = std::vector<std::string>;

namespace {
// Writes every lifecycle call into a shared journal.
class Recorder : public Component {
public:
    // Keeps a reference to the journal, not a copy, so that several recorders can write into one
    // list and show their relative order.
    Recorder(Lines& pJournal, std::string pTag) : journal(pJournal), tag(std::move(pTag)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    // Entries read like "a.Awake": the tag, a dot and the call.
    void Note(const std::string& pCall) { journal.push_back(tag + "." + pCall); }
    Lines& journal;
    std::string tag;
};

// Destroys its victim (and optionally itself) in its first Update.
class Destroyer : public Component {
public:
    Object* victim = nullptr;
    bool selfToo = false;
    void Update() override {
        if (victim) victim->Destroy();
        // Destruction waits for the end of the frame, so this component still exists when the next
        // line writes to victim.
        if (selfToo) GetObject().Destroy();
        // The victim is freed when the frame ends, so keeping the pointer would leave it dangling
        // at the next Update.
        victim = nullptr;
    }
};

// Adds an object with a recorder during its first Update.
class Spawner : public Component {
public:
    explicit Spawner(Lines& pJournal) : journal(pJournal) {}
    void Update() override {
        // Without this guard, another object would be spawned in each later frame.
        if (done) return;
        done = true;
        GetScene().CreateObject("spawned").AddComponent<Recorder>(journal, "new");
    }

private:
    Lines& journal;
    bool done = false;
};
}  // namespace

TEST(Lifecycle, CallsComeInTheDocumentedOrder) {
    Lines journal;  // outlives the scene, whose teardown still reports
    EngineTestScene test;
    Object& object = test.scene.CreateObject("a");
    object.AddComponent<Recorder>(journal, "a");

    test.Frame();
    test.Frame();
    EXPECT_EQ(journal, (Lines{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update"}));

    journal.clear();
    object.SetActive(false);
    test.Frame();
    object.SetActive(true);
    test.Frame();
    // The frame spent inactive adds no Update, and coming back brings OnEnable without a second
    // Awake or Start.
    EXPECT_EQ(journal, (Lines{"a.OnDisable", "a.OnEnable", "a.Update"}));

    journal.clear();
    object.Destroy();
    EXPECT_TRUE(journal.empty()) << "destruction waits for the end of the frame";
    test.Frame();
    EXPECT_EQ(journal, (Lines{"a.OnDisable", "a.OnDestroy"}));
    EXPECT_EQ(test.scene.Find("a", true), nullptr);
}

TEST(Lifecycle, ComponentsUnderAnInactiveParentWaitForIt) {
    Lines journal;
    EngineTestScene test;
    Object& parent = test.scene.CreateObject("parent");
    parent.SetActive(false);
    Object& child = parent.AddChild("child");
    child.AddComponent<Recorder>(journal, "child");

    test.Frame();
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());

    // Awake and OnEnable run inside this call; Start waits for the next frame, just before the
    // first Update.
    parent.SetActive(true);
    EXPECT_EQ(journal, (Lines{"child.Awake", "child.OnEnable"})) << "activation wakes the branch at once";
    test.Frame();
    EXPECT_EQ(journal, (Lines{"child.Awake", "child.OnEnable", "child.Start", "child.Update"}));

    journal.clear();
    // The child sleeps from here on through its parent, so switching it off itself reports nothing
    // more. When the parent returns, the child's own flag keeps it asleep.
    parent.SetActive(false);
    child.SetActive(false);
    parent.SetActive(true);
    EXPECT_EQ(journal, Lines{"child.OnDisable"}) << "a child that is itself inactive stays asleep";
}

// Six switches give four entries, because repeating a state that is already set does nothing. The
// first pair comes from the object and the second from the component, and the frame in between
// adds no Update since the recorder is disabled by then.
TEST(Lifecycle, TogglingTwiceWithinAFrameStillPairsTheCalls) {
    Lines journal;
    EngineTestScene test;
    Object& object = test.scene.CreateObject("a");
    auto& recorder = object.AddComponent<Recorder>(journal, "a");
    test.Frame();
    journal.clear();

    object.SetActive(false);
    object.SetActive(false);
    object.SetActive(true);
    recorder.SetEnabled(false);
    recorder.SetEnabled(false);
    test.Frame();
    recorder.SetEnabled(true);
    EXPECT_EQ(journal, (Lines{"a.OnDisable", "a.OnEnable", "a.OnDisable", "a.OnEnable"}));
}

TEST(Lifecycle, DestroyingDuringUpdateSkipsTheVictimAndFreesItAtTheEnd) {
    Lines journal;
    EngineTestScene test;
    // Created before the victim so that it updates first; the victim's own Update is still due
    // when it is destroyed.
    auto& destroyer = test.scene.CreateObject("killer").AddComponent<Destroyer>();
    Object& victim = test.scene.CreateObject("victim");
    victim.AddComponent<Recorder>(journal, "victim");
    victim.AddChild("grandchild").AddComponent<Recorder>(journal, "grandchild");
    // The destroyer has no victim yet, so this frame just wakes the recorders and their first
    // calls can be cleared away.
    test.Frame();
    journal.clear();

    destroyer.victim = &victim;
    test.Frame();

    // No Update appears for either object, and the child is disabled and destroyed before its
    // parent.
    EXPECT_EQ(journal, (Lines{"grandchild.OnDisable", "grandchild.OnDestroy", "victim.OnDisable", "victim.OnDestroy"}));
    EXPECT_EQ(test.scene.Find("victim", true), nullptr);
    EXPECT_EQ(test.scene.Find("grandchild", true), nullptr);
    EXPECT_NE(test.scene.Find("killer"), nullptr);
}

TEST(Lifecycle, AnObjectMayDestroyItselfAndAnotherInOneUpdate) {
    Lines journal;
    EngineTestScene test;
    Object& other = test.scene.CreateObject("other");
    other.AddComponent<Recorder>(journal, "other");
    Object& killer = test.scene.CreateObject("killer");
    auto& destroyer = killer.AddComponent<Destroyer>();
    // Added after the Destroyer on the same object, so its missing Update below shows that the
    // rest of a destroyed object is skipped too.
    killer.AddComponent<Recorder>(journal, "killer");
    test.Frame();
    journal.clear();

    destroyer.victim = &other;
    destroyer.selfToo = true;
    // Marks the object before the frame, and the Destroyer marks it again during it. The object is
    // not freed in between, so the victim pointer stays valid, and its calls must still appear
    // once.
    other.Destroy();  // twice is harmless
    test.Frame();

    EXPECT_EQ(journal, (Lines{"other.OnDisable", "other.OnDestroy", "killer.OnDisable", "killer.OnDestroy"}));
    EXPECT_EQ(test.scene.Root().ChildCount(), 0);
}

// The first frame runs the Spawner, but the new object gets no calls in it; the second frame gives
// it all four at once.
TEST(Lifecycle, ObjectsMadeDuringUpdateStartNextFrame) {
    Lines journal;
    EngineTestScene test;
    test.scene.CreateObject("spawner").AddComponent<Spawner>(journal);
    test.Frame();
    EXPECT_TRUE(journal.empty());
    test.Frame();
    EXPECT_EQ(journal, (Lines{"new.Awake", "new.OnEnable", "new.Start", "new.Update"}));
}

// A component that never woke gets no OnDisable or OnDestroy either, so those two calls can rely
// on an earlier Awake.
TEST(Lifecycle, DestroyedBeforeItsFirstFrameNeverWakes) {
    Lines journal;
    EngineTestScene test;
    Object& object = test.scene.CreateObject("a");
    object.AddComponent<Recorder>(journal, "a");
    object.Destroy();
    test.Frame();
    EXPECT_TRUE(journal.empty());
}
