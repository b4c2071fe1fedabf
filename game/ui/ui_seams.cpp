/*
 * Passes the panels' audio and advert calls on to the managers that exist at that moment. Each
 * call looks its manager up anew and does nothing when there is none, so callers need no check of
 * their own.
 */
#include "game/ui/ui_seams.h"

#include "game/ads/ads_manager.h"
#include "game/audio/audio_source_manager.h"
#include "game/shell/game_manager.h"

namespace game::ui_seams {

namespace {

// The game manager's audio manager; none before the manager's creation step built it.
AudioSourceManager* audio() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->audioSourceManager.get() : nullptr;
}

}  // namespace

void OnPlayClip(const std::string& clipPath, float volume) {
    if (AudioSourceManager* a = audio()) a->OnPlayClip(clipPath, volume);
}
void ChangeBGM(int index, float value) {
    // The cast drops the fraction, so a value of 0.9 arrives as 0 and 1.9 as 1.
    if (AudioSourceManager* a = audio()) a->ChangeBGM(index, int(value));
}
void ReadAudioState() {
    if (AudioSourceManager* a = audio()) a->ReadAudioState();
}
void DeleteClip() {
    if (AudioSourceManager* a = audio()) a->DeleteClip();
}
void PlayAudio() {
    if (AudioSourceManager* a = audio()) a->PlayAudio();
}
void StopAudio() {
    if (AudioSourceManager* a = audio()) a->StopAudio();
}

void GameShowReward(const std::string& event_str) {
    if (AdsManager* ads = AdsManager::Instance()) ads->GameShowReward(event_str);
}
void ShowFullscreenVideo() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowFullscreenVideo();
}

}  // namespace game::ui_seams
