/*
 * Checks which components RenderWorld holds for drawing, and how its sky settings are switched.
 * The list tests are typed: the same bodies run for MeshRenderer, ParticleSystem, Billboard and
 * Camera, with ListOf picking the matching list. They enable, disable, deactivate, destroy and
 * copy objects, and count how often a component's pointer occurs in its list. The sky tests define
 * named materials, apply them by name and refresh the ambient light, which is a separate step from
 * applying.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Billboard.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using engine::RenderWorld;
using testing_support::EngineTest;

namespace {

// Which of the render world's lists a kind of component lands in.
template <class T>
struct ListOf;
// The general template has no definition, so a kind added to RenderKinds without its own
// specialisation fails to compile.
template <>
struct ListOf<engine::MeshRenderer> {
    static const auto& get(const RenderWorld& w) { return w.meshRenderers(); }
};
template <>
struct ListOf<engine::ParticleSystem> {
    static const auto& get(const RenderWorld& w) { return w.particleSystems(); }
};
template <>
struct ListOf<engine::Billboard> {
    static const auto& get(const RenderWorld& w) { return w.billboards(); }
};
template <>
struct ListOf<engine::Camera> {
    static const auto& get(const RenderWorld& w) { return w.cameras(); }
};

template <class T>
class RenderWorldListTest : public EngineTest {
  protected:
    // Returns the world's own list by reference and not a snapshot, so each call sees the current
    // content.
    const auto& listed() { return ListOf<T>::get(eng().render()); }
    // Counts pointers without following them, and returns a count instead of a yes or no so that a
    // double entry shows up as 2.
    size_t timesListed(const T* c) {
        const auto& l = listed();
        return static_cast<size_t>(std::count(l.begin(), l.end(), c));
    }
    T& add(const std::string& name, GameObject* parent = nullptr) {
        return make(name, parent).template addComponent<T>();
    }
    // Every other kind's list stays empty: a component is listed by its own kind only.
    size_t othersListed() {
        const RenderWorld& w = eng().render();
        size_t n = w.meshRenderers().size() + w.particleSystems().size() + w.billboards().size() +
                   w.cameras().size();
        // The sum includes this kind's own list, so the unsigned subtraction can't go below zero.
        // A list for a further kind has to be added to the sum too, or this could.
        return n - listed().size();
    }
};

using RenderKinds = ::testing::Types<engine::MeshRenderer, engine::ParticleSystem,
                                     engine::Billboard, engine::Camera>;
TYPED_TEST_SUITE(RenderWorldListTest, RenderKinds);

// Members are reached through this-> in the typed tests because the fixture is a template that
// depends on the type, and plain names would not be looked up in it.
TYPED_TEST(RenderWorldListTest, EnabledComponentsAreListedOnceByTheirKind) {
    auto& a = this->add("a");
    auto& b = this->add("b");
    EXPECT_EQ(this->timesListed(&a), 1u);
    EXPECT_EQ(this->timesListed(&b), 1u);
    EXPECT_EQ(this->listed().size(), 2u);
    EXPECT_EQ(this->othersListed(), 0u);
    // Enabling again or re-activating an active object adds nothing.
    a.setEnabled(true);
    a.gameObject().setActive(true);
    EXPECT_EQ(this->timesListed(&a), 1u);
}

TYPED_TEST(RenderWorldListTest, DisablingDeactivatingAndDestroyingUnlist) {
    GameObject& parent = this->make("parent");
    auto& disabled = this->add("disabled");
    auto& child = this->add("child", &parent);
    auto& destroyed = this->add("destroyed");
    auto& kept = this->add("kept");
    // Four, not five: the parent carries no component of this kind.
    ASSERT_EQ(this->listed().size(), 4u);

    disabled.setEnabled(false);
    EXPECT_EQ(this->timesListed(&disabled), 0u);
    // Only the parent is switched off; the child must leave the list although its own flags
    // haven't changed.
    parent.setActive(false);
    EXPECT_EQ(this->timesListed(&child), 0u);
    this->eng().destroy(&destroyed.gameObject());
    // Unlisted straight after destroy(), before the next frame frees the object, so no drawing
    // pass can meet it in between.
    EXPECT_EQ(this->timesListed(&destroyed), 0u);
    EXPECT_EQ(this->timesListed(&kept), 1u);
    EXPECT_EQ(this->listed().size(), 1u);

    // Coming back lists them again, once.
    disabled.setEnabled(true);
    parent.setActive(true);
    EXPECT_EQ(this->timesListed(&disabled), 1u);
    EXPECT_EQ(this->timesListed(&child), 1u);
    this->frame();  // the destroyed one is freed; nothing dangles in the list
    // The three are disabled, child and kept.
    EXPECT_EQ(this->listed().size(), 3u);
}

TYPED_TEST(RenderWorldListTest, RemovingFromAnyPlaceKeepsTheOthersListed) {
    // First, middle and last place: swap-remove moves the last one into the hole.
    for (int removed = 0; removed < 4; ++removed) {
        std::vector<TypeParam*> items;
        for (int i = 0; i < 4; ++i)
            items.push_back(&this->add("item" + std::to_string(i)));
        // Removing any item but the last moves another entry into its place. If that entry's
        // recorded position were not updated, removing it later would hit the wrong place.
        items[removed]->setEnabled(false);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(this->timesListed(items[i]), i == removed ? 0u : 1u)
                << "removed " << removed << ", checking " << i;
        }
        // The moved one can still be removed from its new place.
        items[3 - (removed == 3)]->setEnabled(false);
        // The second removal takes item 3, or item 2 in the round where item 3 is already off. Two
        // different items are gone each time, so 4 - 2 = 2 remain.
        EXPECT_EQ(this->listed().size(), 2u);
        // Some of these are disabled already, which must do no harm. Emptying the list matters
        // because objects from earlier rounds stay in the scene, and the next round expects to
        // count only its own.
        for (TypeParam* t : items)
            t->setEnabled(false);
        EXPECT_TRUE(this->listed().empty());
    }
}

TYPED_TEST(RenderWorldListTest, CopiesOfATemplateAreListedOnTheirOwn) {
    GameObject& tpl = this->eng().createTemplate("tpl");
    auto& original = tpl.addComponent<TypeParam>();
    EXPECT_EQ(this->timesListed(&original), 0u);  // templates are never drawn
    GameObject& a = this->eng().instantiate(tpl);
    GameObject& b = this->eng().instantiate(tpl);
    // Each copy has a component of its own, and it is that pointer, not the template's, that must
    // be in the list.
    auto* ca = a.getComponent<TypeParam>();
    auto* cb = b.getComponent<TypeParam>();
    EXPECT_EQ(this->timesListed(ca), 1u);
    EXPECT_EQ(this->timesListed(cb), 1u);
    // Hiding one copy must not touch the other, although both came from the same template.
    a.setActive(false);
    EXPECT_EQ(this->timesListed(ca), 0u);
    EXPECT_EQ(this->timesListed(cb), 1u);
}

class SkyMaterialTest : public EngineTest {};

TEST_F(SkyMaterialTest, ApplyingAKnownSkyMakesItCurrentAndAnUnknownOneChangesNothing) {
    RenderWorld& r = eng().render();
    engine::SkySettings dusk;
    dusk.zenith = {0.1f, 0.05f, 0.2f, 1};
    dusk.fogEnd = 250;
    r.defineSkyMaterial("Dusk", dusk);
    // A copy by value, so it keeps the settings in force before any material is applied.
    const engine::SkySettings before = r.sky;

    EXPECT_FALSE(r.applySkyMaterial("Dawn"));
    // The name is empty until a material has been applied successfully.
    EXPECT_EQ(r.currentSkyMaterial(), "");
    EXPECT_EQ(r.sky.zenith, before.zenith);
    EXPECT_EQ(r.sky.fogEnd, before.fogEnd);

    EXPECT_TRUE(r.applySkyMaterial("Dusk"));
    EXPECT_EQ(r.currentSkyMaterial(), "Dusk");
    EXPECT_EQ(r.sky.zenith, dusk.zenith);
    EXPECT_EQ(r.sky.fogEnd, 250);

    EXPECT_FALSE(r.applySkyMaterial("dusk"));  // names are exact
    // A failed lookup after a successful one keeps the earlier name and settings; it doesn't fall
    // back to the defaults.
    EXPECT_EQ(r.currentSkyMaterial(), "Dusk");
    EXPECT_EQ(r.sky.zenith, dusk.zenith);
}

TEST_F(SkyMaterialTest, RefreshingLightingCountsAndWorksTheAmbientOutFromTheSkyColours) {
    RenderWorld& r = eng().render();
    // Later checks are relative to this value, so refreshes made while the engine started up don't
    // matter.
    const uint32_t start = r.lightingRefreshes();
    // Both carry a stale ambient; only a refresh works it out from their colours.
    engine::SkySettings black;
    black.zenith = black.horizon = black.ground = {0, 0, 0, 1};
    black.ambient = {0.3f, 0.3f, 0.3f, 1};
    engine::SkySettings white = black;
    white.zenith = white.horizon = white.ground = {1, 1, 1, 1};
    r.defineSkyMaterial("Black", black);
    r.defineSkyMaterial("White", white);

    ASSERT_TRUE(r.applySkyMaterial("Black"));
    // Applying copies the stored ambient as it is, 0.3 here, and doesn't count as a refresh.
    EXPECT_FLOAT_EQ(r.sky.ambient.r, 0.3f);
    EXPECT_EQ(r.lightingRefreshes(), start);
    r.refreshEnvironmentLighting();
    EXPECT_EQ(r.lightingRefreshes(), start + 1);
    EXPECT_FLOAT_EQ(r.sky.ambient.r, 0);

    ASSERT_TRUE(r.applySkyMaterial("White"));
    // The second material brings its own stale 0.3, replacing the 0 worked out for Black, so a
    // refresh is needed after every switch.
    EXPECT_FLOAT_EQ(r.sky.ambient.r, 0.3f);
    r.refreshEnvironmentLighting();
    EXPECT_EQ(r.lightingRefreshes(), start + 2);
    // With the three sky colours equal, the ambient must come out as that same colour: 0 for
    // black, 1 for white. The tolerance allows for float rounding in the mix.
    EXPECT_NEAR(r.sky.ambient.r, 1, 1e-5);
    EXPECT_NEAR(r.sky.ambient.b, 1, 1e-5);
}

}  // namespace
