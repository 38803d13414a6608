/*
 * Keeps a name and a 32-bit row of collision bits for each layer. Lookups by name scan the table
 * from layer 0, and both naming a layer and building a mask go through that scan. Matrix edits
 * write both rows of a pair, so either row gives the same answer.
 */
#include "engine/physics/Layers.h"

namespace engine {

namespace {

bool valid(int layer) {
    return layer >= 0 && layer < Layers::kCount;
}

}  // namespace

Layers::Layers() {
    collides_.fill(~0u);
    names_[kDefault] = "Default";
    names_[1] = "TransparentFX";
    names_[kIgnoreRaycast] = "Ignore Raycast";
    names_[8] = "Blocks";
    names_[9] = "Bonus";
    names_[10] = "Player";
    names_[11] = "Traffic";
    names_[12] = "Checkpoint";
}

int Layers::NameToLayer(std::string_view name) const {
    // Unnamed layers hold empty strings, so an empty name would match the first free one.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i) {
        if (names_[i] == name) return i;
    }
    return -1;
}

const std::string& Layers::LayerToName(int layer) const {
    static const std::string none;
    return valid(layer) ? names_[layer] : none;
}

int Layers::define(std::string_view name, int layer) {
    if (name.empty()) return -1;
    if (int existing = NameToLayer(name); existing >= 0) return existing;
    // A layer that already has a name keeps it.
    if (!valid(layer) || !names_[layer].empty()) return -1;
    names_[layer] = std::string(name);
    return layer;
}

int Layers::GetMask(std::initializer_list<std::string_view> names) const {
    uint32_t mask = 0;
    for (std::string_view n : names) {
        if (int layer = NameToLayer(n); layer >= 0) mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

void Layers::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!valid(a) || !valid(b)) return;
    // Moves on even when the pair was already set that way.
    ++revision_;
    if (ignore) {
        // Ignoring 8 and 10 clears bit 10 of row 8 and bit 8 of row 10.
        collides_[a] &= ~(1u << b);
        collides_[b] &= ~(1u << a);
    } else {
        collides_[a] |= 1u << b;
        collides_[b] |= 1u << a;
    }
}

bool Layers::GetIgnoreLayerCollision(int a, int b) const {
    if (!valid(a) || !valid(b)) return false;
    return (collides_[a] & (1u << b)) == 0;
}

uint32_t Layers::collisionMask(int layer) const {
    return valid(layer) ? collides_[layer] : 0;
}

}  // namespace engine
