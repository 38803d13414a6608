/*
 * Checks how scenes are registered, loaded at once or in the background, and swapped, and in which
 * order their objects are created. Loading is a request that takes effect while a frame runs, so
 * the tests ask, step frames and then look. Tracker writes the creation and destruction of its
 * object into the shared journal, which makes the order comparable. The later tests use components
 * that search, move or keep objects from inside their own awake, when other objects of the same
 * scene are still waiting for theirs.
 */
#include <gtest/gtest.h>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using testing_support::EngineTest;
using testing_support::Journal;

namespace {

class Tracker : public engine::Component {
  public:
    Tracker(Journal* j, std::string l) : journal(j), label(std::move(l)) {}
    Journal* journal;
    std::string label;
    void awake() override { journal->add(label + ":awake"); }
    // Written during destruction too, so the journal has to outlive the tracked object.
    void onDestroy() override { journal->add(label + ":destroy"); }
};

class SceneLoadTest : public EngineTest {
  protected:
    SceneLoadTest() {
        auto& scenes = eng().scenes();
        splash = scenes.addScene("Splash", [this](engine::Scene& s) {
            s.createObject("logo").addComponent<Tracker>(&j, "logo");
        });
        // Three separate steps instead of one function, so a background load can spread them over
        // frames and report progress in thirds.
        menu = scenes.addScene(
            "Menu",
            std::vector<engine::SceneStep>{
                [this](engine::Scene& s) { s.createObject("a").addComponent<Tracker>(&j, "a"); },
                [this](engine::Scene& s) { s.createObject("b").addComponent<Tracker>(&j, "b"); },
                [this](engine::Scene& s) { s.createObject("c").addComponent<Tracker>(&j, "c"); }});
    }
    int splash = -1;
    int menu = -1;
};

TEST_F(SceneLoadTest, LoadingAtOnceReplacesTheSceneAtTheEndOfTheFrame) {
    eng().scenes().loadScene(splash);
    // Neither building nor creation has happened yet; the request waits for the frame.
    EXPECT_TRUE(j.lines.empty());
    frame();
    EXPECT_EQ(j.lines, std::vector<std::string>{"logo:awake"});
    EXPECT_EQ(eng().scenes().activeScene().name(), "Splash");
    EXPECT_EQ(eng().scenes().activeScene().buildIndex(), splash);
    eng().scenes().loadScene(menu);
    frame();
    // The old scene is destroyed before the first object of the new one is created.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"logo:awake", "logo:destroy", "a:awake", "b:awake",
                                                 "c:awake"}));
    EXPECT_EQ(eng().find("logo"), nullptr);
    EXPECT_NE(eng().find("b"), nullptr);
}

TEST_F(SceneLoadTest, ObjectsKeptAcrossLoadsSurvive) {
    eng().scenes().loadScene(splash);
    frame();
    GameObject& keep = make("keeper");
    keep.addComponent<Tracker>(&j, "keeper");
    GameObject& child = make("child", &keep);
    eng().scenes().dontDestroyOnLoad(keep);
    engine::LogCapture log;
    eng().scenes().dontDestroyOnLoad(child);  // not a root: refused with a warning
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 1u);
    eng().scenes().loadScene(menu);
    frame();
    EXPECT_EQ(j.count("keeper:destroy"), 0u);
    EXPECT_EQ(eng().find("keeper"), &keep);
    // The child could not be kept on its own account, yet it survives because it belongs to the
    // kept root.
    EXPECT_EQ(keep.findChild("child"), &child);
}

TEST_F(SceneLoadTest, BackgroundLoadReportsProgressAndHoldsAtNinetyPercentUntilActivation) {
    eng().scenes().loadScene(splash);
    frame();
    auto load = eng().scenes().loadSceneAsync(menu);
    // Must be cleared before the frames run, or the scene would go live once its steps are done.
    load->allowSceneActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 6; ++i) {
        frame();
        progress.push_back(load->progress());
    }
    // Building fills the first 0.9 of the progress, so each of the three steps adds 0.3. Frames
    // four to six find nothing left to build and the value stays at 0.9.
    EXPECT_FLOAT_EQ(progress[0], 0.3f);
    EXPECT_FLOAT_EQ(progress[1], 0.6f);
    EXPECT_FLOAT_EQ(progress[2], 0.9f);
    EXPECT_FLOAT_EQ(progress[5], 0.9f);
    EXPECT_FALSE(load->isDone());
    // Built but not live: nothing created yet, the old scene still running.
    EXPECT_EQ(j.count("a:awake"), 0u);
    EXPECT_NE(eng().find("logo"), nullptr);
    EXPECT_EQ(eng().find("a"), nullptr);
    load->allowSceneActivation = true;
    frame();
    EXPECT_TRUE(load->isDone());
    // The last tenth stands for the activation and is reached only when the scenes have been
    // swapped.
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(j.count("a:awake"), 1u);
    EXPECT_EQ(j.count("logo:destroy"), 1u);
    EXPECT_EQ(eng().scenes().activeScene().name(), "Menu");
}

