/*
 * Keeps an object's box, category and layer mask in step with the cell it is filed in. Initialize
 * takes the placement and files the object; the setters then tell the cell about changes or move
 * the object to another cell. An object with no cell just stores the new values.
 */
#include "game/track/LevelObject.h"

#include "engine/events/Events.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/base/GameEvents.h"
#include "game/track/LevelCell.h"
#include "game/track/LevelRoot.h"

namespace game {

using Tessel::BoundsG;
using Tessel::Vector3G;

LevelObject::~LevelObject() {
    // After onDestroy has run, cell is already null and this does nothing.
    if (cell) cell->DetachObject(this);
}

LevelRoot* LevelObject::registry() const {
    if (LevelRoot* above = gameObject().getComponentInParent<LevelRoot>()) return above;
    return LevelRoot::Existing();
}

BoundsG LevelObject::computeBounds() const {
    if (const auto* r = gameObject().getComponent<engine::Renderer>()) return r->worldBounds();
    if (const auto* c = gameObject().getComponent<engine::Collider>()) return c->bounds();
    return BoundsG(transform().position(), Vector3G::zero);
}

void LevelObject::Initialize() {
    const engine::Transform& t = transform();
    _localToWorld = t.localToWorldMatrix();
    _worldToLocal = t.worldToLocalMatrix();
    // The box must be set before filing, because the search for a cell reads it through Bounds().
    _bounds = computeBounds();
    // A second Initialize files the object afresh instead of twice.
    if (cell) cell->DetachObject(this);
    LevelRoot* root = registry();
    if (root && root->IsInitialized())
        root->RootCell()->FindObjectContainmentCell(this)->AttachObject(this);
    // A track mark answers with its footprint through SetBounds.
    engine::send(&gameObject(), GameEvents::OnInit, engine::Delivery::Silent);
}

void LevelObject::SetBounds(const BoundsG& bounds) {
    _bounds = bounds;
    if (!cell) return;
    // The search starts from the current cell, so a small move need not go through the top of the
    // tree.
    LevelCell* target = cell->FindObjectContainmentCell(this);
    if (target != cell) {
        cell->DetachObject(this);
        target->AttachObject(this);
    }
}

void LevelObject::SetCategory(const std::string& newCategory) {
    if (newCategory == category) return;
    // Told before the assignment, since the old category is passed by reference and would
    // otherwise already hold the new text.
    if (cell) cell->NotifyObjectCategory(this, category, newCategory);
    category = newCategory;
}

void LevelObject::SetLayersMask(int mask) {
    if (mask == layersMask) return;
    if (cell) cell->NotifyObjectLayersMask(this, layersMask, mask);
    layersMask = mask;
}

void LevelObject::onDestroy() {
    if (cell) cell->DetachObject(this);
}

}  // namespace game
