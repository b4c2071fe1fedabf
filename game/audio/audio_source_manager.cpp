#include "game/audio/audio_source_manager.h"

#include "engine/log.h"
#include "engine/world.h"
#include "game/data/saved_state.h"
#include "game/rules/game_model.h"
#include "uikit/stage.h"

namespace game {

namespace {

engine::World& theWorld() {
    return *engine::World::current();
}

std::string lastPart(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

AudioSourceManager::AudioSourceManager(audio::MusicDeck* gameManager) : _gameManager(gameManager) {
    engine::World& w = gameManager ? gameManager->world() : theWorld();
    engine::SceneObject* audios = w.createObject("Audios");
    // It lives as long as the manager that owns it, across scene loads.
    audios->setPersistent(true);
    parent = audios;
}

engine::AudioSource* AudioSourceManager::music() const {
    audio::MusicDeck* deck = _gameManager.get();
    return deck ? deck->musicSource() : nullptr;
}

void AudioSourceManager::ReadAudioState() {
    if (rules::GameModel::Of(theWorld()).saved().soundOn())
        PlayAudio();
    else
        StopAudio();
}

void AudioSourceManager::PlayAudio() {
    engine::AudioSource* m = music();
    if (!m || m->isPlaying()) return;
    m->play();
    if (engine::AudioSource* clip = audioSourceClip.get()) clip->play();
    ApplySwitches();
}

void AudioSourceManager::ApplySwitches() {
    // Music and effects off keep their sources running silently: the jingle rules and the "no sound
    // while the music is paused" rule stay as they are.
    const data::SavedState saved(theWorld().prefs());
    ChangeVolume(musicPercent_);
    if (engine::AudioSource* clip = audioSourceClip.get()) clip->volume = saved.effectsOn() ? clipVolume_ : 0;
    engine::AudioSource* m = music();
    const bool sounding = m && m->isPlaying();
    theWorld().service<uikit::Stage>().setSoundVolume(sounding && saved.effectsOn() ? kClickVolume : 0);
}

void AudioSourceManager::StopAudio() {
    engine::AudioSource* m = music();
    if (!m || !m->isPlaying()) return;
    m->pause();
    if (engine::AudioSource* clip = audioSourceClip.get()) clip->pause();
    theWorld().service<uikit::Stage>().setSoundVolume(0);
}

void AudioSourceManager::ChangeVolume(int value) {
    musicPercent_ = value;
    const bool on = data::SavedState(theWorld().prefs()).musicOn();
    if (engine::AudioSource* m = music()) m->volume = on ? float(value) / 100.0f : 0;
}

void AudioSourceManager::ChangeBGM(int _index, int value) {
    audio::MusicDeck* deck = _gameManager.get();
    engine::AudioSource* m = music();
    if (!deck || !m || deck->musicTracks().empty()) return;
    const std::vector<std::string>& tracks = deck->musicTracks();
    if (_index < 0 || size_t(_index) >= tracks.size()) {
        engine::log::error("GameManager: no music track " + std::to_string(_index) + " in AudioClips (" +
                           std::to_string(tracks.size()) + " tracks)");
        return;
    }
    ChangeVolume(value);
    m->setEnabled(true);
    startJingleSilenced_ = false;
    m->clip = tracks[size_t(_index)];
    m->loop = true;
    m->stop();
    m->play();
}

bool AudioSourceManager::silencedByStartJingle() const {
    engine::AudioSource* m = music();
    return m && !m->enabled() && startJingleSilenced_ && rules::GameModel::Of(theWorld()).saved().soundOn();
}

void AudioSourceManager::OnPlayClip(const std::string& clipPath, float volume) {
    engine::AudioSource* m = music();
    const std::string name = lastPart(clipPath);
    // A battle decided while the start jingle still holds the music back still gets its verdict.
    const bool verdict = name == "shengli" || name == "shibai";
    if (!m || (!m->isPlaying() && !(verdict && silencedByStartJingle()))) return;
    engine::World& w = theWorld();
    engine::SceneObject* o = w.createObject(name);
    auto* source = o->addComponent<engine::AudioSource>();
    audioSourceClip = source;
    clipVolume_ = volume / 100.0f;
    source->volume = data::SavedState(w.prefs()).effectsOn() ? clipVolume_ : 0;
    source->clip = clipPath;
    source->play();
    double length = source->clipLength();
    GetAudioName(name, float(length * 0.98));
    if (engine::SceneObject* audios = parent.get()) o->setParent(audios, false);
    // A clip that cannot be loaded plays nothing (the audio system logged it); its object goes now.
    w.destroy(o, float(length));
}

void AudioSourceManager::GetAudioName(const std::string& _name, float _time) {
    engine::AudioSource* m = music();
    if (_name == "kaishi") {
        if (m) m->setEnabled(false);
        startJingleSilenced_ = true;
        // Real time: the battle music comes in on the jingle's last beat whatever the time scale,
        // unless the battle was decided meanwhile: then the music stays silent until home.
        engine::InterfaceRef<audio::MusicDeck> deck = _gameManager;
        theWorld().delayedCall(
            _time,
            [deck] {
                if (audio::MusicDeck* d = deck.get())
                    if (AudioSourceManager* a = d->soundManager();
                        a && rules::GameModel::Of(d->world()).phase() != rules::Phase::Decided)
                        a->ChangeBGM(1, 100);
            },
            engine::Clock::Real);
    } else if (_name == "shengli" || _name == "shibai") {
        if (m) m->setEnabled(false);
        startJingleSilenced_ = false;
    }
}

void AudioSourceManager::DeleteClip() {
    if (engine::AudioSource* clip = audioSourceClip.get()) theWorld().destroy(&clip->object());
}

}  // namespace game
