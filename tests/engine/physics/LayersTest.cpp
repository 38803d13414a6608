// Layer names and the collision matrix.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/Layers.h"

namespace {

using engine::Layers;

struct NamedLayer {
    const char* name;
    int layer;
};

class DefaultLayerTest : public ::testing::TestWithParam<NamedLayer> {};

// Uses a freshly built Layers, so the names must be there without any define call, and the lookup
// must work in both directions.
TEST_P(DefaultLayerTest, EveryGameHasIt) {
    Layers layers;
    EXPECT_EQ(layers.NameToLayer(GetParam().name), GetParam().layer);
    EXPECT_EQ(layers.LayerToName(GetParam().layer), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Names, DefaultLayerTest,
                         ::testing::Values(NamedLayer{"Default", 0}, NamedLayer{"TransparentFX", 1},
                                           NamedLayer{"Ignore Raycast", 2}, NamedLayer{"Blocks", 8},
                                           NamedLayer{"Bonus", 9}, NamedLayer{"Player", 10},
                                           NamedLayer{"Traffic", 11},
                                           NamedLayer{"Checkpoint", 12}));

// A missing name gives -1 and a missing layer an empty string. Layer 3 is in range but unnamed,
// while -1 and 32 lie just outside 0 to 31.
TEST(LayersTest, UnknownNamesAndLayersHaveNoCounterpart) {
    Layers layers;
    EXPECT_EQ(layers.NameToLayer("Police"), -1);
    EXPECT_EQ(layers.NameToLayer(""), -1);
    EXPECT_EQ(layers.LayerToName(3), "");
    EXPECT_EQ(layers.LayerToName(-1), "");
    EXPECT_EQ(layers.LayerToName(32), "");
}

TEST(LayersTest, DefineNamesAFreeLayerOnly) {
    Layers layers;
    EXPECT_EQ(layers.define("Police", 13), 13);
    EXPECT_EQ(layers.NameToLayer("Police"), 13);
    // Defining a known name again returns its present layer and leaves the requested one free,
    // which the check of layer 14 below confirms.
    EXPECT_EQ(layers.define("Police", 14), 13) << "the layer that has the name already";
    // A taken layer, one out of range and an empty name are each refused with -1, and the existing
    // name stays.
    EXPECT_EQ(layers.define("Ramps", 10), -1) << "Player's";
    EXPECT_EQ(layers.define("Ramps", 32), -1);
    EXPECT_EQ(layers.define("", 15), -1);
    EXPECT_EQ(layers.LayerToName(14), "");
    EXPECT_EQ(layers.LayerToName(10), "Player");
}

TEST(LayersTest, GetMaskHasABitPerKnownName) {
    Layers layers;
    // Bits 0 and 10 make 1 + 1024 = 1025. An unknown name adds no bit, so it cannot disturb the
    // others.
    EXPECT_EQ(layers.GetMask({"Default", "Player"}), (1 << 0) | (1 << 10));
    EXPECT_EQ(layers.GetMask({"Traffic", "nobody"}), 1 << 11);
    EXPECT_EQ(layers.GetMask({}), 0);
    EXPECT_EQ(Layers::kDefaultRaycastMask & (1 << Layers::kIgnoreRaycast), 0);
    // Bit 31 is the sign bit of an int mask; the default must include it, so the result is
    // compared with zero rather than tested for being positive.
    EXPECT_NE(Layers::kDefaultRaycastMask & (1 << 31), 0);
}

TEST(LayersTest, TheCollisionMatrixIsSymmetricAndStartsFull) {
    Layers layers;
    for (int a = 0; a < Layers::kCount; ++a) {
        EXPECT_EQ(layers.collisionMask(a), ~0u) << a;
    }
    layers.IgnoreLayerCollision(10, 11);
    EXPECT_TRUE(layers.GetIgnoreLayerCollision(10, 11));
    EXPECT_TRUE(layers.GetIgnoreLayerCollision(11, 10));
    // One call clears a bit in both rows: bit 11 in the mask of 10 and bit 10 in the mask of 11.
    // Other pairs, such as 10 and 12, are untouched.
    EXPECT_EQ(layers.collisionMask(10), ~(1u << 11));
    EXPECT_EQ(layers.collisionMask(11), ~(1u << 10));
    EXPECT_FALSE(layers.GetIgnoreLayerCollision(10, 12));
    // A layer can ignore itself; both rows are then the same one, and a single bit goes.
    layers.IgnoreLayerCollision(5, 5);
    EXPECT_EQ(layers.collisionMask(5), ~(1u << 5));
    // Restored with the layers in the other order, which must undo the same pair and leave the
    // mask full again.
    layers.IgnoreLayerCollision(11, 10, false);
    EXPECT_FALSE(layers.GetIgnoreLayerCollision(10, 11));
    EXPECT_EQ(layers.collisionMask(10), ~0u);
    layers.IgnoreLayerCollision(-1, 40);  // out of range: nothing
    EXPECT_EQ(layers.collisionMask(0), ~0u);
}

}  // namespace
