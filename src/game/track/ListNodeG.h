// Links of an item in an intrusive ListG: the item type derives from ListNodeG of itself,
//     class Vehicle : public engine::Component, public ListNodeG<Vehicle> { ... };
// so that linking and unlinking never allocate. Items are kept by address, which suits
// components (they never move); an item unlinks itself before it goes away.
#pragma once

namespace game {

template <class T>
class ListG;

template <class T>
class ListNodeG {
  public:
    // Neighbours in the list; null at the ends and when unlinked.
    T* previous = nullptr;
    T* next = nullptr;

    ListNodeG() = default;
    // A copy is a new item: it is in no list, whatever the original is in.
    ListNodeG(const ListNodeG&) {}
    ListNodeG& operator=(const ListNodeG&) { return *this; }

    bool IsLinked() const { return owner_ != nullptr; }
    bool IsIn(const ListG<T>& list) const { return owner_ == &list; }

  private:
    friend class ListG<T>;
    // The list the item is linked into, so that one list cannot unlink another's item.
    const void* owner_ = nullptr;
};

}  // namespace game
