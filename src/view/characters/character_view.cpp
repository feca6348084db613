/*
 * Puts a cook on screen by following the simulation: notices about cells, paths, wares, products
 * and cuts come in and become hand states, knife visibility and movement of the figure. Init has
 * to come first, since it ties the view to a cook and builds the mover. Update then runs the
 * animation state machine and steps the mover. OnReturnToPull undoes the tie, so the view can
 * serve another cook. The knife is brought out by the cut clip's hook at the end of the file,
 * while several other events hide it.
 */
#include "view/characters/character_view.h"

#include <cmath>
#include <iterator>

#include "actors/characters/base_character.h"
#include "base/loop.h"
#include "core/audio_manager.h"
#include "engine/animation/animator.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "level/grid/cell.h"
#include "view/level/grid_view.h"
#include "view/paths/path_curve.h"
#include "view/products/product_view.h"
#include "view/wares/ware_view.h"

namespace Zestory {

namespace {
const char* const ChopSounds[] = {"chop_01", "chop_02", "chop_03"};
// Handed out by reference when a view has no curve, so it has to outlive the views.
const Helpers::PointsPath NoCurve;
}  // namespace

void HolderAnchors::Describe(Fields& fields) {
    Component::Describe(fields);
    fields.Value("holderAnchors", holderAnchors);
    fields.Value("knives", knives);
}

Transform* HolderAnchors::GetHolderAnchor(HolderTypeID type) const {
    for (const HolderAnchor& a : holderAnchors)
        if (a.holderType == type) return a.anchor.Get();
    return nullptr;
}

void HolderAnchors::Init() { ReturnKnife(); }

// Only prepares the knife; TakeKnife shows it. A grade outside the list keeps the previous choice,
// so with three knives grade 3 changes nothing.
void HolderAnchors::InitKnife(int gradeId, std::shared_ptr<const Material> material) {
    if (gradeId < 0 || gradeId >= int(knives.size())) return;
    currentKnifeIndex = gradeId;
    if (material && knives[std::size_t(gradeId)])
        if (auto* r = knives[std::size_t(gradeId)]->GetComponentInChildren<MeshRenderer>(true))
            r->SetSharedMaterial(std::move(material));
}

void HolderAnchors::TakeKnife() {
    // Hiding them all first leaves at most one knife in the hand, even if the grade changed while
    // another was out.
    ReturnKnife();
    if (currentKnifeIndex >= 0 && currentKnifeIndex < int(knives.size()) && knives[std::size_t(currentKnifeIndex)])
        knives[std::size_t(currentKnifeIndex)]->SetActive(true);
}

void HolderAnchors::ReturnKnife() {
    for (auto& k : knives)
        if (k) k->SetActive(false);
}

ZESTORY_COMPONENT(HolderAnchors);

void CharacterView::Describe(Fields& fields) {
    View::Describe(fields);
    fields.Required("animator", animator);
    fields.Required("holderAnchors", holderAnchors);
    fields.Value("emojiOffset", emojiOffset);
    fields.Optional("skillContainer", skillContainer);
    fields.Optional("pathDrawer", pathDrawer);
}

void CharacterView::Created() {
    if (auto* f = Object().GetComponentInChildren<CharacterFSM>(true)) fsm = *f;
    // Init may call this a second time; the check keeps a second curve from being added.
    if (!pathCurve) {
        auto* curve = Object().GetComponent<Helpers::PathCurve>();
        pathCurve = curve ? *curve : Object().AddComponent<Helpers::PathCurve>();
    }
}

Transform* CharacterView::GetHolderAnchor(const View* held) {
    if (!held || !holderAnchors) return nullptr;
    return holderAnchors->GetHolderAnchor(held->GetHolderTypeID());
}

// The view keeps a pointer to the cook until OnReturnToPull, so the cook must live at least that
// long.
void CharacterView::Init(const BaseCharacter& c, const Cell& startCell, Transform& parent,
                         CharacterTurnSpeeds turnSpeeds) {
    character = &c;
    transformParent = parent;
    if (!fsm || !pathCurve) Created();
    if (fsm) fsm->Initialize(c);
    if (holderAnchors) holderAnchors->Init();
    Object().SetParent(&parent.Object(), false);
    CellChanged(const_cast<Cell*>(&startCell));
    GetTransform().SetPosition(startCell.position);
    mover = std::make_unique<CharacterViewMover>(*this, c.PathFollower(), turnSpeeds.moving, turnSpeeds.staying);
    followerWasMoving = false;
    ReturnKnife();
    characterId = c.Id();
}

void CharacterView::CellChanged(Cell* c) {
    // The cook's cell is the walker's; the view only remembers it for the emoji side.
    cell = c;
    ReturnKnife();
}

void CharacterView::SetPath(const std::vector<Cell*>& cells) {
    // A new walk begins where the figure stands, whatever the walker's first cell.
    std::vector<Vec3> points{GetTransform().Position()};
    // The first cell is left out because the figure's own position stands in for it: cells A, B, C
    // with the figure at P give the curve P, B, C, while the drawn path keeps A, B, C. Null cells
    // are skipped in both.
    for (std::size_t i = 1; i < cells.size(); ++i)
        if (cells[i]) points.push_back(cells[i]->position);
    if (pathCurve) pathCurve->SetPoints(points);
    if (pathDrawer && isPlayer) {
        std::vector<Vec3> walk;
        for (const Cell* c : cells)
            if (c) walk.push_back(c->position);
        pathDrawer->BuildPath(walk);
    }
    if (mover) mover->Start();
    // Set here and not left to Update, so that a walk which ends before the next frame is still
    // noticed as a stop.
    followerWasMoving = true;
}

void CharacterView::PlaceAt(const Vec3& position) {
    if (mover) mover->Stop();
    // Written directly and not through SetWalkPosition, so the jump is not counted as walked
    // distance.
    GetTransform().SetPosition(position);
}

Vec3 CharacterView::WalkPosition() const { return GetTransform().Position(); }
void CharacterView::SetWalkPosition(const Vec3& position) {
    // The level's statistics count each frame's straight-line step before the figure takes it.
    if (movementTracker) movementTracker(characterId, glm::length(position - GetTransform().Position()));
    GetTransform().SetPosition(position);
}
Quat CharacterView::WalkRotation() const { return GetTransform().Rotation(); }
void CharacterView::SetWalkRotation(const Quat& rotation) { GetTransform().SetRotation(rotation); }
const Helpers::PointsPath& CharacterView::PathCurve() const { return pathCurve ? pathCurve->GetPointsPath() : NoCurve; }

void CharacterView::ResetParent() {
    if (transformParent) Object().SetParent(&transformParent->Object(), true);
}

void CharacterView::SetCustomParent(Transform& parent, bool resetLocal) {
    Object().SetParent(&parent.Object(), !resetLocal);
    if (resetLocal) {
        GetTransform().SetLocalPosition({0, 0, 0});
        GetTransform().SetLocalRotation(Quat(1, 0, 0, 0));
    }
}

// The flag has to be set before the switch it governs. A shadow on the view's own object is passed
// over, since switching that object off would take the whole view with it.
void CharacterView::Activate(bool active) {
    if (!animator) return;
    animator->keepStateOnDisable = !active;
    animator->Object().SetActive(active);
    // A hidden cook leaves no shadow on the floor.
    for (BlobShadow* shadow : Object().GetComponentsInChildren<BlobShadow>(true))
        if (&shadow->Object() != &Object()) shadow->Object().SetActive(active);
}

void CharacterView::SetHolderAnchorsVisible(bool visible) {
    if (holderAnchors) holderAnchors->Object().SetActive(visible);
}

Transform& CharacterView::SkillEffectAnchor() { return skillContainer ? *skillContainer : GetTransform(); }

bool CharacterView::IsNearLeftWall() const { return cell && cell->coord.x == 0; }

void CharacterView::InitKnife(int gradeId, std::shared_ptr<const Material> material) {
    if (holderAnchors) holderAnchors->InitKnife(gradeId, std::move(material));
}
void CharacterView::TakeKnife() {
    if (holderAnchors) holderAnchors->TakeKnife();
}
void CharacterView::ReturnKnife() {
    if (holderAnchors) holderAnchors->ReturnKnife();
}

void CharacterView::OnSetWare(std::int32_t uid, View* wareView) {
    // A uid of -1 means no ware. A repeated uid is ignored, so the hands are set only on a real
    // change.
    if (uid == wareUid) return;
    wareUid = uid;
    withWare = uid != -1;
    if (fsm) fsm->SetHandsSate(withWare ? CharacterHandsState::WithPan : CharacterHandsState::Without);
    if (auto* w = dynamic_cast<WareViewAbstract*>(wareView)) w->SetActiveShadow(false);
}

void CharacterView::OnSetProduct(std::int32_t uid, View* productView) {
    if (uid == productUid) return;
    productUid = uid;
    if (!fsm) return;
    if (uid != -1) {
        // A product without a view counts as one on a plate. Lollypops and ice cream share the pan
        // pose, and a holder not named here gets the plate.
        HolderTypeID holder = productView ? productView->GetHolderTypeID() : HolderTypeID::PlateHolder;
        CharacterHandsState hands = holder == HolderTypeID::CupHolder ? CharacterHandsState::WithCup
                                    : holder == HolderTypeID::LollypopHolder || holder == HolderTypeID::IceCreamHolder
                                        ? CharacterHandsState::WithPan
                                        : CharacterHandsState::WithPlate;
        fsm->SetHandsSate(hands);
        ReturnKnife();
        if (auto* p = dynamic_cast<ProductViewAbstract*>(productView)) p->SetActiveShadow(false);
    } else if (!withWare) {
        // Reached only when no ware is held, so giving up a product does not empty hands that
        // still carry a pan.
        fsm->SetHandsSate(CharacterHandsState::Without);
    }
}

void CharacterView::OnSwapProduct(bool atSlicingTable) {
    if (atSlicingTable) ReturnKnife();
}

void CharacterView::OnCut(int gradeId, std::shared_ptr<const Material> knifeMaterial) {
    // ChopChop only raises a flag, so InitKnife below has chosen the right knife by the time the
    // cut clip's hook calls TakeKnife.
    if (fsm) fsm->ChopChop();
    InitKnife(gradeId, std::move(knifeMaterial));
    if (fsm) {
        const int pick = fsm->GetRandom().Range(0, int(std::size(ChopSounds)));
        if (auto* audio = AudioManager::Instance()) audio->PlaySound(ChopSounds[pick], false);
    }
}

void CharacterView::OnInteractWithDevice(bool success, bool rejectShown) {
    if (success || !rejectShown || !fsm) return;
    fsm->WrongAction();
}

void CharacterView::TurnTo(const Vec3& worldPoint) {
    if (mover) mover->ViewRotator.LookAt(worldPoint);
}

void CharacterView::Update() {
    if (fsm) fsm->UpdateState();
    if (pathDrawer) pathDrawer->UpdateVisability(GetTransform().Position());
    if (!mover || !character) return;
    // The walker's stop or arrival since the last frame reaches the mover before it moves.
    const PathFollower2& follower = character->PathFollower();
    // Comparing with the last frame reports each stop once. A walker whose total alpha has reached
    // 1 has arrived and gets Finish; one halted at 0.6 gets Stop.
    if (followerWasMoving && !follower.IsMoving()) {
        if (follower.TotalAlpha() >= 1)
            mover->Finish();
        else
            mover->Stop();
    }
    followerWasMoving = follower.IsMoving();
    mover->Update(float(GetLoop().Time().deltaTime));
}

void CharacterView::OnReturnToPull() {
    ReturnKnife();
    if (pathDrawer) pathDrawer->BuildPath({});
    if (fsm) {
        fsm->Reset();
        // Drops the walking check, so the machine's IsMoving answers false until the next Init.
        fsm->Release();
    }
    // A restarted level hands out the same uids: a view reused for it starts as a new one.
    wareUid = 0;
    // 0 differs from the empty value -1, so even a first notice of empty hands on a reused view
    // gets through.
    productUid = 0;
    movementTracker.Reset();
    withWare = false;
    character = nullptr;
    // The mover was built on this cook's path follower, so it goes together with the tie to the
    // cook.
    mover.reset();
    followerWasMoving = false;
    View::OnReturnToPull();
}

ZESTORY_COMPONENT(CharacterView);

// The view is looked up among the animator's parents; a figure that has none simply shows no
// knife.
void CharacterCutBehaviour::OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) {
    if (auto* v = animator.GetComponentInParent<CharacterView>(true)) v->TakeKnife();
}

// Another event may have hidden the knife already; hiding it again changes nothing.
void CharacterCutBehaviour::OnStateExit(Animator& animator, const AnimatorStateInfo&, int) {
    if (auto* v = animator.GetComponentInParent<CharacterView>(true)) v->ReturnKnife();
}

ZESTORY_STATE_BEHAVIOUR(CharacterCutBehaviour);

}  // namespace Zestory
