/*
 * Turns a chain of marks into a branch when the node awakes, then joins the nodes into a graph in
 * a second step. BuildBranch needs just the marks, whereas Initialize finds neighbours through the
 * track, so it has to run after awake has set the track and the neighbouring branches are built.
 * The node pointers it collects are plain and own nothing.
 */
#include "game/track/BranchNode.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "game/track/Track.h"

namespace game {

void BranchNode::awake() {
    engine::GameObject* parent = gameObject().parent();
    track = parent ? parent->getComponent<Track>() : nullptr;
    BuildBranch();
}

void BranchNode::BuildBranch() {
    branch->Clear();
    branch->startLength = 0;
    branch->mask = mask;
    const std::string& name = gameObject().name();
    Mark* m = startToken.get();
    if (!m) engine::Log::error("[BranchNode] '", name, "' has no start mark");
    while (m) {
        branch->AddToken(*m);
        // Tested after adding, so the end mark belongs to the branch and the closing link of a
        // ring is not followed.
        if (m == endToken.get()) break;
        Mark* next = m->nextLinks.empty() ? nullptr : m->nextLinks.front().get();
        if (!next) {
            engine::Log::error("[BranchNode] '", name, "': the road ends at mark ", m->UniqueId(),
                               " before the end mark");
        } else if (next->TrackBranch() == branch) {
            engine::Log::error("[BranchNode] '", name, "': the marks loop back to mark ",
                               next->UniqueId(), " before the end mark");
            next = nullptr;
        }
        m = next;
    }
    Mark* first = branch->Item(0);
    Mark* last = branch->Item(branch->Count() - 1);
    noThrough = !last || last->nextLinks.empty();
    auto lists = [](const std::vector<engine::Ref<Mark>>& links, const Mark* mark) {
        return std::find(links.begin(), links.end(), mark) != links.end();
    };
    // Both directions must agree: a link from last to first without the matching back link is not
    // a loop.
    loop = first && last && lists(first->prevLinks, last) && lists(last->nextLinks, first);
}

void BranchNode::Initialize() {
    // Cleared first so that a second call does not list the neighbours twice.
    prevLinks.clear();
    nextLinks.clear();
    Track* t = track.get();
    if (!t) {
        engine::Log::error("[BranchNode] '", gameObject().name(), "' is not on a track");
        return;
    }
    auto collect = [t](const std::vector<engine::Ref<Mark>>& marks, std::vector<BranchNode*>& out) {
        for (const engine::Ref<Mark>& ref : marks) {
            const Mark* m = ref.get();
            if (!m) continue;
            // Two links into one branch list its node twice.
            if (BranchNode* n = t->GetNodeFromBranch(m->TrackBranch().get())) out.push_back(n);
        }
    };
    if (Mark* first = branch->Item(0)) collect(first->prevLinks, prevLinks);
    if (Mark* last = branch->Item(branch->Count() - 1)) collect(last->nextLinks, nextLinks);
}

}  // namespace game
