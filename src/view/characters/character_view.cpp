#include "view/characters/character_view.h"

#include <cmath>

#include "actors/characters/base_character.h"
#include "base/loop.h"
#include "core/audio_manager.h"
#include "engine/animation/animator.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "level/grid/cell.h"
#include "view/products/product_view.h"
#include "view/wares/ware_view.h"

namespace Zestory {

namespace {
const char* const ChopSounds[] = {"chop_01", "chop_02", "chop_03"};
// Degrees a figure turns per second toward where it walks.
constexpr float TurnSpeed = 720;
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

void HolderAnchors::InitKnife(int gradeId, std::shared_ptr<const Material> material) {
    if (gradeId < 0 || gradeId >= int(knives.size())) return;
    currentKnifeIndex = gradeId;
    if (material && knives[std::size_t(gradeId)])
        if (auto* r = knives[std::size_t(gradeId)]->GetComponentInChildren<MeshRenderer>(true))
            r->SetSharedMaterial(std::move(material));
}

void HolderAnchors::TakeKnife() {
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
}

void CharacterView::Created() {
    if (auto* f = Object().GetComponentInChildren<CharacterFSM>(true)) fsm = *f;
}

Transform* CharacterView::GetHolderAnchor(const View* held) {
    if (!held || !holderAnchors) return nullptr;
    return holderAnchors->GetHolderAnchor(held->GetHolderTypeID());
}

void CharacterView::Init(const BaseCharacter& c, const Cell& startCell, Transform& parent) {
    character = &c;
    transformParent = parent;
    if (!fsm) Created();
    if (fsm) fsm->Initialize(c);
    if (holderAnchors) holderAnchors->Init();
    Object().SetParent(&parent.Object(), false);
    CellChanged(const_cast<Cell*>(&startCell));
    GetTransform().SetPosition(startCell.position);
    points.clear();
    ReturnKnife();
    characterId = c.Id();
}

void CharacterView::CellChanged(Cell* c) {
    // The cook's cell is the walker's; the view only remembers it for the emoji side.
    cell = c;
    ReturnKnife();
}

void CharacterView::SetPath(const std::vector<Cell*>& cells) {
    points.clear();
    points.push_back(GetTransform().Position());
    for (std::size_t i = 1; i < cells.size(); ++i)
        if (cells[i]) points.push_back(cells[i]->position);
}

void CharacterView::PlaceAt(const Vec3& position) {
    points.clear();
    GetTransform().SetPosition(position);
}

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
        HolderTypeID holder = productView ? productView->GetHolderTypeID() : HolderTypeID::PlateHolder;
        CharacterHandsState hands = holder == HolderTypeID::CupHolder ? CharacterHandsState::WithCup
                                    : holder == HolderTypeID::LollypopHolder || holder == HolderTypeID::IceCreamHolder
                                        ? CharacterHandsState::WithPan
                                        : CharacterHandsState::WithPlate;
        fsm->SetHandsSate(hands);
        ReturnKnife();
        if (auto* p = dynamic_cast<ProductViewAbstract*>(productView)) p->SetActiveShadow(false);
    } else if (!withWare) {
        fsm->SetHandsSate(CharacterHandsState::Without);
    }
}

void CharacterView::OnSwapProduct(bool atSlicingTable) {
    if (atSlicingTable) ReturnKnife();
}

void CharacterView::OnCut(int gradeId, std::shared_ptr<const Material> knifeMaterial) {
    if (fsm) fsm->ChopChop();
    InitKnife(gradeId, std::move(knifeMaterial));
    if (fsm) {
        int pick = fsm->GetRandom().Range(0, 2);
        if (auto* audio = AudioManager::Instance()) audio->PlaySound(ChopSounds[pick], false);
    }
}

void CharacterView::OnInteractWithDevice(bool success, bool rejectShown) {
    if (success || !rejectShown || !fsm) return;
    fsm->WrongAction();
}

void CharacterView::TurnTo(const Vec3& worldPoint) {
    Vec3 d = worldPoint - GetTransform().Position();
    d.y = 0;
    if (d.x * d.x + d.z * d.z < 1e-6f) return;
    targetRotation = LookRotation(glm::normalize(d));
}

void CharacterView::Update() {
    if (fsm) fsm->UpdateState();
    if (character && character->PathFollower().IsMoving() && points.size() >= 2) {
        // Cells are a unit apart, so the walk's share of time is its share of the path.
        float total = 0;
        for (std::size_t i = 1; i < points.size(); ++i) total += glm::length(points[i] - points[i - 1]);
        float along = std::clamp(character->PathFollower().TotalAlpha(), 0.f, 1.f) * total;
        Vec3 at = points.back();
        Vec3 dir{0, 0, 0};
        for (std::size_t i = 1; i < points.size(); ++i) {
            float len = glm::length(points[i] - points[i - 1]);
            if (along <= len || i + 1 == points.size()) {
                float t = len > 0 ? std::clamp(along / len, 0.f, 1.f) : 1;
                at = points[i - 1] + (points[i] - points[i - 1]) * t;
                dir = points[i] - points[i - 1];
                break;
            }
            along -= len;
        }
        GetTransform().SetPosition(at);
        dir.y = 0;
        if (dir.x * dir.x + dir.z * dir.z > 1e-6f) targetRotation = LookRotation(glm::normalize(dir));
    }
    // Turn toward where it walks or looks.
    Quat now = GetTransform().Rotation();
    float dot = std::fabs(glm::dot(now, targetRotation));
    if (dot < 0.99999f) {
        float angle = 2 * std::acos(std::min(dot, 1.f)) * 57.29578f;
        float step = TurnSpeed * float(GetLoop().Time().deltaTime);
        GetTransform().SetRotation(angle <= step ? targetRotation : glm::slerp(now, targetRotation, step / angle));
    }
}

void CharacterView::OnReturnToPull() {
    ReturnKnife();
    if (fsm) {
        fsm->Reset();
        fsm->Release();
    }
    // A restarted level hands out the same uids: a view reused for it starts as a new one.
    wareUid = 0;
    productUid = 0;
    withWare = false;
    character = nullptr;
    points.clear();
    View::OnReturnToPull();
}

ZESTORY_COMPONENT(CharacterView);

void CharacterCutBehaviour::OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) {
    if (auto* v = animator.GetComponentInParent<CharacterView>(true)) v->TakeKnife();
}

void CharacterCutBehaviour::OnStateExit(Animator& animator, const AnimatorStateInfo&, int) {
    if (auto* v = animator.GetComponentInParent<CharacterView>(true)) v->ReturnKnife();
}

ZESTORY_STATE_BEHAVIOUR(CharacterCutBehaviour);

}  // namespace Zestory
