/*
 * Keeps the lists of what can be drawn and the sky in use. A renderer goes into the list of its
 * kind and stores its index there, which lets detach() remove it without a search; cameras are
 * looked up in their list instead. Named skies are kept apart from the current one, which is a
 * copy.
 */
#include "engine/render/RenderWorld.h"

#include <algorithm>

#include "engine/render/Billboard.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

void RenderWorld::defineSkyMaterial(std::string name, const SkySettings& settings) {
    // Defining a name again replaces its settings; a sky already applied from it stays as it was.
    skies_[std::move(name)] = settings;
}

const SkySettings* RenderWorld::skyMaterial(std::string_view name) const {
    auto it = skies_.find(name);
    return it == skies_.end() ? nullptr : &it->second;
}

bool RenderWorld::applySkyMaterial(std::string_view name) {
    const SkySettings* s = skyMaterial(name);
    if (!s) return false;
    // Copies the stored ambient along with the colours. Working it out from the colours takes a
    // separate call to refreshEnvironmentLighting().
    sky = *s;
    currentSky_ = std::string(name);
    return true;
}

void RenderWorld::refreshEnvironmentLighting() {
    // Light from above and around: mostly the zenith and the horizon, a little from the ground.
    const Color& z = sky.zenith;
    const Color& h = sky.horizon;
    const Color& g = sky.ground;
    // The weights add up to 1, so ambient stays within the range of the three colours: the default
    // reds 0.25, 0.75 and 0.35 give 0.465.
    sky.ambient = {0.45f * z.r + 0.4f * h.r + 0.15f * g.r, 0.45f * z.g + 0.4f * h.g + 0.15f * g.g,
                   0.45f * z.b + 0.4f * h.b + 0.15f * g.b, 1};
    ++refreshes_;
}

RenderWorld::RenderWorld() {
    meshes_.reserve(kReservedMeshes);
    billboards_.reserve(kReservedOthers);
    particles_.reserve(kReservedOthers);
    others_.reserve(kReservedOthers);
}

namespace {

// Swap-remove keeps detaching O(1); each renderer remembers its place in its kind's list.
template <typename T>
void listIn(std::vector<T*>& list, T& item, uint32_t& slot) {
    slot = static_cast<uint32_t>(list.size());
    list.push_back(&item);
}

// Returns the item that moved into the freed place, if any.
template <typename T>
T* unlistFrom(std::vector<T*>& list, T& item, uint32_t slot) {
    // A slot that does not hold this item leaves the list untouched.
    if (slot >= list.size() || list[slot] != &item) return nullptr;
    T* last = list.back();
    // Removing A from A, B, C gives C, B and returns C; removing C just shortens the list and
    // returns null.
    list[slot] = last;
    list.pop_back();
    return last != &item ? last : nullptr;
}

}  // namespace

void RenderWorld::attach(Renderer& r) {
    if (r.listSlot_ != Renderer::kUnlisted) return;
    if (auto* m = dynamic_cast<MeshRenderer*>(&r)) {
        listIn(meshes_, *m, r.listSlot_);
    } else if (auto* p = dynamic_cast<ParticleSystem*>(&r)) {
        listIn(particles_, *p, r.listSlot_);
    } else if (auto* b = dynamic_cast<Billboard*>(&r)) {
        listIn(billboards_, *b, r.listSlot_);
    } else {
        listIn(others_, r, r.listSlot_);
    }
}

void RenderWorld::detach(Renderer& r) {
    if (r.listSlot_ == Renderer::kUnlisted) return;
    Renderer* moved = nullptr;
    // The order of these tests must match attach(), or a renderer would be looked for in the wrong
    // list.
    if (auto* m = dynamic_cast<MeshRenderer*>(&r)) {
        moved = unlistFrom(meshes_, *m, r.listSlot_);
    } else if (auto* p = dynamic_cast<ParticleSystem*>(&r)) {
        moved = unlistFrom(particles_, *p, r.listSlot_);
    } else if (auto* b = dynamic_cast<Billboard*>(&r)) {
        moved = unlistFrom(billboards_, *b, r.listSlot_);
    } else {
        moved = unlistFrom(others_, r, r.listSlot_);
    }
    // The moved renderer takes over the freed slot, so this must come before r's own slot is
    // cleared.
    if (moved) moved->listSlot_ = r.listSlot_;
    r.listSlot_ = Renderer::kUnlisted;
}

void RenderWorld::attach(Camera& c) {
    if (std::find(cameras_.begin(), cameras_.end(), &c) == cameras_.end()) cameras_.push_back(&c);
}

void RenderWorld::detach(Camera& c) {
    std::erase(cameras_, &c);
}

}  // namespace engine