TEST_F(SceneLoadTest, UnknownBuildIndexIsLoggedAndIgnored) {
    engine::LogCapture log;
    eng().scenes().loadScene(7);
    // Even a refused load returns a usable object that reports itself done, so code waiting for it
    // does not wait for ever.
    auto load = eng().scenes().loadSceneAsync(-1);
    frame();
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(log.count(engine::LogLevel::Error, "build index"), 2u);
    // No scene was ever loaded here, and -1 is the index the active scene reports then.
    EXPECT_EQ(eng().scenes().activeScene().buildIndex(), -1);
}

}  // namespace

namespace {

// Looks for another component while being created, like a game core calling the race
// controller from its own creation.
class Seeker : public engine::Component {
  public:
    bool foundTarget = false;
    bool targetWasCreated = false;
    void awake() override;
};

class Target : public engine::Component {
  public:
    int awakes = 0;
    void awake() override { ++awakes; }
};

// Defined after Target because the body needs the complete class. Counting the target's awakes
// tells whether it was merely present or already created.
void Seeker::awake() {
    Target* t = engine().findObjectOfType<Target>();
    foundTarget = t != nullptr;
    targetWasCreated = t && t->awakes > 0;
}

TEST_F(SceneLoadTest, CreationCallbacksFindObjectsWhoseOwnCallbacksComeLater) {
    const int index = eng().scenes().addScene("Order", [](engine::Scene& s) {
        // The core comes first, so its awake runs while the target has had none: found, but with a
        // count of 0.
        s.createObject("core").addComponent<Seeker>();
        s.createObject("root").addComponent<Target>();
    });
    eng().scenes().loadScene(index);
    frame();
    auto* seeker = eng().findObjectOfType<Seeker>();
    ASSERT_NE(seeker, nullptr);
    EXPECT_TRUE(seeker->foundTarget);
    EXPECT_FALSE(seeker->targetWasCreated);
    EXPECT_EQ(eng().findObjectOfType<Target>()->awakes, 1);
}

TEST_F(SceneLoadTest, ACopiedTreeIsActiveAsAWholeBeforeItsCallbacksRun) {
    GameObject& tpl = eng().createTemplate("tpl");
    eng().createObject("first", &tpl).addComponent<Seeker>();
    eng().createObject("second", &tpl).addComponent<Target>();
    GameObject& copy = eng().instantiate(tpl);
    auto* seeker = copy.findChild("first")->getComponent<Seeker>();
    // "first" is created before "second", so it finds the target only if the whole copy is active
    // before any callback runs.
    EXPECT_TRUE(seeker->foundTarget);
    EXPECT_EQ(copy.findChild("second")->getComponent<Target>()->awakes, 1);
}

// Moves a sibling that has not been created yet somewhere else during its own creation.
class Mover : public engine::Component {
  public:
    engine::Ref<GameObject> what;
    engine::Ref<GameObject> where;
    // Takes the sibling out of the list of children that is being gone through for creation at
    // that moment.
    void awake() override { what->setParent(where.get()); }
};

TEST_F(SceneLoadTest, AnObjectMovedBeforeItsCreationIsStillCreated) {
    GameObject& elsewhere = make("elsewhere");
    GameObject& parent = make("parent");
    // Switched off so that adding the components creates neither child; what and where can then be
    // set before any awake runs.
    parent.setActive(false);
    GameObject& a = make("a", &parent);
    GameObject& b = make("b", &parent);
    auto& target = b.addComponent<Target>();
    auto& mover = a.addComponent<Mover>();
    mover.what = &b;
    mover.where = &elsewhere;
    // Creates a first, whose awake moves b to elsewhere. b is no longer among the parent's
    // children, yet it must get its awake, and only once.
    parent.setActive(true);
    EXPECT_EQ(b.parent(), &elsewhere);
    EXPECT_TRUE(b.activeInHierarchy());
    EXPECT_EQ(target.awakes, 1);
}

// Keeps its object across scene loads as soon as it is created.
class Keeper : public Tracker {
  public:
    using Tracker::Tracker;
    void awake() override {
        Tracker::awake();
        // Moves the root out of the loading scene while the roots of that scene are still being
        // created.
        engine().scenes().dontDestroyOnLoad(gameObject());
    }
};

// A plain walk by index would go wrong here: k1 leaves position 0, k2 slides into it, and the step
// to position 1 passes k2 by. The expected journal has all five objects, each once and in the
// order they were built.
TEST_F(SceneLoadTest, RootsThatMoveToTheKeptSceneDoNotMakeTheNextRootBeSkipped) {
    const int index = eng().scenes().addScene("Keepers", [this](engine::Scene& s) {
        s.createObject("k1").addComponent<Keeper>(&j, "k1");
        GameObject& k2 = s.createObject("k2");
        k2.addComponent<Keeper>(&j, "k2");
        // Made through the engine, since it needs a parent; its awake must follow that of k2
        // although k2 has just moved to the kept scene.
        s.engine().createObject("child", &k2).addComponent<Tracker>(&j, "child");
        s.createObject("plain").addComponent<Tracker>(&j, "plain");
        s.createObject("last").addComponent<Tracker>(&j, "last");
    });
    eng().scenes().loadScene(index);
    frame();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"k1:awake", "k2:awake", "child:awake",
                                                 "plain:awake", "last:awake"}));
}

}  // namespace
