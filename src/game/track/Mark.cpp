/*
 * Converts between road coordinates and space for straight and arc marks, and builds boxes and
 * meshes from the same conversion. TokenToLocal holds the shape, TokenToWorld places it with the
 * cached matWorld, and WorldToToken is the inverse, so a change to the shape has to be made in
 * both directions. World results are as fresh as the last UpdateMatrices, which runs on awake, on
 * OnMove and at the start of ComputeBounds and CreateMesh.
 */
#include "game/track/Mark.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Mesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/base/GameEvents.h"
#include "game/track/LevelObject.h"
#include "math/MathG.h"
#include "math/QuaternionG.h"

namespace game {

using Tessel::BoundsG;
using Tessel::MathG;
using Tessel::QuaternionG;
using Tessel::Vector3G;

namespace {

// The road turns about the mark's own up; positive arc with curveDir +1 heads towards -x.
QuaternionG arcRotation(const Mark& m, float longitudinal) {
    return QuaternionG::angleAxis(-(m.arcAngle * m.curveDir * longitudinal), Vector3G::up);
}

// Rows of two vertices (from, to) at longitudinal r / numSegments, two triangles per segment.
void appendStrip(const Mark& m, int numSegments, float trasversalFrom, float trasversalTo,
                 bool world, engine::Mesh& mesh) {
    // Indices start after the vertices already present, so an appended strip does not refer to
    // earlier ones. numSegments divides below and must be at least 1; both callers clamp it.
    const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
    mesh.vertices.reserve(mesh.vertices.size() + (numSegments + 1) * 2);
    mesh.triangles.reserve(mesh.triangles.size() + numSegments * 6);
    for (int r = 0; r <= numSegments; ++r) {
        const float l = static_cast<float>(r) / static_cast<float>(numSegments);
        if (world) {
            mesh.vertices.push_back(m.TokenToWorld(l, trasversalFrom).position);
            mesh.vertices.push_back(m.TokenToWorld(l, trasversalTo).position);
        } else {
            mesh.vertices.push_back(m.TokenToLocal(l, trasversalFrom).position);
            mesh.vertices.push_back(m.TokenToLocal(l, trasversalTo).position);
        }
    }
    for (int q = 0; q < numSegments; ++q) {
        const uint32_t v = base + static_cast<uint32_t>(q) * 2;
        // v and v + 1 are this row's from and to vertices, v + 2 and v + 3 the next row's. Both
        // triangles wind the same way; swapping trasversalFrom and trasversalTo would turn the
        // faces over.
        mesh.triangles.insert(mesh.triangles.end(), {v, v + 3, v + 1, v + 3, v, v + 2});
    }
    // A coloured mesh keeps one colour per vertex.
    if (!mesh.colors.empty()) mesh.colors.resize(mesh.vertices.size());
}

}  // namespace

void Mark::registerEvents(engine::EventTable& t) {
    t.on(GameEvents::OnInit, &Mark::OnInit);
    t.on(GameEvents::OnMove, &Mark::OnMove);
}

void Mark::awake() {
    UpdateMatrices();
}

void Mark::OnInit() {
    if (LevelObject* lo = gameObject().getComponent<LevelObject>()) lo->SetBounds(ComputeBounds());
}

void Mark::OnMove() {
    UpdateMatrices();
}

void Mark::UpdateMatrices() {
    const engine::Transform& t = transform();
    matWorld = t.localToWorldMatrix();
    matInvWorld = t.worldToLocalMatrix();
}

float Mark::Length() const {
    if (type == MarkType::Curve) return arcAngle * MathG::ToRadians * lengthOrRadius;
    return lengthOrRadius;
}

void Mark::SetLength(float value) {
    if (type == MarkType::Curve) {
        // Inverse of Length: with radius 10, a value of 15.708 gives about 90 degrees. The radius
        // must not be 0.
        arcAngle = value / (lengthOrRadius * MathG::ToRadians);
    } else {
        lengthOrRadius = value;
    }
}

Vector3G Mark::Center() const {
    return matWorld.getPosition() -
           matWorld.multiplyVector(Vector3G::right) * (lengthOrRadius * curveDir);
}

TokenPoint Mark::TokenToLocal(float longitudinal, float trasversal) const {
    const float halfWidth = width * 0.5f;
    if (type == MarkType::Curve) {
        const float r = lengthOrRadius;
        const QuaternionG rot = arcRotation(*this, longitudinal);
        // a is the centre of the arc, b the unturned arm from it to the point. With radius 10,
        // arcAngle 90 and curveDir 1, the centre line ends at (-10, 0, 10), heading (-1, 0, 0).
        const Vector3G a{-curveDir * r, 0, 0};
        const Vector3G b{halfWidth * trasversal + curveDir * r, 0, 0};
        return {a + rot * b, rot * Vector3G::forward};
    }
    return {{halfWidth * trasversal, 0, lengthOrRadius * longitudinal}, Vector3G::forward};
}

TokenPoint Mark::TokenToWorld(float longitudinal, float trasversal) const {
    const TokenPoint local = TokenToLocal(longitudinal, trasversal);
    return {matWorld.multiplyPoint3x4(local.position), matWorld.multiplyVector(local.tangent)};
}

TokenCoords Mark::WorldToToken(const Vector3G& worldPos) const {
    if (type == MarkType::Curve) {
        // Marks lie flat, so the arc is read in the ground plane.
        const Vector3G c = Center();
        Vector3G a = matWorld.getPosition() - c;
        Vector3G b = worldPos - c;
        a.y = 0;
        b.y = 0;
        // The angle is unsigned, so the side of a on which b lies supplies the sign. With curveDir
        // 1, a point just past the start gives s = -1 and stays positive; one just before it gives
        // s = 1 and is negated.
        const float s = MathG::sign(Vector3G::dot(Vector3G::cross(a, b), Vector3G::up));
        float longitudinal = Vector3G::angle(a, b) / arcAngle;
        if (s == curveDir) longitudinal = -longitudinal;
        // The right edge is the outer one for curveDir 1 and the inner one for -1. Radius 10,
        // width 10, curveDir -1 and distance 7.5 give -2 * -2.5 / 10 = 0.5.
        const float trasversal = curveDir * 2.0f * (b.magnitude() - lengthOrRadius) / width;
        return {longitudinal, trasversal};
    }
    const Vector3G p = matInvWorld.multiplyPoint3x4(worldPos);
    return {p.z / lengthOrRadius, 2.0f * p.x / width};
}

void Mark::LinkToTrack(std::weak_ptr<game::TrackBranch> branch, int index) {
    trackBranch = std::move(branch);
    trackBranchIndex = index;
}

BoundsG Mark::ComputeBounds() {
    UpdateMatrices();
    Vector3G lo{INFINITY, 0, INFINITY};
    Vector3G hi{-INFINITY, 0, -INFINITY};
    auto add = [&](const Vector3G& p) {
        lo.x = std::min(lo.x, p.x);
        lo.z = std::min(lo.z, p.z);
        hi.x = std::max(hi.x, p.x);
        hi.z = std::max(hi.z, p.z);
    };
    auto addEdges = [&](float l) {
        add(TokenToWorld(l, -1).position);
        add(TokenToWorld(l, 1).position);
    };
    addEdges(0);
    addEdges(1);
    if (type == MarkType::Curve && arcAngle != 0) {
        // The band reaches furthest out where the road runs along a world axis: heading
        // h(l) = h0 - arcAngle * curveDir * l crosses a multiple of 90 degrees.
        const Vector3G t0 = TokenToWorld(0, 0).tangent;
        const float h0 = std::atan2(t0.x, t0.z) * MathG::ToDegrees;
        const float turn = arcAngle * curveDir;
        const float h1 = h0 - turn;
        const int kFrom = static_cast<int>(std::ceil(std::min(h0, h1) / 90.0f));
        const int kTo = static_cast<int>(std::floor(std::max(h0, h1) / 90.0f));
        for (int k = kFrom; k <= kTo; ++k) {
            // Solves h(l) = 90 * k. With h0 = 30 and turn = 90, h1 is -60, only k = 0 fits and l
            // is 1/3. Both ends were already added, so 0 and 1 are left out.
            const float l = (h0 - 90.0f * static_cast<float>(k)) / turn;
            if (l > 0 && l < 1) addEdges(l);
        }
    }
    return BoundsG::fromMinMax(lo, hi);
}

std::shared_ptr<engine::Mesh> Mark::CreateMesh(int numSegments, std::shared_ptr<engine::Mesh> mesh,
                                               bool append) {
    UpdateMatrices();
    numSegments = std::max(numSegments, 1);
    if (!mesh) {
        mesh = std::make_shared<engine::Mesh>();
    } else if (!append) {
        mesh->clear();
    }
    appendStrip(*this, numSegments, -1, 1, true, *mesh);
    // Runs over the whole mesh, so strips from earlier appends are recomputed too.
    mesh->recalculateNormals();
    mesh->recalculateBounds();
    return mesh;
}

std::shared_ptr<engine::Mesh> Mark::CreateLocalMesh(int numSegments, float trasversalFrom,
                                                    float trasversalTo) const {
    auto mesh = std::make_shared<engine::Mesh>();
    appendStrip(*this, std::max(numSegments, 1), trasversalFrom, trasversalTo, false, *mesh);
    mesh->recalculateNormals();
    mesh->recalculateBounds();
    return mesh;
}

}  // namespace game
