/*
 * Checks the road blocks, skies, checkpoint gate and shipped worlds that the track is built from.
 * Most tests read the registered templates and their meshes directly; a few make copies and run
 * frames or send events to see a sky or a road change. Lane positions are shared through a static
 * list in GameCore, which a road block reads when it picks its mesh, so the fixture saves that
 * list and puts it back. Mesh checks work from the vertices themselves, so they follow whatever
 * the content builds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/Catalogue.h"
#include "content/RoadSurface.h"
#include "content/Skies.h"
#include "content/Templates.h"
#include "content/TrackBlocks.h"
#include "engine/events/Events.h"
#include "engine/physics/Collider.h"
#include "engine/render/Billboard.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "game/base/GameEvents.h"
#include "game/base/GameSetup.h"
#include "game/race/GameCore.h"
#include "game/track/EndlessObject.h"
#include "game/track/Mark.h"
#include "game/track/SkyZone.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using engine::Mesh;
using Tessel::Vector3G;

namespace {

// Resolved from a directory set at build time, so the test does not depend on where it is run
// from.
const std::string kTrackShippedAsset = std::string(RL_ASSET_DIR) + "/gamesetup.json";

class TrackContentTest : public testing_support::EngineTest {
  protected:
    // The lanes are static and outlive a test, so they are saved here and restored in the
    // destructor. Without that, the lane count one test sets would carry over to the next test in
    // the same process.
    TrackContentTest() : savedLanes_(game::GameCore::lanes) { content::registerTemplates(eng()); }
    ~TrackContentTest() override { game::GameCore::lanes = savedLanes_; }

    // Returns the shared template and names it in the failure if it is missing. Tests that move or
    // change a block make a copy first.
    GameObject& block(const std::string& name) {
        GameObject* t = eng().findTemplate(name);
        EXPECT_NE(t, nullptr) << name;
        return *t;
    }
    // Every block template: straight ones of each length, the start and the end of each theme.
    static std::vector<std::string> allBlocks() {
        std::vector<std::string> names;
        for (std::string_view theme : content::kBlockThemes) {
            for (int length : content::kStraightLengths)
                names.push_back(content::straightBlockName(theme, length));
            names.push_back(content::startBlockName(theme));
            names.push_back(content::endBlockName(theme));
        }
        return names;
    }
    // Spreads the lanes evenly from -0.75 to 0.75, in half road widths: 3 lanes give -0.75, 0 and
    // 0.75, and 5 give -0.75, -0.375, 0, 0.375 and 0.75. The count must be at least 2, because the
    // step divides by count - 1.
    static void lanesOf(int count) {
        game::GameCore::lanes.assign(static_cast<size_t>(count), 0.0f);
        for (int i = 0; i < count; ++i)
            game::GameCore::lanes[i] = -0.75f + 1.5f * static_cast<float>(i) / (count - 1);
    }

  private:
    std::vector<float> savedLanes_;
};

// Weighs the channels by how bright they look, green most and blue least. The weights add up to 1,
// so white gives 1 and black gives 0.
float trackLuminance(const engine::Color& c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

TEST_F(TrackContentTest, EachThemeHasItsOwnSkyAndItsStartBlockBringsItIn) {
    std::vector<engine::SkySettings> skies;
    for (std::string_view theme : content::kBlockThemes) {
        SCOPED_TRACE(std::string(theme));
        const std::string name = "Sky_" + std::string(theme);
        const engine::SkySettings* sky = eng().render().skyMaterial(name);
        ASSERT_NE(sky, nullptr);
        // The fog ends beyond the 250 units of road the track builds ahead.
        EXPECT_GT(sky->fogEnd, 250);
        EXPECT_LT(sky->fogStart, sky->fogEnd);
        skies.push_back(*sky);

        // The start block must hold exactly one zone, named after its own theme. The end block and
        // a straight one must hold none, or the sky could switch again in the middle of a stretch.
        std::vector<game::SkyZone*> zones;
        block(content::startBlockName(theme)).getComponentsInChildren(zones, true);
        ASSERT_EQ(zones.size(), 1u);
        EXPECT_EQ(zones[0]->skyMaterial, name);
        for (const std::string& other :
             {content::endBlockName(theme), content::straightBlockName(theme, 60)}) {
            zones.clear();
            block(other).getComponentsInChildren(zones, true);
            EXPECT_TRUE(zones.empty()) << other;
        }
    }
    // Compares each pair of themes once. Two skies may share a zenith colour or a fog colour, but
    // not both.
    for (size_t a = 0; a < skies.size(); ++a) {
        for (size_t b = a + 1; b < skies.size(); ++b) {
            EXPECT_FALSE(skies[a].zenith == skies[b].zenith &&
                         skies[a].fogColor == skies[b].fogColor)
                << content::kBlockThemes[a] << " and " << content::kBlockThemes[b];
        }
    }
    // Night is the dark one.
    const auto night =
        std::find(content::kBlockThemes.begin(), content::kBlockThemes.end(), "Night") -
        content::kBlockThemes.begin();
    // Night is found by name, so reordering the themes does not matter. It is skipped in the loop
    // because it cannot be darker than itself and the comparisons are strict.
    for (size_t i = 0; i < skies.size(); ++i) {
        if (static_cast<long>(i) == night) continue;
        EXPECT_LT(trackLuminance(skies[night].zenith), trackLuminance(skies[i].zenith));
        EXPECT_LT(skies[night].sunIntensity, skies[i].sunIntensity);
    }
}

TEST_F(TrackContentTest, PassingTheStartArchSwitchesTheSky) {
    // The zone is copied out of its start block on its own, so the test needs no road, only an
    // object tagged as the player.
    const GameObject& zoneTemplate = *block(content::startBlockName("Desert")).findChild("SkyZone");
    GameObject& zone = eng().instantiate(zoneTemplate);
    GameObject& player = make("Player");
    player.setTag("Player");
    player.transform().setPosition({0, 0, zone.transform().position().z - 5});
    // Starts from a different sky, so that the change to the desert one can be seen. The player
    // stands 5 units short of the zone for the first frame, which must leave the sky alone, and 1
    // unit past it for the second.
    eng().render().applySkyMaterial("Sky_Coast");
    frame();
    EXPECT_EQ(eng().render().currentSkyMaterial(), "Sky_Coast");
    player.transform().setPosition({0, 0, zone.transform().position().z + 1});
    frame();
    EXPECT_EQ(eng().render().currentSkyMaterial(), "Sky_Desert");
    // The name alone could change without the picture, so the colour actually in use is compared
    // as well.
    EXPECT_EQ(eng().render().sky.zenith, content::themeSky("Desert").zenith);
}

TEST_F(TrackContentTest, BlocksDrawInAFewBatchedMeshesWithoutSceneryColliders) {
    for (const std::string& name : allBlocks()) {
        SCOPED_TRACE(name);
        const GameObject& b = block(name);
        std::vector<engine::MeshRenderer*> renderers;
        b.getComponentsInChildren(renderers, true);
        // Keeps the number of draws per block low. Props added as separate renderers would soon
        // pass six, so they belong in the shared meshes.
        EXPECT_LE(renderers.size(), 6u);
        // The road and the scenery are one mesh each.
        ASSERT_NE(b.getComponent<engine::MeshRenderer>(), nullptr);
        ASSERT_NE(b.findChild("Scenery"), nullptr);
        EXPECT_NE(b.findChild("Scenery")->getComponent<engine::MeshRenderer>(), nullptr);
        // Scenery is only for show; a collider on it would give the physics more to do for every
        // block on the track.
        std::vector<engine::Collider*> colliders;
        b.getComponentsInChildren(colliders, true);
        EXPECT_TRUE(colliders.empty());
        // Layered props hang directly under the root, as the block's layers require.
        std::vector<game::EndlessObject*> layered;
        b.getComponentsInChildren(layered, true);
        for (const game::EndlessObject* o : layered)
            EXPECT_EQ(o->gameObject().parent(), &b);
    }
}

// Covers the blocks, the player cars and the checkpoint gate, going through all the mesh filters
// found beneath each.
TEST_F(TrackContentTest, EveryMeshFacesOutwardsAndKnowsItsBounds) {
    std::vector<std::string> templates = allBlocks();
    for (int i = 0; i < content::kPlayerCarCount; ++i)
        templates.push_back(content::playerCarTemplateName(i));
    templates.push_back(content::kCheckpointGateTemplate);
    for (const std::string& name : templates) {
        SCOPED_TRACE(name);
        std::vector<engine::MeshFilter*> filters;
        block(name).getComponentsInChildren(filters, true);
        for (const engine::MeshFilter* f : filters) {
            SCOPED_TRACE(f->gameObject().name());
            ASSERT_NE(f->mesh, nullptr);
            const Mesh& m = *f->mesh;
            // Normals and colours run parallel to the vertices, and triangles are triples of
            // indices. The loops below rely on this to index normally, so a mismatch ends the test
            // here.
            ASSERT_EQ(m.normals.size(), m.vertices.size());
            ASSERT_EQ(m.colors.size(), m.vertices.size());
            ASSERT_EQ(m.triangles.size() % 3, 0u);
            // Counts the corners whose normal points away from the side given by the triangle's
            // winding. With edges (1,0,0) and (0,1,0) the cross product is (0,0,1): a normal of
            // (0,0,1) gives 1 and passes, one of (0,0,-1) gives -1 and is counted. A triangle with
            // no area gives 0 and is not counted.
            size_t against = 0;
            for (size_t t = 0; t < m.triangles.size(); t += 3) {
                const Vector3G& a = m.vertices[m.triangles[t]];
                const Vector3G& b = m.vertices[m.triangles[t + 1]];
                const Vector3G& c = m.vertices[m.triangles[t + 2]];
                const Vector3G n = Vector3G::cross(b - a, c - a);
                for (int k = 0; k < 3; ++k)
                    against += Vector3G::dot(n, m.normals[m.triangles[t + k]]) < 0 ? 1 : 0;
            }
            EXPECT_EQ(against, 0u);
            const Tessel::BoundsG& bounds = m.bounds();
            for (const Vector3G& v : m.vertices) {
                // The closest point of a box to a point inside it is that point itself, so a
                // vertex that moves by more than the tolerance lies outside the stated bounds.
                const Vector3G clamped = bounds.closestPoint(v);
                ASSERT_TRUE(Vector3G::approximately(clamped, v, 1e-3f));
            }
        }
    }
}

// The lines of a block's road, read back from its mesh: the x of every strip painted just above
// the asphalt (below the kerbs' tops), merged when closer than half a metre.
std::vector<float> trackLineCentres(const Mesh& road) {
    std::vector<float> xs;
    for (size_t t = 0; t < road.triangles.size(); t += 3) {
        float lo = 1e9f, hi = -1e9f;
        bool painted = true;
        for (int k = 0; k < 3; ++k) {
            const Vector3G& v = road.vertices[road.triangles[t + k]];
            // All three corners must lie in the thin layer of paint. A triangle that merely
            // touches that height, such as the side of a kerb, is left out.
            painted = painted && v.y > 0.005f && v.y < 0.08f;
            lo = std::min(lo, v.x);
            hi = std::max(hi, v.x);
        }
        // The middle of the triangle's x range is used instead of the mean of its corners, so the
        // two triangles that make up a straight strip give the same value.
        if (painted) xs.push_back((lo + hi) * 0.5f);
    }
    std::sort(xs.begin(), xs.end());
    std::vector<float> centres;
    // Works because the values are sorted: each is compared with the last centre kept. For example
    // -2.0, -2.0, 0.1, 0.3, 2.0 becomes -2.0, 0.1, 2.0.
    for (float x : xs)
        if (centres.empty() || x - centres.back() > 0.5f) centres.push_back(x);
    return centres;
}

// Reads the lines back from the finished mesh and compares them with the lane centres worked out
// here, for 2 to 6 lanes.
TEST_F(TrackContentTest, LaneLinesFallBetweenTheLanesOfEveryLaneCount) {
    const GameObject& b = block(content::straightBlockName("Coast", 60));
    const auto* surface = b.getComponent<content::RoadSurface>();
    ASSERT_NE(surface, nullptr);
    const float half = content::kRoadWidth / 2;
    for (int lanes : {2, 3, 4, 5, 6}) {
        SCOPED_TRACE(std::to_string(lanes) + " lanes");
        std::shared_ptr<Mesh> road = surface->meshFor(lanes);
        ASSERT_NE(road, nullptr);
        const std::vector<float> lines = trackLineCentres(*road);
        // One line between each pair of neighbouring lanes and one outside each edge lane.
        ASSERT_EQ(lines.size(), static_cast<size_t>(lanes + 1));
        // The same spread as lanesOf(), scaled to metres by half the road's width. With 3 lanes
        // the centres are at -0.75, 0 and 0.75 of that half width, and there must be 4 lines
        // around them.
        std::vector<float> centres;
        for (int i = 0; i < lanes; ++i)
            centres.push_back(half * (-0.75f + 1.5f * static_cast<float>(i) / (lanes - 1)));
        // Line i lies to the left of lane i and line i + 1 to its right, each more than a metre
        // from the centre, so no line runs under a car that keeps to its lane.
        for (int i = 0; i < lanes; ++i) {
            EXPECT_LT(lines[i], centres[i] - 1.0f);
            EXPECT_GT(lines[i + 1], centres[i] + 1.0f);
        }
        // The asphalt reaches past the edge lines, up to the kerbs.
        const Tessel::BoundsG& bounds = road->bounds();
        EXPECT_GE(bounds.max().x, content::kAsphaltHalfWidth);
        EXPECT_LT(lines.back(), content::kAsphaltHalfWidth);
        // The mesh must cover the block's full 60 units, or gaps would show where blocks meet; the
        // small tolerance allows for rounding.
        EXPECT_GE(bounds.size().z, 60 - 1e-3f);
    }
}

TEST_F(TrackContentTest, APlacedBlockDrawsTheLinesOfTheCurrentWorld) {
    // Set before the copy is made, so that the block finds three lanes when it starts up during
    // the first frame.
    lanesOf(3);
    GameObject& placed = eng().instantiate(block(content::straightBlockName("City", 40)));
    const auto& surface = *placed.getComponent<content::RoadSurface>();
    const auto& filter = *placed.getComponent<engine::MeshFilter>();
    frame();
    // Compares the mesh objects, not their contents, so meshFor() has to hand back the same mesh
    // each time it is asked for the same count.
    EXPECT_EQ(filter.mesh, surface.meshFor(3));
    lanesOf(5);
    // A block already in place picks its mesh again when it is told it has moved. No frame runs
    // before the check, so the swap must happen while the event is delivered.
    engine::broadcast(&placed, game::GameEvents::OnMove, engine::Delivery::Silent);
    EXPECT_EQ(filter.mesh, surface.meshFor(5));
    // Without this, the two checks above would also pass if one mesh served for all lane counts.
    EXPECT_NE(surface.meshFor(5), surface.meshFor(3));
    // The road the marks describe is still the one drawn.
    const auto* mark = placed.findChild("Road_0")->getComponent<game::Mark>();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->width, content::kRoadWidth);
}

// Builds the same templates in a second engine with another seed. The vertices must match exactly
// and in order, so the scenery may not draw on the engine's own random numbers.
TEST_F(TrackContentTest, SceneryIsTheSameWhateverTheEngineSeedAndDiffersByBlock) {
    engine::EngineConfig other = defaultConfig();
    other.seed = 987654;
    engine::Engine second(other);
    content::registerTemplates(second);
    auto sceneryOf = [](const GameObject& b) -> const Mesh& {
        return *b.findChild("Scenery")->getComponent<engine::MeshFilter>()->mesh;
    };
    for (const std::string& name : allBlocks()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(sceneryOf(block(name)).vertices, sceneryOf(*second.findTemplate(name)).vertices);
    }
    // Guards against the opposite mistake, one fixed layout used for every block: two lengths of
    // the same theme must differ.
    EXPECT_NE(sceneryOf(block(content::straightBlockName("Snow", 60))).vertices,
              sceneryOf(block(content::straightBlockName("Snow", 80))).vertices);
}

TEST_F(TrackContentTest, NightRoadsideGlowsAndDayRoadsidesDoNot) {
    for (std::string_view theme : content::kBlockThemes) {
        SCOPED_TRACE(std::string(theme));
        const GameObject& b = block(content::straightBlockName(theme, 80));
        std::vector<engine::Billboard*> glows;
        b.getComponentsInChildren(glows, true);
        const GameObject* lights = b.findChild("Lights");
        // Night needs at least six glowing billboards and a Lights mesh that adds its colour to
        // what is behind it and ignores the scene's lighting, so it stays bright in the dark. The
        // other themes must have neither.
        if (theme == "Night") {
            EXPECT_GE(glows.size(), 6u);
            ASSERT_NE(lights, nullptr);
            const auto& r = *lights->getComponent<engine::MeshRenderer>();
            EXPECT_EQ(r.blend, engine::BlendMode::Additive);
            EXPECT_TRUE(r.unlit);
        } else {
            EXPECT_TRUE(glows.empty());
            EXPECT_EQ(lights, nullptr);
        }
    }
}

TEST_F(TrackContentTest, TheCheckpointArchStandsBesideTheRoadAndOverTheTrigger) {
    const GameObject& gate = block(content::kCheckpointGateTemplate);
    const auto& trigger = *gate.getComponent<engine::BoxCollider>();
    EXPECT_TRUE(trigger.isTrigger());
    const Mesh& arch = *gate.findChild("Banner")->getComponent<engine::MeshFilter>()->mesh;
    // Starts far above any real vertex, so the first one found over the road replaces it. The
    // limit below is the trigger's top less one: a trigger centred at 2 and 4 high tops out at 4,
    // so nothing over the road may hang below 3.
    float lowestOverRoad = 1e9f;
    for (const Vector3G& v : arch.vertices)
        if (std::fabs(v.x) < content::kRoadsideX) lowestOverRoad = std::min(lowestOverRoad, v.y);
    // Nothing of it stands where cars drive; its banner hangs above the trigger.
    EXPECT_GE(lowestOverRoad, trigger.center().y + trigger.size().y / 2 - 1);
    // The arch must reach past the roadside on both the right and the left, so that its feet stand
    // clear of the lanes.
    EXPECT_GT(arch.bounds().max().x, content::kRoadsideX);
    EXPECT_LT(arch.bounds().min().x, -content::kRoadsideX);
}

TEST_F(TrackContentTest, TheShippedWorldsStartUnderTheSkyOfTheirFirstAmbience) {
    content::Catalogue catalogue(eng());
    game::GameSetup setup;
    // The catalogue is handed to the loader with the file, and a failed load ends the test with
    // the loader's own message.
    const auto result = game::GameSetup::LoadFromFile(kTrackShippedAsset, &catalogue, setup);
    ASSERT_TRUE(result.ok) << result.message();
    ASSERT_FALSE(setup.worldInfo.empty());
    for (const auto& world : setup.worldInfo) {
        SCOPED_TRACE(world.worldName);
        EXPECT_NE(eng().render().skyMaterial(world.skyboxMat), nullptr) << world.skyboxMat;
        ASSERT_FALSE(world.trackInfo.trackDataList.empty());
        // The first track entry decides which block a race opens with. Its zone must name the same
        // sky as the world, or the sky would change as soon as the player passed the first arch.
        const std::string& start = world.trackInfo.trackDataList[0].startBlock;
        const auto* zone = block(start).getComponentInChildren<game::SkyZone>(true);
        ASSERT_NE(zone, nullptr);
        EXPECT_EQ(world.skyboxMat, zone->skyMaterial);
    }
    // Shows that the catalogue can say no: if it accepted any name, a misspelt sky would go
    // unnoticed.
    EXPECT_FALSE(catalogue.hasMaterial("Sky_Nowhere"));
}

}  // namespace
