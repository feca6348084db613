#pragma once
// The pooled figure of one cook in a level: the model with its animator and state machine, the
// anchors where held items hang, the knives shown while cutting, and the walk along the path of
// the cook's walker, which its mover and rotator follow. It turns the cook's hands into hand
// poses, starts the cut and reject animations and plays the chop sounds.

#include <memory>
#include <vector>

#include "base/event.h"
#include "engine/scene/math.h"
#include "view/base/view.h"
#include "view/characters/character_fsm.h"
#include "view/characters/character_view_mover.h"

namespace Zestory {

class PathDrawer;

class BaseCharacter;
class Material;
struct Cell;
class KitchenViewPresenter;
namespace Helpers {
class PathCurve;
}

// Degrees a second a cook's figure turns while walking and while standing.
struct CharacterTurnSpeeds {
    float moving = 0;
    float staying = 0;
};

// Anchors of a figure's held items, and its knives by slicing-table grade.
class HolderAnchors : public Component {
public:
    void Describe(Fields& fields) override;
    Transform* GetHolderAnchor(HolderTypeID type) const;
    void Init();
    void InitKnife(int gradeId, std::shared_ptr<const Material> material);
    void TakeKnife();
    void ReturnKnife();
    int CurrentKnifeIndex() const { return currentKnifeIndex; }

private:
    std::vector<HolderAnchor> holderAnchors;
    std::vector<Ref<SceneObject>> knives;
    int currentKnifeIndex = 0;
};

class CharacterView : public View, public ICharacterView {
public:
    static constexpr const char* FallbackCharacterTemplateName = "TEMP_BoyDummy";

    void Describe(Fields& fields) override;

    HolderTypeID GetHolderTypeID() const override { return HolderTypeID::None; }
    Transform* GetHolderAnchor(const View* held) override;
    void OnReturnToPull() override;

    void Init(const BaseCharacter& character, const Cell& cell, Transform& parent, CharacterTurnSpeeds turnSpeeds);
    // Hears (character id, distance) each time the walk moves the figure; placements do not count.
    void SetMovementTracker(Callback<std::uint32_t, float> tracker) { movementTracker = std::move(tracker); }
    void CellChanged(Cell* cell);
    void SetPath(const std::vector<Cell*>& cells);
    // Stands at once on the cell and turns toward where it faced before.
    void PlaceAt(const Vec3& position);
    void ResetParent();
    void SetCustomParent(Transform& parent, bool resetLocal);
    void Activate(bool active);
    void SetHolderAnchorsVisible(bool visible);
    Transform& SkillEffectAnchor();
    Vec3 EmojiOffset() const { return emojiOffset; }
    bool IsNearLeftWall() const;

    void InitKnife(int gradeId, std::shared_ptr<const Material> material);
    void TakeKnife();
    void ReturnKnife();

    // The cook's events.
    void OnIsPlayerChanged(bool flag) { isPlayer = flag; }
    void OnSetWare(std::int32_t wareUid, View* wareView);
    void OnSetProduct(std::int32_t productUid, View* productView);
    void OnSwapProduct(bool atSlicingTable);
    void OnCut(int gradeId, std::shared_ptr<const Material> knifeMaterial);
    // `rejectShown` is whether a refused use here shows the reject animation.
    void OnInteractWithDevice(bool success, bool rejectShown);
    void TurnTo(const Vec3& worldPoint);

    // ICharacterView
    Vec3 WalkPosition() const override;
    void SetWalkPosition(const Vec3& position) override;
    Quat WalkRotation() const override;
    void SetWalkRotation(const Quat& rotation) override;
    const Helpers::PointsPath& PathCurve() const override;
    CharacterViewMover* Mover() const { return mover.get(); }

    CharacterFSM* Fsm() const { return fsm.Get(); }
    std::uint32_t CharacterId() const { return characterId; }
    bool WithWare() const { return withWare; }
    bool IsPlayer() const { return isPlayer; }
    std::int32_t WareUid() const { return wareUid; }
    std::int32_t ProductUid() const { return productUid; }
    const Cell* CurrentCell() const { return cell; }

protected:
    void Created() override;
    void Update() override;

private:
    Ref<Animator> animator;
    Ref<HolderAnchors> holderAnchors;
    Vec3 emojiOffset{0, 2.2f, 0};
    Ref<Transform> skillContainer;
    // The dots of the player's walk, when the figure carries them.
    Ref<PathDrawer> pathDrawer;

    Ref<CharacterFSM> fsm;
    const BaseCharacter* character = nullptr;
    const Cell* cell = nullptr;
    Ref<Transform> transformParent;
    Ref<Helpers::PathCurve> pathCurve;
    std::unique_ptr<CharacterViewMover> mover;
    // The walker moved on the previous frame: its stop or arrival reaches the mover.
    bool followerWasMoving = false;
    bool withWare = false;
    bool isPlayer = false;
    std::int32_t wareUid = 0;
    std::int32_t productUid = 0;
    std::uint32_t characterId = 0;
    Callback<std::uint32_t, float> movementTracker;
};

}  // namespace Zestory
