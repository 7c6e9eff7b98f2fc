#pragma once

#include "missions/SandDay.h"

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

// Story day 7 in the desert, the last day: the drive to the temple, the search for the key inside it, the key
// picked up and carried in hand to the treasure box, and the box opened: the victory scene, then the pay.
class DAY7 : public SandDay
{
public:
    static inline engine::Ref<DAY7> _instance;
    static constexpr int Day = 7;
    static constexpr int Reward = 5500;

    DAY7() : SandDay({Day, Reward, true, true}) {}

    // The goals in turn: the search spot in the temple, the key, the treasure box.
    engine::Ref<engine::GameObject> TempleKeyCheckPoint, KeyCheckPoint, FinalCheckPoint;
    engine::Ref<engine::Figure> TresureBox;
    engine::Ref<engine::Transform> playerCharacterPosInTemple, CamPositionInTemple, PositionNearTemple;
    engine::Ref<engine::GameObject> ExitCar_Btn, BoxOpenBtn, SearchKeyBtn, PickKeyBtn;
    engine::Ref<engine::GameObject> SearchingKeyUi, KeyFindPOPUP, TransparentArea, KeysInHand, CelebirateParticles;
    engine::Ref<engine::GameObject> Spling1, Spling2, ShineEffect;
    engine::Ref<engine::AudioSource> audioSource, audioSource2;
    // 0: victory, 1: the box opening, 2: what follows.
    std::vector<std::shared_ptr<engine::AudioClip>> audioClips;

    void ReachAtTemplePosition();
    void EnterInTresureCheckPoint();
    void KeyPick();

    void PlayerOutFromVehicle();
    void SearchKey();
    void OpenTheTresureBox();
    void PlayerTransform();
    void PlayAnimation(int index);

    // Delayed steps.
    void SetVehiclePosition();
    void ExitFromCar();
    void OffCheckPoint();
    void FalsePickAnimation();
    void KeyOnInHand();
    void VictoryFunction();
    void PlayFollowUp();
    void HideParticles();
    void VictoryAnimFalse();
    void SetPlayerPosition() {}

    void onCreate() override;
    void onDestroy() override;

private:
    void playClip(const engine::Ref<engine::AudioSource>& source, size_t clip);
};
