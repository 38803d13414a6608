// One cell of the level registry's quadtree: its box, the objects filed directly in it, and
// per category and per layer bit the number of objects in it and below it.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "math/BoundsG.h"
#include "math/MathG.h"

namespace game {

class LevelObject;

class LevelCell {
  public:
    explicit LevelCell(const Tessel::BoundsG& bounds) : bounds_(bounds) {}

    const Tessel::BoundsG& Bounds() const { return bounds_; }
    const std::vector<LevelObject*>& Objects() const { return objects_; }
    LevelCell* Parent() const { return parent_; }
    // Moves the cell from its old parent's children to the new parent's.
    void SetParent(LevelCell* parent);
    const std::vector<LevelCell*>& Children() const { return children_; }
    // The cell owns its children.
    LevelCell& AddChild(const Tessel::BoundsG& bounds);

    void AttachObject(LevelObject* obj);
    void DetachObject(LevelObject* obj);
    // From this cell: up while it does not contain the object's box, then down into the first
    // child that does, as far as that goes.
    LevelCell* FindObjectContainmentCell(const LevelObject* obj);
    void RecurseQuery(const Tessel::BoundsG& bbox, Tessel::ClipStatus clip,
                      std::string_view category, int mask,
                      std::vector<LevelObject*>& results) const;
    void UpdateNumObjectsOfCategory(const std::string& category, int delta);
    void UpdateNumObjectsWithMask(int mask, int delta);
    int GetNumObjectsOfCategory(std::string_view category) const;
    int GetNumObjectsWithMask(int mask) const;
    void NotifyObjectCategory(LevelObject* obj, const std::string& oldCat,
                              const std::string& newCat);
    void NotifyObjectLayersMask(LevelObject* obj, int oldMask, int newMask);
    // Forgets every filed object in this cell and below (the registry is going away).
    void ForgetObjects();

  private:
    Tessel::BoundsG bounds_;
    std::vector<LevelObject*> objects_;
    std::map<std::string, int, std::less<>> numObjectsByCat_;
    std::array<int, 32> numObjectsByMask_{};
    LevelCell* parent_ = nullptr;
    std::vector<LevelCell*> children_;
    std::vector<std::unique_ptr<LevelCell>> owned_;
};

}  // namespace game
