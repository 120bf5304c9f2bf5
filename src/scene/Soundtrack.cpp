/*
 * Hangs two audio sources under the AudioManager's own transform, one looping the music and one
 * for effects, and stores both in the manager, which must already belong to a scene; a second call
 * would add a second pair.
 */
#include "scene/Soundtrack.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "presentation/AudioManager.h"

namespace vornak::scene {

void BuildSoundtrack(AudioManager& audio) {
    engine::Scene* scene = audio.GetScene();
    engine::GameObject* musicObject = scene->CreateGameObject("Music", audio.GetTransform());
    engine::AudioSource* music = musicObject->AddComponent<engine::AudioSource>();
    music->SetClip(engine::SoundBank::Get().MusicLoop);
    music->SetLoop(true);
    music->SetVolume(MUSIC_VOLUME);
    music->PlayOnAwake = true;
    music->DuckUnderOthers = true;
    audio.musicAudioSource = music;

    engine::AudioSource* sfx =
        scene->CreateGameObject("SFX", audio.GetTransform())->AddComponent<engine::AudioSource>();
    // No clip or loop is set here, unlike on the music source.
    sfx->SetVolume(SFX_VOLUME);
    audio.sfxAudioSource = sfx;
    audio.oneAudioMinTimeBetweenPlayback = SAME_CLIP_GAP;
}

}  // namespace vornak::scene
