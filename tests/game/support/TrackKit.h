// Building blocks for road tests: straight and fork block templates made of Rect marks, a
// block chain with authored types, and a stand-in car that a test moves by hand.
#pragma once

#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/events/Events.h"
#include "engine/scene/GameObject.h"
#include "game/track/EndlessBlock.h"
#include "game/track/EndlessBlockLink.h"
#include "game/track/EndlessObject.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/Mark.h"

namespace track_kit {

using game::EndlessBlock;

inline game::Mark& addMark(engine::Engine& e, engine::GameObject& parent, const std::string& name,
                           float z, float length) {
    engine::GameObject& o = e.createObject(name, &parent);
    o.transform().setLocalPosition({0, 0, z});
    auto& m = o.addComponent<game::Mark>();
    m.type = game::MarkType::Rect;
    m.lengthOrRadius = length;
    m.width = 17.5f;
    return m;
}

inline void chain(game::Mark& a, game::Mark& b) {
    a.nextLinks.emplace_back(&b);
    b.prevLinks.emplace_back(&a);
}

inline engine::GameObject& addLink(engine::Engine& e, engine::GameObject& parent,
                                   const std::string& name, float z) {
    engine::GameObject& o = e.createObject(name, &parent);
    o.transform().setLocalPosition({0, 0, z});
    o.addComponent<game::EndlessBlockLink>();
    return o;
}

// A straight block template of `pieces` marks of `length / pieces`, entry at 0, exit at length.
inline EndlessBlock& straightBlock(engine::Engine& e, const std::string& name, float length,
                                   std::vector<EndlessBlock::Layer> layers = {{"Any", 0, 0, 100}},
                                   int pieces = 1) {
    engine::GameObject& root = e.createTemplate(name);
    auto& block = root.addComponent<EndlessBlock>();
    block.layers = std::move(layers);
    block.frequency = EndlessBlock::Frequency::Lowest;
    block.cacheSize = EndlessBlock::CacheSize::Small;
    game::Mark* prev = nullptr;
    for (int i = 0; i < pieces; ++i) {
        game::Mark& m = addMark(e, root, name + "_mark" + std::to_string(i), length / pieces * i,
                                length / pieces);
        if (prev) chain(*prev, m);
        if (!prev) block.firstToken = &m;
        prev = &m;
    }
    engine::GameObject& entry = addLink(e, root, "Entry", 0);
    engine::GameObject& exit = addLink(e, root, "Exit", length);
    block.links = {entry.getComponent<game::EndlessBlockLink>(),
                   exit.getComponent<game::EndlessBlockLink>()};
    return block;
}

// A fork block: a stem of `stem` units, then two exits each `arm` units long.
inline EndlessBlock& forkBlock(engine::Engine& e, const std::string& name, float stem, float arm) {
    engine::GameObject& root = e.createTemplate(name);
    auto& block = root.addComponent<EndlessBlock>();
    block.layers = {{"Any", 0, 0, 100}};
    game::Mark& s = addMark(e, root, name + "_stem", 0, stem);
    game::Mark& left = addMark(e, root, name + "_left", stem, arm);
    game::Mark& right = addMark(e, root, name + "_right", stem, arm);
    chain(s, left);
    chain(s, right);
    block.firstToken = &s;
    engine::GameObject& entry = addLink(e, root, "Entry", 0);
    engine::GameObject& exitA = addLink(e, root, "ExitLeft", stem + arm);
    engine::GameObject& exitB = addLink(e, root, "ExitRight", stem + arm);
    exitA.getComponent<game::EndlessBlockLink>()->firstBranchToken = &left;
    exitB.getComponent<game::EndlessBlockLink>()->firstBranchToken = &right;
    block.links = {entry.getComponent<game::EndlessBlockLink>(),
                   exitA.getComponent<game::EndlessBlockLink>(),
                   exitB.getComponent<game::EndlessBlockLink>()};
    return block;
}

// A car the test moves: a runner on an object tagged "Player".
inline game::EndlessPlayer& standInRunner(engine::Engine& e) {
    engine::GameObject& car = e.createObject("Player");
    car.setTag("Player");
    return car.addComponent<game::EndlessPlayer>();
}

inline void moveTo(game::EndlessPlayer& runner, float z) {
    runner.transform().setPosition({0, 0, z});
}

}  // namespace track_kit
