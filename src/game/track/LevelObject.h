// An object filed in the level registry, with a category (e.g. "tokens" for track marks) and
// a layer mask. Its box comes from its renderer, or its collider, or is a point.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/ResetOnCopyBase.h"
#include "math/BoundsG.h"
#include "math/Matrix4x4G.h"

namespace game {

class LevelCell;
class LevelRoot;

// The cell a filed object sits in. A copy is filed nowhere until it is initialized.
struct LevelObjectFiling {
    LevelCell* cell = nullptr;
};

class LevelObject : public engine::Component, private engine::ResetOnCopyBase<LevelObjectFiling> {
  public:
    std::string category;  // empty: none
    int layersMask = 0;

    LevelObject() = default;
    // Objects that were never created get no onDestroy; they leave their cell here.
    ~LevelObject() override;

    // Takes the placement and box, files the object and sends "OnInit" to its own object.
    virtual void Initialize();
    virtual bool IsMovable() const { return false; }

    engine::Transform& Transform() const { return transform(); }
    const Tessel::Matrix4x4G& LocalToWorld() const { return _localToWorld; }
    const Tessel::Matrix4x4G& WorldToLocal() const { return _worldToLocal; }
    const Tessel::BoundsG& Bounds() const { return _bounds; }
    // Stores the box and files the object again if it now belongs in another cell.
    void SetBounds(const Tessel::BoundsG& bounds);
    const std::string& Category() const { return category; }
    void SetCategory(const std::string& newCategory);
    int LayersMask() const { return layersMask; }
    void SetLayersMask(int mask);
    LevelCell* Cell() const { return cell; }

    // Filed objects leave their cell when destroyed.
    void onDestroy() override;

  protected:
    // The renderer's box, else the collider's, else a point at the placement.
    Tessel::BoundsG computeBounds() const;
    // The registry this object files itself in: the level root above it, else the scene's.
    LevelRoot* registry() const;

    Tessel::Matrix4x4G _localToWorld;
    Tessel::Matrix4x4G _worldToLocal;
    Tessel::BoundsG _bounds;

  private:
    friend class LevelCell;
    friend class LevelRoot;
};

}  // namespace game
