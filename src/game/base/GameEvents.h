// Names of the game's named events, spelled exactly as every sender and receiver uses them
// (a few misspellings included: they are the events' real names).
#pragma once

#include <string_view>

namespace game::GameEvents {

// Identifier and text are the same, letter for letter, in each entry. FiniteStateMachine sends
// whatever text its scene table holds, so a value changed here must be changed in such tables too;
// the compiler can't catch a mismatch. The views point at string literals, which live as long as
// the program, so they may be stored without copying.
inline constexpr std::string_view ActivateBlink = "ActivateBlink";
inline constexpr std::string_view ActivateDipper = "ActivateDipper";
inline constexpr std::string_view ActivateDraftFx = "ActivateDraftFx";
inline constexpr std::string_view ActivateDraftParticles = "ActivateDraftParticles";
inline constexpr std::string_view ActivateHorn = "ActivateHorn";
inline constexpr std::string_view ActivateMagnetFx = "ActivateMagnetFx";
inline constexpr std::string_view ActivateNitro = "ActivateNitro";
inline constexpr std::string_view ActivateNitroFx = "ActivateNitroFx";
inline constexpr std::string_view ActivatePolice = "ActivatePolice";
inline constexpr std::string_view ActivateShadow = "ActivateShadow";
inline constexpr std::string_view ActivateShieldFx = "ActivateShieldFx";
inline constexpr std::string_view AvoidLaneForRoadWork = "AvoidLaneForRoadWork";
inline constexpr std::string_view BackToDefaultCar = "BackToDefaultCar";
inline constexpr std::string_view ChangeAmbient = "ChangeAmbient";
// Ends in "RoadWorks", while AvoidLaneForRoadWork has the singular. They are two separate events,
// and neither text can be derived from the other.
inline constexpr std::string_view ChangeLaneForRoadWorks = "ChangeLaneForRoadWorks";
// Not "De" plus the name of ActivatePolice: the letter after "De" is "c". Use the constant rather
// than building the text from its counterpart.
inline constexpr std::string_view DectivatePolice = "DectivatePolice";
inline constexpr std::string_view EndExtendGameplay = "EndExtendGameplay";
inline constexpr std::string_view FireTank = "FireTank";
inline constexpr std::string_view GoToOffgame = "GoToOffgame";
inline constexpr std::string_view Initialize = "Initialize";
inline constexpr std::string_view InitializeDistance = "InitializeDistance";
inline constexpr std::string_view NoFirstFrame = "NoFirstFrame";
// The entries up to StopShakeCamera are in character order, capitals before small letters, which
// is why After stands above Before. Position in the list says nothing about the order in which
// events are sent.
inline constexpr std::string_view ObjectOnMoveAfter = "ObjectOnMoveAfter";
inline constexpr std::string_view ObjectOnMoveBefore = "ObjectOnMoveBefore";
inline constexpr std::string_view OnBlockChanged = "OnBlockChanged";
inline constexpr std::string_view OnBonusCollected = "OnBonusCollected";
inline constexpr std::string_view OnBranchChanged = "OnBranchChanged";
inline constexpr std::string_view OnChangeLaneDipper = "OnChangeLaneDipper";
inline constexpr std::string_view OnChangeLaneEnd = "OnChangeLaneEnd";
inline constexpr std::string_view OnChangeLanePolice = "OnChangeLanePolice";
inline constexpr std::string_view OnChangePlayerCar = "OnChangePlayerCar";
inline constexpr std::string_view OnChangePlayerEffect = "OnChangePlayerEffect";
inline constexpr std::string_view OnChangeVehicleSpawnData = "OnChangeVehicleSpawnData";
inline constexpr std::string_view OnCheckpointEnter = "OnCheckpointEnter";
inline constexpr std::string_view OnCheckpointExit = "OnCheckpointExit";
inline constexpr std::string_view OnCollisionProtectionActivation =
    "OnCollisionProtectionActivation";
// OnDead, OnDie and PlayerIsDead are three different texts. Sending one does not raise the others,
// so check which one a receiver registers before replacing a sender.
inline constexpr std::string_view OnDead = "OnDead";
// Easy to confuse with its neighbours: OnDownInputDown and OnDownInputUp differ in the last word,
// OnDownInputDown and OnUpInputDown in the first. The left and right pairs follow the same
// pattern.
inline constexpr std::string_view OnDownInputDown = "OnDownInputDown";
inline constexpr std::string_view OnDownInputUp = "OnDownInputUp";
inline constexpr std::string_view OnEndRunning = "OnEndRunning";
inline constexpr std::string_view OnEquipBooster = "OnEquipBooster";
// Enter, Exec and Exit line up with the three message fields of a FiniteStateMachine row. A row
// naming this trio sends Enter on each SetState() to it, Exec on each step and Exit on leaving,
// each with the machine's clock time as a float.
inline constexpr std::string_view OnFollowCharaEnter = "OnFollowCharaEnter";
inline constexpr std::string_view OnFollowCharaExec = "OnFollowCharaExec";
inline constexpr std::string_view OnFollowCharaExit = "OnFollowCharaExit";
inline constexpr std::string_view OnGameover = "OnGameover";
inline constexpr std::string_view OnInit = "OnInit";
inline constexpr std::string_view OnInitGameplayTime = "OnInitGameplayTime";
// If one row names the follow trio and another names this one, a switch from the first to the
// second sends OnFollowCharaExit and then OnInterpolateStateEnter. Setting the state that is
// already current also sends its Exit and then its Enter.
inline constexpr std::string_view OnInterpolateStateEnter = "OnInterpolateStateEnter";
inline constexpr std::string_view OnInterpolateStateExec = "OnInterpolateStateExec";
inline constexpr std::string_view OnInterpolateStateExit = "OnInterpolateStateExit";
// The "c" of "collision" is small here, as is the "o" in OnGameover. The usual capital would make
// a different string.
inline constexpr std::string_view OnLateralcollision = "OnLateralcollision";
inline constexpr std::string_view OnLeftInputDown = "OnLeftInputDown";
inline constexpr std::string_view OnLeftInputUp = "OnLeftInputUp";
inline constexpr std::string_view OnMove = "OnMove";
inline constexpr std::string_view OnNitroActive = "OnNitroActive";
inline constexpr std::string_view OnNitroCameraEvent = "OnNitroCameraEvent";
inline constexpr std::string_view OnNitroEnd = "OnNitroEnd";
inline constexpr std::string_view OnNitroUpdate = "OnNitroUpdate";
inline constexpr std::string_view OnOpponentDestroyed = "OnOpponentDestroyed";
// OnPauseChangeLaneUpdate starts with this same text, so compare whole names; a prefix test would
// take one for the other. The sound manager's method of this name takes no argument.
inline constexpr std::string_view OnPause = "OnPause";
inline constexpr std::string_view OnPauseChangeLaneUpdate = "OnPauseChangeLaneUpdate";
inline constexpr std::string_view OnPlayerWithShieldCollison = "OnPlayerWithShieldCollison";
inline constexpr std::string_view OnPopFromTrack = "OnPopFromTrack";
inline constexpr std::string_view OnPostInit = "OnPostInit";
inline constexpr std::string_view OnReset = "OnReset";
inline constexpr std::string_view OnResetCameraEvent = "OnResetCameraEvent";
inline constexpr std::string_view OnResetVehicle = "OnResetVehicle";
// The sound manager can also resume without this event, because its ResumeForced() calls
// OnResume() directly. Code that listens for the event is not told of that call.
inline constexpr std::string_view OnResume = "OnResume";
inline constexpr std::string_view OnRightInputDown = "OnRightInputDown";
inline constexpr std::string_view OnRightInputUp = "OnRightInputUp";
inline constexpr std::string_view OnShieldActive = "OnShieldActive";
inline constexpr std::string_view OnSlideshowEvent = "OnSlideshowEvent";
inline constexpr std::string_view OnStartGame = "OnStartGame";
inline constexpr std::string_view OnStartPlayerRun = "OnStartPlayerRun";
inline constexpr std::string_view OnStartRunning = "OnStartRunning";
inline constexpr std::string_view OnTimeEnded = "OnTimeEnded";
inline constexpr std::string_view OnUpInputDown = "OnUpInputDown";
inline constexpr std::string_view OnUpInputUp = "OnUpInputUp";
inline constexpr std::string_view OnUpdateGameplayTime = "OnUpdateGameplayTime";
inline constexpr std::string_view PalyerHasCollided = "PalyerHasCollided";
inline constexpr std::string_view PlayDebris = "PlayDebris";
inline constexpr std::string_view PlayPlayerSound = "PlayPlayerSound";
// The sound manager's method of this name has an empty body, so a call to it changes neither the
// music nor the pause records.
inline constexpr std::string_view PlayerIsDead = "PlayerIsDead";
inline constexpr std::string_view PlayerIsResurrected = "PlayerIsResurrected";
inline constexpr std::string_view RaceStarted = "RaceStarted";
inline constexpr std::string_view ReactivatePlayer = "ReactivatePlayer";
inline constexpr std::string_view ResetBadAss = "ResetBadAss";
inline constexpr std::string_view ResetBonus = "ResetBonus";
inline constexpr std::string_view RestoreDistancesForSpecialCar = "RestoreDistancesForSpecialCar";
inline constexpr std::string_view RestoreMaxSpeed = "RestoreMaxSpeed";
inline constexpr std::string_view ShiftPlayerForward = "ShiftPlayerForward";
inline constexpr std::string_view Spawn = "Spawn";
inline constexpr std::string_view SpawnInPoint = "SpawnInPoint";
inline constexpr std::string_view SpawnSingleObstacle = "SpawnSingleObstacle";
inline constexpr std::string_view StartShakeCamera = "StartShakeCamera";
inline constexpr std::string_view StopShakeCamera = "StopShakeCamera";

// Handled by the runner; nothing in the game sends them yet.
inline constexpr std::string_view OnTutorialEnd = "OnTutorialEnd";
// A FiniteStateMachine row can send any name typed into its table, so search the scene data as
// well as the code before removing an entry that seems to have no sender.
inline constexpr std::string_view OnDie = "OnDie";
// Handled by the player car; nothing sends it yet.
inline constexpr std::string_view OnBackwashActive = "OnBackwashActive";

}  // namespace game::GameEvents
