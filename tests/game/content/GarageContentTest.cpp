// The shipped garage: the preview templates are the cars' models alone, the configuration
// names them, and in the main scene the page shows a turning stage in front of the camera, in
// a part of the screen none of its widgets covers.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "content/CarModels.h"
#include "content/CarPreviews.h"
#include "content/Catalogue.h"
#include "content/GarageStage.h"
#include "content/Scenes.h"
#include "content/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/base/FiniteStateMachine.h"
#include "game/base/GameSetup.h"
#include "game/race/PlayerDataPersistant.h"
#include "game/support/MainSceneTest.h"
#include "game/ui/CarPreview.h"
#include "game/ui/GarageCarPowerData.h"
#include "game/ui/LandingPage.h"
#include "game/ui/PreviewTurntable.h"
#include "game/ui/UIGaragePage.h"
#include "game/ui/UIManager.h"
#include "game/vehicles/PlayerDynamics.h"
#include "game/vehicles/PlayerEffects.h"

using engine::GameObject;

namespace garage_content_test {

// Works on the registered templates directly, without loading a scene, so what it inspects is the
// source the copies are made from.
class CarPreviewTemplatesTest : public testing_support::EngineTest {
  protected:
    CarPreviewTemplatesTest() { content::registerTemplates(eng()); }
};

// The preview is compared with the drivable car of the same index: same model and wheels, none of
// the physics or driving components.
TEST_F(CarPreviewTemplatesTest, EachPreviewIsTheCarsModelWithoutItsBodyOrControls) {
    for (int i = 0; i < content::kPlayerCarCount; ++i) {
        SCOPED_TRACE(i);
        const GameObject* preview = eng().findTemplate(content::playerCarPreviewName(i));
        ASSERT_NE(preview, nullptr);
        EXPECT_FALSE(preview->activeSelf()) << "copies start hidden";
        // Together with the next check this means CarPreview is the root's sole component, so
        // nothing else can run on a copy.
        EXPECT_EQ(preview->componentCount(), 1u);
        EXPECT_NE(preview->getComponent<game::CarPreview>(), nullptr);
        const GameObject* model = preview->findChild(content::carpart::kModel);
        ASSERT_NE(model, nullptr);
        const auto* mesh = model->getComponent<engine::MeshFilter>();
        // Both the component and the mesh it holds are needed, as the vertex count is read through
        // them below.
        ASSERT_TRUE(mesh && mesh->mesh);
        // The same body as the car the player drives.
        const GameObject* car = eng().findTemplate(content::playerCarTemplateName(i));
        ASSERT_NE(car, nullptr);
        // Vertex counts stand in for comparing the geometry itself. A preview built from another
        // car's model is caught when the two models differ in size.
        EXPECT_EQ(mesh->mesh->vertices.size(), car->findChild(content::carpart::kModel)
                                                   ->getComponent<engine::MeshFilter>()
                                                   ->mesh->vertices.size());
        for (const char* wheel : content::carpart::kWheels)
            EXPECT_NE(preview->findChild(wheel), nullptr) << wheel;
        // These searches start at the preview and go down through its children, so a body or
        // collider left on a wheel or other part fails as well.
        EXPECT_EQ(preview->getComponentInChildren<engine::Rigidbody>(true), nullptr);
        EXPECT_EQ(preview->getComponentInChildren<engine::Collider>(true), nullptr);
        EXPECT_EQ(preview->getComponentInChildren<game::PlayerDynamics>(true), nullptr);
        EXPECT_EQ(preview->getComponentInChildren<game::PlayerEffects>(true), nullptr);
    }
}

// The parts must exist and be switched off. A part that was left out fails just like one that
// shows, which keeps the preview's hierarchy in step with the names in carpart.
TEST_F(CarPreviewTemplatesTest, NoEffectOrLightShowsOnAPreview) {
    const char* effects[] = {content::carpart::kHeadlights,     content::carpart::kBrakeLights,
                             content::carpart::kNitroFlames[0], content::carpart::kNitroFlames[1],
                             content::carpart::kNitroBurst,     content::carpart::kDrafts[0],
                             content::carpart::kDrafts[1],      content::carpart::kShield,
                             content::carpart::kBrokenShield,   content::carpart::kMagnetAura};
    for (int i = 0; i < content::kPlayerCarCount; ++i) {
        const GameObject* preview = eng().findTemplate(content::playerCarPreviewName(i));
        ASSERT_NE(preview, nullptr);
        for (const char* name : effects) {
            const GameObject* o = preview->findChild(name);
            ASSERT_NE(o, nullptr) << name;
            // The part's own flag is tested because the preview root is hidden too:
            // activeInHierarchy would be false for each part whatever its own state.
            EXPECT_FALSE(o->activeSelf()) << i << " " << name;
        }
    }
}

TEST_F(CarPreviewTemplatesTest, TheShippedCarsNameTheirOwnPreviews) {
    const game::GameSetup setup = testing_support::shippedSetup(eng());
    // Fatal, since the loop indexes GameCars by car number up to kPlayerCarCount.
    ASSERT_EQ(setup.GameCars.size(), static_cast<size_t>(content::kPlayerCarCount));
    for (int i = 0; i < content::kPlayerCarCount; ++i)
        EXPECT_EQ(setup.GameCars[static_cast<size_t>(i)].carPreview,
                  content::playerCarPreviewName(i));
}

// The main scene with the shipped configuration, on the landing page.
class GarageContentTest : public testing_support::MainSceneTest {
  protected:
    // Fatal assertions cannot be used in a constructor, so a failed lookup leaves its pointer null
    // and the tests assert the pointers they need before using them.
    GarageContentTest() {
        loadMain();
        if (ui && ui->garagePage) garage = ui->garagePage->getComponent<game::UIGaragePage>();
        camera = eng().findWithTag("MainCamera");
        // The stage is looked up under the camera, so a stage placed anywhere else in the scene
        // counts as not found.
        stage = camera ? camera->findChild("GarageStage") : nullptr;
    }
    void openGarage() {
        // Takes the player's route through the landing page's button, then runs a frame so the
        // page's per-frame work is done before a test looks at it.
        button("MenuCanvas/LandingPage/Play")->Click();
        frame();
    }
    // The previews that show.
    std::vector<const GameObject*> shownPreviews() const {
        std::vector<const GameObject*> shown;
        // Previews are expected as direct children of the stage; its other children, such as the
        // plinth, are passed over by the component check.
        for (const GameObject* c : stage->children()) {
            // activeInHierarchy also takes the stage into account, so a hidden stage gives an
            // empty list even if a preview's own flag is still on.
            if (c->getComponent<game::CarPreview>() && c->activeInHierarchy()) shown.push_back(c);
        }
        return shown;
    }
    // A point of the world where it shows on the menu canvas.
    engine::UiVec onCanvas(const Tessel::Vector3G& world) {
        const Tessel::Vector3G v = engine::Camera::main()->worldToViewport(world);
        const engine::UiRect canvas =
            ui->garagePage->getComponent<engine::RectTransform>()->canvas()->canvasRect();
        // The viewport runs from 0 to 1 with y upwards, while the canvas has y downwards, hence 1
        // - v.y. On a 1280 by 720 canvas at the origin, viewport (0.75, 0.25) becomes (960, 540).
        return {canvas.x + v.x * canvas.width, canvas.y + (1 - v.y) * canvas.height};
    }

