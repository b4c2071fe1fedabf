#include "game/ui/ui_seams.h"

namespace game::ui_seams {

// Seam: every body stays empty until the audio and advertising managers are on main.
void OnPlayClip(const std::string&, float) {}
void ChangeBGM(int, float) {}
void ReadAudioState() {}
void DeleteClip() {}
void PlayAudio() {}
void StopAudio() {}
void GameShowReward(const std::string&) {}
void ShowFullscreenVideo() {}

}  // namespace game::ui_seams
