#pragma once
// Seam: the panels' calls into the audio manager and the advertising manager, in one place until
// those subsystems land; each then forwards to GameManager's audioSourceManager or to
// AdsManager.Instance, and this file goes.

#include <string>

namespace game::ui_seams {

// Audio: AudioSourceManager.OnPlayClip(clipPath, volume) of the game manager's audio manager.
void OnPlayClip(const std::string& clipPath, float volume);
// Audio: ChangeBGM(index, value), ReadAudioState(), DeleteClip(), PlayAudio(), StopAudio().
void ChangeBGM(int index, float value);
void ReadAudioState();
void DeleteClip();
void PlayAudio();
void StopAudio();
// Adverts: AdsManager.Instance's GameShowReward(event_str) and ShowFullscreenVideo().
void GameShowReward(const std::string& event_str);
void ShowFullscreenVideo();

}  // namespace game::ui_seams
