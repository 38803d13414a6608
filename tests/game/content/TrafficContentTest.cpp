/*
 * Builds each vehicle shape through content::buildTrafficModel in a test engine and measures the
 * result: world bounds, lamp groups, shadow, roof sign and vertex colours. The builder's parts are
 * looked up by the names in content::trafficpart, among the direct children of the vehicle, so a
 * renamed or more deeply nested part shows up as a null child. The vehicle is left where it was
 * made, and positions are read in world space with front at positive z and the road at y 0. The
 * later tests need no engine: they read the designs of each world and check shapes, colours and
 * template names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "content/TrafficModels.h"
#include "content/TrafficSets.h"
#include "engine/render/Billboard.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "math/BoundsG.h"
#include "support/EngineFixture.h"

using content::TrafficShape;
using engine::GameObject;
using engine::MeshRenderer;
using Tessel::BoundsG;
using Tessel::Vector3G;
namespace tpart = content::trafficpart;

namespace {

class TrafficContentTest : public testing_support::EngineTest {
  protected:
    // Each call makes a new vehicle with the same blue paint and the shape's default accent, so
    // differences between two results come from the shape or the taxi flag. The limits in the
    // tests count from x 0 and z 0, so a test that moves the vehicle must shift them too.
    GameObject& vehicle(TrafficShape shape, bool taxi = false) {
        GameObject& v = make("Vehicle");
        content::TrafficDesign d{
            shape, {0.2f, 0.4f, 0.9f}, content::trafficDefaultAccent(shape), taxi};
        content::buildTrafficModel(eng(), v, d);
        return v;
    }
    // Climbs from the object itself towards the root and stops before it, so a part counts as
    // under itself but the root's own name does not matter. This also catches meshes nested
    // several levels inside a group.
    static bool under(const GameObject& o, const GameObject& root, std::string_view name) {
        for (const GameObject* p = &o; p && p != &root; p = p->parent())
            if (p->name() == name) return true;
        return false;
    }
    // The solid model: every surface but the shadow and the light thrown on the road.
    static BoundsG modelBounds(const GameObject& v) {
        std::vector<MeshRenderer*> all;
        // The true takes in hidden objects as well. The indicators start hidden and still belong
        // to the model being measured.
        v.getComponentsInChildren(all, true);
        bool first = true;
        BoundsG box;
        for (const MeshRenderer* r : all) {
            if (under(r->gameObject(), v, tpart::kShadow) ||
                under(r->gameObject(), v, tpart::kHeadlights))
                continue;
            // The first counted box replaces the default one, so whatever a default BoundsG covers
            // cannot stretch the result. If nothing is counted, the default box is returned.
            if (first) box = r->worldBounds();
            box.encapsulate(r->worldBounds());
            first = false;
        }
        return box;
    }
    static std::vector<MeshRenderer*> renderersOf(const GameObject& o) {
        std::vector<MeshRenderer*> out;
        o.getComponentsInChildren(out, true);
        return out;
    }
    // Hidden objects are included here too, which lets the headlight glows be checked while their
    // group is still switched off.
    static std::vector<engine::Billboard*> glowsOf(const GameObject& o) {
        std::vector<engine::Billboard*> out;
        o.getComponentsInChildren(out, true);
        return out;
    }
    // Looks one level down and returns the first match, or nullptr when the vehicle has no such
    // part; the taxi test relies on that null.
    static GameObject* child(const GameObject& v, const char* name) {
        for (GameObject* c : v.children())
            if (c->name() == name) return c;
        return nullptr;
    }
};

struct TrafficShapeCase {
    TrafficShape shape;
    Vector3G size;  // width, height, length of the real thing
};

// These sizes stand apart from content::trafficShapeSize, so a size changed there is compared with
// an outside figure and not with itself. A new shape needs its own row here to be covered by the
// geometry tests that loop over this table.
const TrafficShapeCase kTrafficShapeCases[] = {
    {TrafficShape::Saloon, {2.0f, 1.5f, 4.5f}},
    {TrafficShape::Van, {2.2f, 2.4f, 5.2f}},
    {TrafficShape::Lorry, {2.5f, 3.4f, 9.0f}},
    {TrafficShape::Bus, {2.6f, 3.2f, 11.0f}},
};

// The narrowest lanes (five across the road) are this far apart.
constexpr float kTrafficNarrowestLane = 8.75f * 1.5f / 4;

// Both limits are inclusive: an expected length of 4.5 accepts 4.05 to 4.95. The expected value
// must be positive, since a negative one would swap the two limits. A miss does not end the test,
// so the other axes are still reported.
void expectTrafficWithinTenPercent(float actual, float expected, const char* axis) {
    EXPECT_GE(actual, expected * 0.9f) << axis;
    EXPECT_LE(actual, expected * 1.1f) << axis;
}

TEST_F(TrafficContentTest, EachShapeIsTheSizeOfTheRealThingStandingOnTheRoad) {
    for (const TrafficShapeCase& c : kTrafficShapeCases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        // The check runs in two steps: the stated size against the real one, then the drawn model
        // against the stated size. The tolerances multiply, so a drawn length may reach 1.1 * 1.1
        // = 1.21 times the real one before both steps together rule it out.
        const Vector3G stated = content::trafficShapeSize(c.shape);
        expectTrafficWithinTenPercent(stated.x, c.size.x, "stated width");
        expectTrafficWithinTenPercent(stated.y, c.size.y, "stated height");
        expectTrafficWithinTenPercent(stated.z, c.size.z, "stated length");

        const BoundsG b = modelBounds(vehicle(c.shape));
        const Vector3G drawn = b.size();
        expectTrafficWithinTenPercent(drawn.x, stated.x, "width");
        expectTrafficWithinTenPercent(drawn.y, stated.y, "height");
        expectTrafficWithinTenPercent(drawn.z, stated.z, "length");
        // On its wheels, centred where the collider is.
        EXPECT_NEAR(b.min().y, 0, 0.02f);
        // Sideways the model may be off centre by 0.05, lengthwise by 0.25.
        EXPECT_NEAR(b.center.x, 0, 0.05f);
        EXPECT_NEAR(b.center.z, 0, 0.25f);
        // The lane is 8.75 * 1.5 / 4 = 3.28 wide, so a vehicle must be drawn narrower than 2.78. A
        // bus at its nominal 2.6 fits, but one at the upper end of the ten percent allowance,
        // 2.86, does not.
        EXPECT_LT(drawn.x, kTrafficNarrowestLane - 0.5f);
    }
}

// The vehicle logic shows and hides a group, shrinks it to half scale and tints its first lamp
// yellow; both lamps of a side must look alike and stay on the corners through that.
TEST_F(TrafficContentTest, IndicatorsSitOnTheFourCornersAndShowYellowWhenTheLogicResetsThem) {
    // The sign mirrors the left side onto positive x, so one pair of limits serves both sides.
    struct Side {
        const char* group;
        float sign;
    };
    const Side sides[] = {{tpart::kIndicatorLeft, -1}, {tpart::kIndicatorRight, 1}};
    for (const TrafficShapeCase& c : kTrafficShapeCases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        GameObject& v = vehicle(c.shape);
        const Vector3G size = content::trafficShapeSize(c.shape);
        for (const Side& s : sides) {
            SCOPED_TRACE(s.group);
            GameObject* g = child(v, s.group);
            ASSERT_NE(g, nullptr);
            EXPECT_FALSE(g->activeSelf());  // hidden until it blinks
            // Scaling the group also pulls its lamps towards the group's own origin. The corners
            // are therefore measured at half scale, the size at which the lamps are seen, and not
            // as they were built.
            g->transform().setLocalScale(Vector3G::one * 0.5f);
            g->setActive(true);
            const std::vector<MeshRenderer*> lamps = renderersOf(*g);
            ASSERT_EQ(lamps.size(), 2u);
            int front = 0, rear = 0;
            for (const MeshRenderer* r : lamps) {
                const BoundsG b = r->worldBounds();
                // With a stated width of 2.0 the lamp's centre must lie between 0.7 and 1.1 from
                // the middle: out at the side, yet not floating clear of the body.
                EXPECT_GT(b.center.x * s.sign, size.x * 0.35f);
                EXPECT_LT(b.center.x * s.sign, size.x * 0.5f + 0.1f);
                EXPECT_GT(b.center.y, 0.3f);
                EXPECT_LT(b.size().magnitude(), 0.5f);  // a lamp, not a panel
                // With a stated length of 4.5 a lamp counts as front beyond z 1.8 and as rear
                // beyond z -1.8; one in between counts as neither. Asking for one of each also
                // rejects two lamps at the same end.
                front += b.center.z > size.z * 0.4f ? 1 : 0;
                rear += b.center.z < -size.z * 0.4f ? 1 : 0;
                EXPECT_GT(r->color.r, 0.8f);
                EXPECT_GT(r->color.g, 0.6f);
                EXPECT_LT(r->color.b, 0.4f);
                EXPECT_TRUE(r->unlit || r->emission.r > 0) << "glows when shown";
            }
            EXPECT_EQ(front, 1);
            EXPECT_EQ(rear, 1);
        }
    }
}

TEST_F(TrafficContentTest, RedBrakeLightsGlowAtTheBackAndHeadlightsWaitAtTheFront) {
    for (const TrafficShapeCase& c : kTrafficShapeCases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        GameObject& v = vehicle(c.shape);
        // Half the length is where the bumpers are, as the model is centred on z 0 with its front
        // towards positive z.
        const float half = content::trafficShapeSize(c.shape).z * 0.5f;

        GameObject* brake = child(v, tpart::kBrakeLights);
        ASSERT_NE(brake, nullptr);
        EXPECT_TRUE(brake->activeSelf());
        const std::vector<MeshRenderer*> lamps = renderersOf(*brake);
        ASSERT_FALSE(lamps.empty());
        for (const MeshRenderer* r : lamps) {
            EXPECT_TRUE(r->unlit || r->emission.r > 0);
            // The foremost point of the lamp is tested, so the whole lamp has to lie in the last
            // part of the tail. For a stated length of 11 that means behind z -4.95.
            EXPECT_LT(r->worldBounds().max().z, -half * 0.9f);
            const engine::Mesh* m = r->mesh();
            ASSERT_NE(m, nullptr);
            // The red is read from the vertex colours, and each must have more than three times as
            // much red as its stronger other channel. A colour of (0.9, 0.2, 0.1) passes because
            // 0.9 is more than 0.6; an orange of (0.9, 0.4, 0.1) does not.
            for (const engine::Color& col : m->colors)
                EXPECT_GT(col.r, 3 * std::max(col.g, col.b));
        }
        EXPECT_GE(glowsOf(*brake).size(), 2u);

        GameObject* head = child(v, tpart::kHeadlights);
        ASSERT_NE(head, nullptr);
        EXPECT_FALSE(head->activeSelf());
        const std::vector<engine::Billboard*> glows = glowsOf(*head);
        // The count must stop the test when it is wrong, because the last check indexes both
        // glows. Their x positions have a negative product just when they lie on opposite sides of
        // the middle.
        ASSERT_EQ(glows.size(), 2u);
        for (const engine::Billboard* b : glows) {
            EXPECT_GT(b->transform().position().z, half * 0.9f);
            EXPECT_EQ(b->blend, engine::BlendMode::Additive);
        }
        // Left and right of the middle.
        EXPECT_LT(glows[0]->transform().position().x * glows[1]->transform().position().x, 0);
    }
}

TEST_F(TrafficContentTest, TheShadowLiesOnTheRoadUnderTheWholeVehicle) {
    for (const TrafficShapeCase& c : kTrafficShapeCases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        GameObject& v = vehicle(c.shape);
        GameObject* shadow = child(v, tpart::kShadow);
        ASSERT_NE(shadow, nullptr);
        const auto* r = shadow->getComponent<MeshRenderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->blend, engine::BlendMode::Alpha);
        const BoundsG b = r->worldBounds();
        // The model's box leaves the shadow out, so the shadow is compared with the vehicle itself
        // and not with a box it has already widened.
        const BoundsG model = modelBounds(v);
        EXPECT_LT(b.max().y, 0.05f);
        EXPECT_GE(b.size().x, model.size().x);
        EXPECT_GE(b.size().z, model.size().z);
    }
}

TEST_F(TrafficContentTest, ACabCarriesItsSignOnTheRoofAndOtherCarsNone) {
    GameObject& cab = vehicle(TrafficShape::Saloon, true);
    GameObject* sign = child(cab, tpart::kTaxiSign);
    ASSERT_NE(sign, nullptr);
    const BoundsG signBox = renderersOf(*sign).at(0)->worldBounds();
    // The roof height comes from the body mesh alone. The box of the whole model would include the
    // sign and so end at the sign's top.
    const BoundsG body = child(cab, tpart::kBody)->getComponent<MeshRenderer>()->worldBounds();
    // Standing on the roof: neither buried in it nor floating over it.
    EXPECT_NEAR(signBox.min().y, body.max().y, 0.03f);
    EXPECT_LT(std::fabs(signBox.center.x), 0.05f);
    EXPECT_EQ(child(vehicle(TrafficShape::Saloon, false), tpart::kTaxiSign), nullptr);
}

TEST_F(TrafficContentTest, DesignsOfOneShapeDifferOnlyInColour) {
    GameObject& red = make("Red");
    GameObject& blue = make("Blue");
    // Calls the builder with a shape and a paint instead of a full design. Both vans differ in
    // nothing but the paint passed in.
    content::buildTrafficModel(eng(), red, TrafficShape::Van, {0.9f, 0.1f, 0.1f});
    content::buildTrafficModel(eng(), blue, TrafficShape::Van, {0.1f, 0.1f, 0.9f});
    const BoundsG a = modelBounds(red), b = modelBounds(blue);
    EXPECT_TRUE(Vector3G::approximately(a.size(), b.size()));
    const engine::Mesh* ma = child(red, tpart::kBody)->getComponent<MeshRenderer>()->mesh();
    const engine::Mesh* mb = child(blue, tpart::kBody)->getComponent<MeshRenderer>()->mesh();
    // Paint is stored per vertex, so the two meshes should match in vertex count and differ in
    // their colour lists. The count is asserted first because colours of unlike meshes would
    // differ anyway.
    ASSERT_EQ(ma->vertices.size(), mb->vertices.size());
    EXPECT_NE(ma->colors, mb->colors);
}

// ---- the traffic of each world ----------------------------------------------------------

struct TrafficHsv {
    float h, s, v;
};

// Saturation is the spread of the channels over the brightest one, and value is the brightest:
// (0.8, 0.2, 0.2) gives s 0.75 and v 0.8. Black gives s 0 instead of a division by zero. The hue
// stays 0 for any colour.
TrafficHsv trafficHsv(const engine::Color& c) {
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    return {0, hi > 0 ? (hi - lo) / hi : 0, hi};
}

TEST(TrafficSetsTest, EveryWorldHasAtLeastSixDesignsOfAllFourShapes) {
    for (int w = 0; w < content::kTrafficWorldCount; ++w) {
        SCOPED_TRACE(w);
        const auto set = content::trafficSetForTheme(w);
        EXPECT_GE(set.size(), 6u);
        // The set drops repeats, so its size is the number of different shapes however many
        // designs share one.
        std::set<TrafficShape> shapes;
        for (const content::TrafficDesign& d : set)
            shapes.insert(d.shape);
        EXPECT_EQ(shapes.size(), content::kTrafficShapes.size());
    }
    // The indices just outside the range, at either end, must give an empty set.
    EXPECT_TRUE(content::trafficSetForTheme(-1).empty());
    EXPECT_TRUE(content::trafficSetForTheme(content::kTrafficWorldCount).empty());
}

TEST(TrafficSetsTest, NoPaintIsSeenInTwoWorlds) {
    using Key = std::tuple<float, float, float>;
    // Paints are compared as exact float triples, so two that differ in the last digit count as
    // different.
    std::vector<std::set<Key>> paints(content::kTrafficWorldCount);
    for (int w = 0; w < content::kTrafficWorldCount; ++w) {
        for (const content::TrafficDesign& d : content::trafficSetForTheme(w))
            paints[w].insert({d.paint.r, d.paint.g, d.paint.b});
    }
    for (int a = 0; a < content::kTrafficWorldCount; ++a) {
        for (int b = a + 1; b < content::kTrafficWorldCount; ++b) {
            SCOPED_TRACE(std::to_string(a) + " and " + std::to_string(b));
            // Two empty sets share no paint and would pass the loop below; this check catches
            // them.
            EXPECT_NE(paints[a], paints[b]);
            for (const Key& k : paints[a])
                EXPECT_EQ(paints[b].count(k), 0u);
        }
    }
}

// Against the snow a pale car disappears: every colour there is strong or dark.
TEST(TrafficSetsTest, SnowWorldColoursStandOutAgainstTheSnow) {
    for (const content::TrafficDesign& d : content::trafficSetForTheme(2)) {
        for (const engine::Color& c : {d.paint, d.accent}) {
            const TrafficHsv hsv = trafficHsv(c);
            // Either test is enough. A dark grey of (0.3, 0.3, 0.3) has no saturation but passes
            // on its low value, while a pale blue of (0.8, 0.9, 1.0) has saturation 0.2 and value
            // 1 and fails both.
            EXPECT_TRUE(hsv.s >= 0.6f || hsv.v <= 0.35f) << c.r << "," << c.g << "," << c.b;
        }
    }
}

// Sand and earth: warm, and none of the coast's vivid colours (chroma, the spread of the
// channels, stays low).
TEST(TrafficSetsTest, DesertPaintsAreEarthTones) {
    for (const content::TrafficDesign& d : content::trafficSetForTheme(1)) {
        SCOPED_TRACE(std::to_string(d.paint.r) + "," + std::to_string(d.paint.g) + "," +
                     std::to_string(d.paint.b));
        EXPECT_GT(d.paint.r, d.paint.b);
        const engine::Color& c = d.paint;
        // Chroma is not divided by brightness as saturation is. A dark brown of (0.4, 0.2, 0.05)
        // has saturation 0.875 but a spread of 0.35, so it passes; a bright (0.9, 0.3, 0.2)
        // spreads over 0.7 and fails.
        EXPECT_LE(std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}), 0.5f);
    }
}

TEST(TrafficSetsTest, TheNightCityHasYellowCabs) {
    int cabs = 0;
    for (const content::TrafficDesign& d : content::trafficSetForTheme(3)) {
        // Other designs of the night city may have any paint; the yellow is asked of those with a
        // roof sign.
        if (!d.taxiSign) continue;
        ++cabs;
        EXPECT_GT(d.paint.r, 0.9f);
        EXPECT_GT(d.paint.g, 0.6f);
        EXPECT_LT(d.paint.b, 0.2f);
    }
    // Without this a world with no cab would pass, as the loop would have checked nothing.
    EXPECT_GE(cabs, 1);
}

TEST(TrafficSetsTest, TemplateNamesAreUniqueAcrossWorlds) {
    std::set<std::string> names;
    size_t designs = 0;
    for (int w = 0; w < content::kTrafficWorldCount; ++w) {
        for (size_t i = 0; i < content::trafficSetForTheme(w).size(); ++i) {
            names.insert(content::trafficTemplateName(w, static_cast<int>(i)));
            ++designs;
        }
    }
    // A repeated name is stored once, which would leave the set smaller than the number of designs
    // counted.
    EXPECT_EQ(names.size(), designs);
    // Pins the exact spelling: the world first, then the design's index within that world.
    EXPECT_EQ(content::trafficTemplateName(0, 3), "Traffic_W0_3");
}

}  // namespace
