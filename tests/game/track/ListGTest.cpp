/*
 * Exercises an intrusive doubly linked list: the links live in the ListNodeG base of the items,
 * and the list points at items it does not own. Fixture builds a list of numbered items, and
 * expectConsistent compares the ids read in both directions with the expected ones, together with
 * the count and the two ends. The cases cover adding, removing, clearing, copying, cursors and
 * removal during iteration. Items have to outlive their stay in a list, because the list reaches
 * them by address.
 */
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <vector>

#include "engine/scene/Component.h"
#include "game/track/ListG.h"
#include "game/track/ListNodeG.h"
#include "support/EngineFixture.h"

using game::ListG;
using game::ListNodeG;

namespace {

struct Item : ListNodeG<Item> {
    int id = 0;
};

// Hides the links' names with its own members: the list must reach its links through the base.
struct Lap : ListNodeG<Lap> {
    // Values 7 and 9 are read back after linking, to show that the list wrote to the base's
    // pointers and left these ints alone.
    int previous = 7;
    int next = 9;
};

// Items 1..n linked in order.
struct Fixture {
    explicit Fixture(int n) : items(static_cast<size_t>(n)) {
        for (int i = 0; i < n; ++i) {
            items[static_cast<size_t>(i)].id = i + 1;
            list.Add(&items[static_cast<size_t>(i)]);
        }
    }
    Item& operator[](int i) { return items[static_cast<size_t>(i)]; }
    // Sized once in the constructor, because the list keeps the addresses of the elements and a
    // reallocation would leave them dangling. Declared before the list, so the list is destroyed
    // first and can still unlink live items.
    std::vector<Item> items;
    ListG<Item> list;
};

std::vector<int> forward(const ListG<Item>& list) {
    std::vector<int> ids;
    for (Item* i : list)
        ids.push_back(i->id);
    return ids;
}

// The links must agree both ways and with the count.
void expectConsistent(const ListG<Item>& list, const std::vector<int>& ids) {
    EXPECT_EQ(forward(list), ids);
    EXPECT_EQ(list.Count(), static_cast<int>(ids.size()));
    std::vector<int> backward;
    // Walks the previous links from the tail and inserts at the front, so a sound list gives the
    // same order as the forward pass. A previous link left stale by a removal shows up here and
    // not in forward().
    for (Item* i = list.Tail(); i; i = i->previous)
        backward.insert(backward.begin(), i->id);
    EXPECT_EQ(backward, ids);
    if (ids.empty()) {
        EXPECT_EQ(list.Head(), nullptr);
        EXPECT_EQ(list.Tail(), nullptr);
    } else {
        ASSERT_NE(list.Head(), nullptr);
        EXPECT_EQ(list.Head()->previous, nullptr);
        EXPECT_EQ(list.Tail()->next, nullptr);
        EXPECT_EQ(list.Head()->id, ids.front());
        EXPECT_EQ(list.Tail()->id, ids.back());
    }
}

void expectUnlinked(const Item& i) {
    EXPECT_EQ(i.previous, nullptr);
    EXPECT_EQ(i.next, nullptr);
    // Null links alone prove nothing, as the sole item of a list has them too; IsLinked() tells
    // the two apart.
    EXPECT_FALSE(i.IsLinked());
}

struct RemoveCase {
    const char* name;
    int count;
    int removed;  // index
    std::vector<int> remaining;
};

void PrintTo(const RemoveCase& c, std::ostream* os) {
    *os << c.name;
}

class ListGRemove : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(ListGRemove, RemovingRelinksTheNeighboursAndUnlinksTheItem) {
    const RemoveCase& c = GetParam();
    Fixture f(c.count);
    Item& gone = f[c.removed];
    EXPECT_TRUE(f.list.Remove(&gone));
    expectConsistent(f.list, c.remaining);
    expectUnlinked(gone);
    EXPECT_FALSE(f.list.Contains(&gone));
    // Only once.
    EXPECT_FALSE(f.list.Remove(&gone));
    expectConsistent(f.list, c.remaining);
}

// The remaining values are ids while removed is an index: in Middle, index 1 of four is the item
// with id 2, which leaves {1, 3, 4}. The names become test names, so they must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    ListGPositions, ListGRemove,
    ::testing::Values(RemoveCase{"Only", 1, 0, {}}, RemoveCase{"HeadOfTwo", 2, 0, {2}},
                      RemoveCase{"TailOfTwo", 2, 1, {1}}, RemoveCase{"Head", 4, 0, {2, 3, 4}},
                      RemoveCase{"Tail", 4, 3, {1, 2, 3}}, RemoveCase{"Middle", 4, 1, {1, 3, 4}},
                      RemoveCase{"SecondToLast", 4, 2, {1, 2, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ListG, RemovingTheHeadOfTwoLeavesTheFormerTailAsHeadAndTail) {
    Fixture f(2);
    f.list.Remove(&f[0]);
    EXPECT_EQ(f.list.Head(), &f[1]);
    EXPECT_EQ(f.list.Tail(), &f[1]);
    // The survivor has no links on either side, just like a free item, so Contains must not judge
    // by the links alone.
    EXPECT_EQ(f[1].previous, nullptr);
    EXPECT_EQ(f[1].next, nullptr);
    EXPECT_TRUE(f.list.Contains(&f[1]));
}

TEST(ListG, ItemsNotInTheListAreNotRemoved) {
    Fixture mine(3), other(3);
    Item loose;
    EXPECT_FALSE(mine.list.Remove(&loose));
    EXPECT_FALSE(mine.list.Remove(nullptr));
    // Another list's head, middle and tail: their links must not be followed here.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(mine.list.Remove(&other[i])) << i;
    expectConsistent(mine.list, {1, 2, 3});
    expectConsistent(other.list, {1, 2, 3});
    expectUnlinked(loose);
    EXPECT_FALSE(mine.list.Contains(&other[1]));
    EXPECT_TRUE(other.list.Contains(&other[1]));
}

TEST(ListG, AddingALinkedItemIsRefused) {
    Fixture one(1), three(3);
    ListG<Item> empty;
    // A lone item has no links, yet it is linked: it is a head.
    EXPECT_FALSE(one.list.Add(&one[0]));
    // This list holds nothing, so the refusal has to come from the item's own state, even though
    // both its links are null.
    EXPECT_FALSE(empty.Add(&one[0]));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(three.list.Add(&three[i])) << i;
        EXPECT_FALSE(empty.Add(&three[i])) << i;
    }
    EXPECT_FALSE(empty.Add(nullptr));
    expectConsistent(one.list, {1});
    expectConsistent(three.list, {1, 2, 3});
    expectConsistent(empty, {});
    // Once removed it may go anywhere.
    ASSERT_TRUE(three.list.Remove(&three[1]));
    EXPECT_TRUE(empty.Add(&three[1]));
    expectConsistent(empty, {2});
}

TEST(ListG, ClearUnlinksEveryItemAndTheyCanBeAddedAgain) {
    Fixture f(3);
    f.list.Clear();
    expectConsistent(f.list, {});
    for (int i = 0; i < 3; ++i)
        expectUnlinked(f[i]);
    ListG<Item> other;
    EXPECT_TRUE(other.Add(&f[2]));
    EXPECT_TRUE(f.list.Add(&f[0]));
    EXPECT_TRUE(f.list.Add(&f[1]));
    expectConsistent(f.list, {1, 2});
    expectConsistent(other, {3});
}

TEST(ListG, AListGoingAwayReleasesItsItems) {
    Item a, b;
    {
        ListG<Item> shortLived;
        shortLived.Add(&a);
        shortLived.Add(&b);
    }
    expectUnlinked(a);
    expectUnlinked(b);
    ListG<Item> next;
    EXPECT_TRUE(next.Add(&a));
}

TEST(ListG, CopiesOfItemsAndListsStartUnlinked) {
    Fixture f(2);
    Item copy = f[0];
    expectUnlinked(copy);
    EXPECT_EQ(copy.id, 1);
    // An item has one pair of links and so can be in one list at a time; a copied list therefore
    // starts empty rather than sharing the items.
    ListG<Item> listCopy(f.list);
    expectConsistent(listCopy, {});
    expectConsistent(f.list, {1, 2});
    // Assigning an item keeps the target's own links.
    f[1] = copy;
    // The assignment copied the id, so the second item now reads as 1, while its place in the list
    // stayed.
    expectConsistent(f.list, {1, 1});
    EXPECT_TRUE(f.list.Contains(&f[1]));
}

TEST(ListG, TheCursorStartsAtTheHeadAndStartsOverAfterTheEnd) {
    ListG<Item> empty;
    auto none = empty.GetEnumerator();
    EXPECT_FALSE(none.MoveNext());
    EXPECT_EQ(none.Current(), nullptr);

    Fixture f(3);
    auto cursor = f.list.GetEnumerator();
    for (int round = 0; round < 2; ++round) {
        std::vector<int> seen;
        // The failing MoveNext that ends the loop also puts the cursor back before the head, so
        // the second round sees all three items again without Reset.
        while (cursor.MoveNext())
            seen.push_back(cursor.Current()->id);
        EXPECT_EQ(seen, (std::vector<int>{1, 2, 3})) << "round " << round;
        EXPECT_EQ(cursor.Current(), nullptr);
    }
    ASSERT_TRUE(cursor.MoveNext());
    ASSERT_TRUE(cursor.MoveNext());
    EXPECT_EQ(cursor.Current()->id, 2);
    cursor.Reset();
    ASSERT_TRUE(cursor.MoveNext());
    EXPECT_EQ(cursor.Current()->id, 1);
    // Release differs from Reset: afterwards the cursor yields nothing, even though the list still
    // has three items.
    cursor.Release();
    EXPECT_FALSE(cursor.MoveNext());
    EXPECT_EQ(cursor.Current(), nullptr);
}

TEST(ListG, ForEachAndRangeForMayRemoveTheCurrentItem) {
    {
        Fixture f(6);
        std::vector<int> visited;
        // The successor must be fetched before the callback runs, because Remove clears the
        // current item's links; otherwise the walk would stop after id 2, the first one removed.
        f.list.ForEach([&](Item* i) {
            visited.push_back(i->id);
            if (i->id % 2 == 0) f.list.Remove(i);
        });
        EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 4, 5, 6}));
        expectConsistent(f.list, {1, 3, 5});
    }
    {
        Fixture f(6);
        std::vector<int> visited;
        for (Item* i : f.list) {
            visited.push_back(i->id);
            if (i->id % 2 == 1) f.list.Remove(i);
        }
        EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 4, 5, 6}));
        expectConsistent(f.list, {2, 4, 6});
    }
    {
        // Emptying the list from inside the loop.
        Fixture f(3);
        int calls = 0;
        f.list.ForEach([&](Item* i) {
            ++calls;
            f.list.Remove(i);
        });
        EXPECT_EQ(calls, 3);
        expectConsistent(f.list, {});
    }
}