    // Null when the scene lacks the object.
    game::UIGaragePage* garage = nullptr;
    GameObject* camera = nullptr;
    GameObject* stage = nullptr;
};

TEST_F(GarageContentTest, TheStageRidesWithTheCameraHiddenUntilTheGarageOpens) {
    ASSERT_TRUE(garage);
    ASSERT_TRUE(stage);
    // The page must hold this very stage, or it would show and hide some other object while the
    // camera carries this one.
    EXPECT_EQ(garage->parentCarPreview.get(), stage);
    EXPECT_NE(stage->getComponent<game::PreviewTurntable>(), nullptr);
    EXPECT_NE(stage->findChild("Plinth"), nullptr);
    EXPECT_NE(stage->findChild("Ring"), nullptr);
    EXPECT_FALSE(stage->activeSelf());
    // The position is local to the camera, so x is to its right, y up and z forward, wherever the
    // camera stands in the world.
    const Tessel::Vector3G ahead = stage->transform().localPosition();
    EXPECT_GT(ahead.z, 3) << "in front of the camera";
    EXPECT_LT(ahead.y, 0) << "a little down";
    EXPECT_GT(ahead.x, 0) << "to the side the stat rows leave free";
}

// Follows one visit from opening to Back: the stage and a single preview appear, the camera's
// state machine is off meanwhile, and closing puts both back as they were.
TEST_F(GarageContentTest, OpeningShowsTheFirstCarOnTheStageAndClosingTakesItAway) {
    ASSERT_TRUE(garage && stage);
    auto* fsm = camera->getComponent<game::FiniteStateMachine>();
    ASSERT_TRUE(fsm);
    openGarage();
    EXPECT_TRUE(stage->activeInHierarchy());
    // The stage hangs on the camera, and the camera's state machine stays disabled for as long as
    // the garage is open.
    EXPECT_FALSE(fsm->enabled());
    EXPECT_EQ(garage->Previews().size(), 9u);
    for (const auto& p : garage->Previews())
        EXPECT_TRUE(p) << "every shipped car has its preview";
    // Fatal because the next line takes the first entry. A count of one also shows that the other
    // cars' previews are hidden.
    ASSERT_EQ(shownPreviews().size(), 1u);
    EXPECT_EQ(shownPreviews()[0], &garage->Previews()[0]->gameObject());
    EXPECT_EQ(at("MenuCanvas/GaragePage/CarName")->getComponent<engine::Text>()->text, "Sparrow");
    // Play and Buy exclude each other: an owned car offers Play, a car still to be bought offers
    // Buy with its price.
    EXPECT_TRUE(at("MenuCanvas/GaragePage/Play")->activeSelf());
    EXPECT_FALSE(at("MenuCanvas/GaragePage/Buy")->activeSelf());

    button("MenuCanvas/GaragePage/Next")->Click();
    // Stepping on swaps the preview at once, without a frame in between.
    EXPECT_EQ(shownPreviews()[0], &garage->Previews()[1]->gameObject());
    EXPECT_EQ(at("MenuCanvas/GaragePage/Price/Amount")->getComponent<engine::Text>()->text, "5000");
    EXPECT_FALSE(at("MenuCanvas/GaragePage/Play")->activeSelf());
    EXPECT_TRUE(at("MenuCanvas/GaragePage/Buy")->activeSelf());
    // Two steps back from car 1 go to 0 and then wrap round to 8, the last of the nine.
    button("MenuCanvas/GaragePage/Previous")->Click();
    button("MenuCanvas/GaragePage/Previous")->Click();
    EXPECT_EQ(garage->CurrCarID(), 8);

    button("MenuCanvas/GaragePage/Back")->Click();
    EXPECT_TRUE(ui->landingPage->gameObject().activeSelf());
    EXPECT_FALSE(stage->activeSelf());
    // Closing has to hand the camera back to its state machine, or it would stay off once the
    // player leaves the garage.
    EXPECT_TRUE(fsm->enabled());
    EXPECT_TRUE(shownPreviews().empty());
}

// Checks the layout of the rows first and then buys one upgrade through a real button, which ties
// the row to the profile value it raises.
TEST_F(GarageContentTest, FourStatRowsOfTenStepsInFourColoursWithAnUpgradeEach) {
    ASSERT_TRUE(garage);
    openGarage();
    // Equal colours collapse into one entry, so four entries at the end mean four different row
    // colours.
    std::set<std::tuple<float, float, float>> colours;
    for (const char* row : {"Power", "Speed", "Brake", "Nitro"}) {
        SCOPED_TRACE(row);
        const std::string path = std::string("MenuCanvas/GaragePage/StatsPanel/Stats/") + row;
        GameObject* o = at(path);
        ASSERT_TRUE(o);
        auto* bar = o->getComponent<game::GarageCarPowerData>();
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->titleTxt->text, row);
        EXPECT_EQ(bar->ProgressDots().size(), 10u);
        ASSERT_TRUE(button(path + "/Upgrade"));
        EXPECT_EQ(at(path + "/Upgrade/Price")->getComponent<engine::Text>()->text, "100");
        // The colour is looked up by the bar's own id and not by the order of this loop, so the
        // check holds however the rows are numbered.
        const engine::Color& c = garage->dotColors[static_cast<size_t>(bar->Id())];
        colours.insert({c.r, c.g, c.b});
    }
    EXPECT_EQ(colours.size(), 4u);
    // Index 4 comes after the four row colours and is the one for steps not yet filled.
    EXPECT_FALSE(garage->dotColors[4] == garage->dotColors[0]) << "an empty step looks empty";
    EXPECT_EQ(garage->BarData().size(), 4u);

