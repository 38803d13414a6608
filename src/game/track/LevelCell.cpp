/*
 * Files objects in a tree of boxes and finds them again by box, category and layer mask.
 * Attaching, detaching and relabelling an object adjust counters in its cell and in every
 * ancestor, so a cell's counters cover its whole subtree and a query can skip branches that hold
 * nothing wanted. Detaching subtracts the category and mask the object has at that moment, so a
 * change of either while it is filed must be notified, or the wrong counters drop later.
 */
#include "game/track/LevelCell.h"

#include <algorithm>
#include <cstdint>

#include "game/track/LevelObject.h"

namespace game {

using Tessel::BoundsG;
using Tessel::ClipStatus;
using Tessel::MathG;

namespace {

// Calls f(bitIndex) for every set bit; unsigned so that bit 31 (and mask -1) behave.
template <class F>
void forEachBit(int mask, F&& f) {
    uint32_t bits = static_cast<uint32_t>(mask);
    // The loop ends after the highest set bit: mask 5 gives f(0) and f(2), and mask 0 gives no
    // call.
    for (int i = 0; bits != 0; ++i, bits >>= 1) {
        if (bits & 1u) f(i);
    }
}

}  // namespace

// The subtree's counts are taken from the old ancestors before parent_ changes and added to the
// new ones afterwards, because the counter updates walk the parent_ links. With a null parent the
// cell keeps its own counts and becomes the top of its own tree.
void LevelCell::SetParent(LevelCell* parent) {
    if (parent == parent_) return;
    // A cell cannot go below itself.
    for (const LevelCell* p = parent; p; p = p->parent_) {
        if (p == this) return;
    }
    std::unique_ptr<LevelCell> ownership;
    if (parent_) {
        // The old ancestors no longer hold what this subtree holds.
        for (const auto& [cat, n] : numObjectsByCat_)
            if (n != 0) parent_->UpdateNumObjectsOfCategory(cat, -n);
        for (int i = 0; i < 32; ++i)
            if (numObjectsByMask_[i] != 0)
                parent_->UpdateNumObjectsWithMask(static_cast<int>(1u << i), -numObjectsByMask_[i]);
        std::erase(parent_->children_, this);
        auto owned = std::find_if(parent_->owned_.begin(), parent_->owned_.end(),
                                  [this](const auto& p) { return p.get() == this; });
        // Moved under no parent the cell stays owned by the one that made it.
        if (owned != parent_->owned_.end() && parent) {
            // Ownership is held in a local until the new parent takes it; erasing the entry while
            // it still owned this cell would destroy the cell in the middle of the call.
            ownership = std::move(*owned);
            parent_->owned_.erase(owned);
        }
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        if (ownership) parent_->owned_.push_back(std::move(ownership));
        for (const auto& [cat, n] : numObjectsByCat_)
            if (n != 0) parent_->UpdateNumObjectsOfCategory(cat, n);
        for (int i = 0; i < 32; ++i)
            if (numObjectsByMask_[i] != 0)
                parent_->UpdateNumObjectsWithMask(static_cast<int>(1u << i), numObjectsByMask_[i]);
    }
}

LevelCell& LevelCell::AddChild(const BoundsG& bounds) {
    owned_.push_back(std::make_unique<LevelCell>(bounds));
    LevelCell& child = *owned_.back();
    // Linked directly instead of through SetParent, since a new cell has no counts to pass up and
    // is already owned here.
    child.parent_ = this;
    children_.push_back(&child);
    return child;
}

void LevelCell::AttachObject(LevelObject* obj) {
    if (!obj || obj->cell == this) return;
    // An object is filed in one cell only.
    if (obj->cell) obj->cell->DetachObject(obj);
    objects_.push_back(obj);
    if (!obj->category.empty()) UpdateNumObjectsOfCategory(obj->category, 1);
    // Mask 0 raises no bit counter, so an object with that mask is found only by queries that pass
    // -1.
    UpdateNumObjectsWithMask(obj->layersMask, 1);
    obj->cell = this;
}

void LevelCell::DetachObject(LevelObject* obj) {
    auto it = std::find(objects_.begin(), objects_.end(), obj);
    // An object not filed here leaves the counters alone, so detaching twice does not subtract
    // twice.
    if (it == objects_.end()) return;
    objects_.erase(it);
    if (!obj->category.empty()) UpdateNumObjectsOfCategory(obj->category, -1);
    UpdateNumObjectsWithMask(obj->layersMask, -1);
    if (obj->cell == this) obj->cell = nullptr;
}

// The climb stops at the top cell even if the box sticks out of it, so a cell is always returned.
// On the way down, a box that crosses the line between children fits none of them and stays in the
// larger cell: in a cell spanning 0 to 100, a box from 40 to 60 stays there.
LevelCell* LevelCell::FindObjectContainmentCell(const LevelObject* obj) {
    const BoundsG& box = obj->Bounds();
    LevelCell* cell = this;
    while (!BoundsG::Contains(cell->bounds_, box) && cell->parent_)
        cell = cell->parent_;
    for (;;) {
        LevelCell* next = nullptr;
        for (LevelCell* child : cell->children_) {
            if (BoundsG::Contains(child->bounds_, box)) {
                next = child;
                break;
            }
        }
        if (!next) return cell;
        cell = next;
    }
}

void LevelCell::RecurseQuery(const BoundsG& bbox, ClipStatus clip, std::string_view category,
                             int mask, std::vector<LevelObject*>& results) const {
    // The counts cover the whole subtree, so a zero prunes it.
    if (!category.empty() && GetNumObjectsOfCategory(category) == 0) return;
    if (mask != -1 && GetNumObjectsWithMask(mask) == 0) return;
    // Only Overlapping is tested again. Once a cell lies inside the query box, that status passes
    // down and spares the cells and objects below it their own box tests.
    if (clip == ClipStatus::Overlapping) clip = MathG::GetClipStatus(bbox, bounds_);
    if (clip == ClipStatus::Outside) return;
    for (LevelObject* obj : objects_) {
        if (mask != -1 && (obj->layersMask & mask) == 0) continue;
        if (!category.empty() && obj->category != category) continue;
        if (clip == ClipStatus::Overlapping &&
            MathG::GetClipStatus(bbox, obj->Bounds()) == ClipStatus::Outside)
            continue;
        results.push_back(obj);
    }
    for (const LevelCell* child : children_)
        child->RecurseQuery(bbox, clip, category, mask, results);
}

void LevelCell::UpdateNumObjectsOfCategory(const std::string& category, int delta) {
    for (LevelCell* c = this; c; c = c->parent_) {
        auto it = c->numObjectsByCat_.find(category);
        // Entries stay at zero: an object moving back and forth then allocates nothing.
        if (it == c->numObjectsByCat_.end()) it = c->numObjectsByCat_.emplace(category, 0).first;
        it->second += delta;
    }
}

void LevelCell::UpdateNumObjectsWithMask(int mask, int delta) {
    for (LevelCell* c = this; c; c = c->parent_)
        forEachBit(mask, [&](int bit) { c->numObjectsByMask_[bit] += delta; });
}

int LevelCell::GetNumObjectsOfCategory(std::string_view category) const {
    auto it = numObjectsByCat_.find(category);
    return it == numObjectsByCat_.end() ? 0 : it->second;
}

// Sums the bit counters, so an object sharing several bits with the mask counts several times:
// masks 3 and 1 queried with 3 give 2 + 1 = 3 for two objects. RecurseQuery relies only on whether
// the result is zero.
int LevelCell::GetNumObjectsWithMask(int mask) const {
    int n = 0;
    forEachBit(mask, [&](int bit) { n += numObjectsByMask_[bit]; });
    return n;
}

void LevelCell::NotifyObjectCategory(LevelObject* /*obj*/, const std::string& oldCat,
                                     const std::string& newCat) {
    if (oldCat == newCat) return;
    if (!oldCat.empty()) UpdateNumObjectsOfCategory(oldCat, -1);
    if (!newCat.empty()) UpdateNumObjectsOfCategory(newCat, 1);
}

// Bits present in both masks cancel out: going from 3 to 6 lowers bit 0, raises bit 2 and leaves
// bit 1 as it was.
void LevelCell::NotifyObjectLayersMask(LevelObject* /*obj*/, int oldMask, int newMask) {
    if (oldMask == newMask) return;
    UpdateNumObjectsWithMask(oldMask, -1);
    UpdateNumObjectsWithMask(newMask, 1);
}

void LevelCell::ForgetObjects() {
    for (LevelObject* obj : objects_) {
        if (obj->cell == this) obj->cell = nullptr;
    }
    objects_.clear();
    // Ancestors' counters are not lowered, so the call belongs at the top of a tree, where
    // LevelRoot makes it.
    numObjectsByCat_.clear();
    numObjectsByMask_.fill(0);
    for (LevelCell* child : children_)
        child->ForgetObjects();
}

}  // namespace game