TEST(ListG, CopyToWritesTheItemsInOrderFromTheIndex) {
    Fixture f(3);
    // Five slots with three items written from index 1: slots 0 and 4 must stay null.
    std::array<Item*, 5> array{};
    f.list.CopyTo(array.data(), 1);
    EXPECT_EQ(array, (std::array<Item*, 5>{nullptr, &f[0], &f[1], &f[2], nullptr}));
    // A vector that is too short grows: one element plus three items from index 1 makes four. A
    // longer one keeps its size, as the next check shows.
    std::vector<Item*> vec{nullptr};
    f.list.CopyTo(vec, 1);
    EXPECT_EQ(vec, (std::vector<Item*>{nullptr, &f[0], &f[1], &f[2]}));
    std::vector<Item*> longer(5, nullptr);
    f.list.CopyTo(longer, 0);
    EXPECT_EQ(longer, (std::vector<Item*>{&f[0], &f[1], &f[2], nullptr, nullptr}));
}

TEST(ListG, ItemsWhoseMembersHideTheLinksStillLink) {
    Lap laps[3];
    ListG<Lap> list;
    for (Lap& l : laps)
        ASSERT_TRUE(list.Add(&l));
    ASSERT_TRUE(list.Remove(&laps[1]));
    std::vector<Lap*> order;
    for (Lap* l : list)
        order.push_back(l);
    EXPECT_EQ(order, (std::vector<Lap*>{&laps[0], &laps[2]}));
    // The cast is needed because laps[0].next names the int declared in Lap, not the link.
    EXPECT_EQ(static_cast<ListNodeG<Lap>&>(laps[0]).next, &laps[2]);
    EXPECT_EQ(static_cast<ListNodeG<Lap>&>(laps[2]).previous, &laps[0]);
    EXPECT_EQ(laps[0].next, 9);
    EXPECT_EQ(laps[2].previous, 7);
    list.Clear();
}

TEST(ListG, TheListIsWritable) {
    EXPECT_FALSE(ListG<Item>().IsReadOnly());
}

// The intended use: components linked into a list. A template's copy is a new component and
// must not come out linked into the original's list.
class Racer : public engine::Component, public ListNodeG<Racer> {};

class ListGComponents : public testing_support::EngineTest {};

TEST_F(ListGComponents, AClonedComponentIsNotLinked) {
    engine::GameObject& original = make("racer");
    Racer& r = original.addComponent<Racer>();
    ListG<Racer> racers;
    ASSERT_TRUE(racers.Add(&r));
    engine::GameObject& clone = eng().instantiate(original);
    Racer* copy = clone.getComponent<Racer>();
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->IsLinked());
    // Accepted because the clone counts as unlinked; Add refuses an item that is already in a
    // list.
    EXPECT_TRUE(racers.Add(copy));
    EXPECT_EQ(racers.Count(), 2);
    EXPECT_EQ(racers.Head(), &r);
    EXPECT_EQ(racers.Tail(), copy);
    racers.Clear();
}

}  // namespace
