#pragma once

#include "platform/AudioSystem.h"
#include "sound/ChannelSlot.h"
#include "sound/SoundInstance.h"
#include "sound/SoundType.h"

#include <OgreNode.h>
#include <OgreSingleton.h>
#include <OgreString.h>
#include <OgreVector.h>

#include <set>
#include <vector>

namespace Ogre {
class Archive;
class SceneNode;
}

// The game's only way to sound. Loads each file once per kind and hands out its index in a
// growing table (0 = no sound), plays sounds on free channels (-1 = no channel), lets a
// channel follow a scene node, and puts the 3D listener at a node once per frame. Files are
// read through the resource archives of group "General".
//
// After Initialize nothing here throws except a missing group "General": failures are logged
// and answered with 0, -1 or a length of 0.
class SoundManager : public Ogre::Singleton<SoundManager> {
public:
    static const int kChannelCount = 200;

    SoundManager();
    virtual ~SoundManager();

    static SoundManager& getSingleton();
    static SoundManager* getSingletonPtr();

    // Creates the sound system; throws Ogre::InternalErrorException when it cannot.
    void Initialize();

    int CreateSound(const Ogre::String& fileName, SoundType soundType);
    int Create3DSound(const Ogre::String& fileName);
    int CreateLooped3DSound(const Ogre::String& fileName);
    int Create2DSound(const Ogre::String& fileName);
    int CreateLooped2DSound(const Ogre::String& fileName);
    int FindSound(const Ogre::String& fileName, SoundType soundType);
    void IncrementNextSoundInstanceIndex();

    // channelIndex may be null; when it names a channel still playing for the same node,
    // nothing happens.
    void PlaySound(int soundIndex, Ogre::SceneNode* node, int* channelIndex);
    void PlaySoundSimple(int soundIndex, Ogre::SceneNode* node);
    void UpdateListener(Ogre::SceneNode* listenerNode, Ogre::Real elapsedSeconds);
    void StopAllSounds();
    void StopSound(int* channelIndex);
    void SetChannel3DMinMaxDistance(int channelIndex, Ogre::Real minDistance,
                                    Ogre::Real maxDistance);
    Ogre::Real GetSoundLength(int soundIndex);

    // File access through the resource archives; throws Ogre::ItemIdentityException when
    // group "General" does not exist.
    Ogre::Archive* FindSoundArchive(const Ogre::String& fileName);

    // The sound system's file callbacks. The name and the handle are the SoundInstance being
    // loaded.
    static Audio::Result FileOpenCallback(const char* name, int unicode, unsigned int* fileSize,
                                          void** handle, void** userData);
    static Audio::Result FileCloseCallback(void* handle, void* userData);
    static Audio::Result FileReadCallback(void* handle, void* buffer, unsigned int sizeBytes,
                                          unsigned int* bytesRead, void* userData);
    static Audio::Result FileSeekCallback(void* handle, unsigned int position, void* userData);

protected:
    int nextSoundInstanceIndex;
    Audio::System* fmodSystem;
    Ogre::Vector3 prevListenerPosition;
    std::vector<SoundInstance*> soundInstanceVector;
    ChannelSlot channelSlots[kChannelCount];

private:
    // Hears of scene nodes destroyed while a channel follows them, so that no slot keeps a
    // dangling node.
    class NodeWatcher : public Ogre::Node::Listener {
    public:
        explicit NodeWatcher(SoundManager& manager) : mManager(manager) {}
        void nodeDestroyed(const Ogre::Node* node) override;

    private:
        SoundManager& mManager;
    };

    int findSoundSlot(const Ogre::String& fileName, SoundType soundType) const;
    bool ready(const char* operation) const;
    void setSlotNode(int channelIndex, Ogre::SceneNode* node);
    void clearSlot(int channelIndex);
    void watch(Ogre::SceneNode* node);
    void unwatchIfUnused(Ogre::SceneNode* node);
    void forgetDestroyedNode(const Ogre::Node* node);

    NodeWatcher mNodeWatcher;
    std::set<const Ogre::Node*> mWatchedNodes;
};
