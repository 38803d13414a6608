// Doubly linked list of items that carry their own links (ListNodeG), for sets that change
// every frame (traffic, track marks) without allocating. The list does not own its items;
// an item is in at most one list at a time.
#pragma once

#include <iterator>
#include <vector>

#include "game/track/ListNodeG.h"

namespace game {

template <class T>
class ListG {
  public:
    // Read freely; change only through the list.
    T* head = nullptr;
    T* tail = nullptr;
    int size = 0;

    // Cursor over the list: MoveNext steps to the head first and after the end starts over.
    struct Enumerator {
        const ListG* list = nullptr;
        T* node = nullptr;

        bool MoveNext() {
            if (!list) return false;
            node = node ? ListG::links(node).next : list->head;
            return node != nullptr;
        }
        T* Current() const { return node; }
        void Reset() { node = nullptr; }
        void Release() {
            list = nullptr;
            node = nullptr;
        }
    };

    // Reads the next item before handing out the current one, so the loop body may remove
    // the current item.
    class Iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T* const*;
        using reference = T* const&;

        Iterator() = default;
        explicit Iterator(T* node) : node_(node), following_(node ? links(node).next : nullptr) {}
        T* operator*() const { return node_; }
        Iterator& operator++() {
            node_ = following_;
            following_ = node_ ? links(node_).next : nullptr;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.node_ == b.node_; }

      private:
        T* node_ = nullptr;
        T* following_ = nullptr;
    };

    ListG() = default;
    // A copy starts empty: the items stay linked into the original.
    ListG(const ListG&) {}
    ListG& operator=(const ListG&) = delete;
    // Items must not keep pointing at a list that is gone.
    ~ListG() { Clear(); }

    int Count() const { return size; }
    T* Head() const { return head; }
    T* Tail() const { return tail; }
    bool IsReadOnly() const { return false; }

    // Appends at the tail. Refused (false) for null and for an item that is already linked,
    // here or in another list.
    bool Add(T* item) {
        if (!item) return false;
        ListNodeG<T>& n = links(item);
        if (n.owner_ || n.previous || n.next || item == head) return false;
        n.previous = tail;
        n.next = nullptr;
        if (tail)
            links(tail).next = item;
        else
            head = item;
        tail = item;
        n.owner_ = this;
        ++size;
        return true;
    }

    // False, changing nothing, when the item is not in this list.
    bool Remove(T* item) {
        if (!item) return false;
        ListNodeG<T>& n = links(item);
        if (n.owner_ != this) return false;
        if (item == head) {
            if (item == tail) {
                head = tail = nullptr;
            } else {
                head = n.next;
                links(head).previous = nullptr;
            }
        } else if (item == tail) {
            tail = n.previous;
            links(tail).next = nullptr;
        } else if (!n.previous && !n.next) {
            return false;
        } else {
            links(n.previous).next = n.next;
            links(n.next).previous = n.previous;
        }
        n.previous = n.next = nullptr;
        n.owner_ = nullptr;
        --size;
        return true;
    }

    void Clear() {
        for (T* item = head; item;) {
            ListNodeG<T>& n = links(item);
            T* following = n.next;
            n.previous = n.next = nullptr;
            n.owner_ = nullptr;
            item = following;
        }
        head = tail = nullptr;
        size = 0;
    }

    bool Contains(const T* item) const { return item && links(item).owner_ == this; }

    // Writes the items in order to array[index], array[index + 1], ...; the array must have
    // room for Count() items from index on.
    void CopyTo(T** array, int index) const {
        if (!array || index < 0) return;
        for (T* item = head; item; item = links(item).next)
            array[index++] = item;
    }
    // The same into a vector, which grows if it is too short.
    void CopyTo(std::vector<T*>& array, int index) const {
        if (index < 0) return;
        const size_t end = static_cast<size_t>(index) + static_cast<size_t>(size);
        if (array.size() < end) array.resize(end);
        CopyTo(array.data(), index);
    }

    Enumerator GetEnumerator() const { return Enumerator{this, nullptr}; }

    // fn(item) for each item in order; fn may remove the item it was given.
    template <class F>
    void ForEach(F&& fn) const {
        for (T* item = head; item;) {
            T* following = links(item).next;
            fn(item);
            item = following;
        }
    }

    Iterator begin() const { return Iterator(head); }
    Iterator end() const { return Iterator(); }

  private:
    // Through the base, so that members of T with the same names do not get in the way.
    static ListNodeG<T>& links(T* item) { return *item; }
    static const ListNodeG<T>& links(const T* item) { return *item; }
};

}  // namespace game