    // One step of power for the first car, through the row's button.
    game::PlayerDataPersistant& profile = game::PlayerDataPersistant::Instance();
    // Coins and level are read just before the click, so the checks compare differences and do not
    // depend on what the profile starts with.
    const int coins = profile.Coins();
    const int level = profile.GetCarUpgradeValue(game::CarId::Car_1, 0);
    button("MenuCanvas/GaragePage/StatsPanel/Stats/Power/Upgrade")->Click();
    // The amount taken must be the 100 shown on the row's price label.
    EXPECT_EQ(profile.Coins(), coins - 100);
    EXPECT_EQ(profile.GetCarUpgradeValue(game::CarId::Car_1, 0), level + 1);
}

TEST_F(GarageContentTest, NoWidgetOfThePageCoversTheCarOnItsStage) {
    ASSERT_TRUE(garage && stage);
    openGarage();
    // A backdrop image would lie between the player and the stage, so the page must not have one.
    EXPECT_EQ(ui->garagePage->findChild("Backdrop"), nullptr);
    // The stage's middle, the car's body above it and the stage's sides, in the camera's space
    // (the stage turns).
    const float r = content::kGarageStageRadius * 0.8f;
    // The points are fixed offsets in camera space, and the side points sit at 80 percent of the
    // stage's radius. Using the stage's own transform would make them turn with it.
    const Tessel::Vector3G middle = content::kGarageStageOffset;
    const Tessel::Vector3G points[] = {middle, middle + Tessel::Vector3G{0, 0.8f, 0},
                                       middle + Tessel::Vector3G{r, 0.4f, 0},
                                       middle + Tessel::Vector3G{-r, 0.4f, 0}};
    std::vector<engine::Image*> images;
    ui->garagePage->getComponentsInChildren(images);
    // With no images the loops below would pass without checking anything.
    ASSERT_FALSE(images.empty());
    for (const Tessel::Vector3G& p : points) {
        // Each point goes from camera space to the world, then through the camera's projection to
        // the canvas, where it can be compared with widget rectangles.
        const engine::UiVec seen = onCanvas(camera->transform().transformPoint(p));
        for (const engine::Image* image : images) {
            const engine::UiRect rect =
                image->gameObject().getComponent<engine::RectTransform>()->canvasRect();
            // The whole rectangle counts, even where an image is transparent, so a widget with a
            // large empty margin over the car fails too.
            EXPECT_FALSE(rect.contains(seen))
                << image->gameObject().name() << " covers (" << seen.x << ", " << seen.y << ")";
        }
    }
}

}  // namespace garage_content_test
