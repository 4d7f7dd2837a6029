/*
 * Loads sounds through Ogre's resource archives into a table of SoundInstance records and plays
 * them on the audio system's channels, with one ChannelSlot per channel holding the node its sound
 * follows. CreateSound claims a record, and the audio system reads the file through the static
 * callbacks, which receive that record's address in place of a file name and keep its stream open.
 * PlaySound binds a channel to a node and hangs the NodeWatcher on that node. UpdateListener,
 * meant to run each frame after Initialize, moves the listener and every followed channel, and
 * releases channels whose sound has ended. A destroyed node reaches forgetDestroyedNode through
 * the watcher, so no slot keeps it.
 */
#include "sound/SoundManager.h"

#include <OgreArchive.h>
#include <OgreException.h>
#include <OgreLogManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneNode.h>
#include <OgreStringConverter.h>

// The instance pointer that the Ogre::Singleton base sets when a SoundManager is built;
// getSingleton asserts on it.
template<> SoundManager* Ogre::Singleton<SoundManager>::msSingleton = nullptr;

namespace {

// Records made up front. Slot 0 is among them but is never handed out, because
// IncrementNextSoundInstanceIndex moves past it before the first use.
const int kFirstTableSize = 100;
// Records added each time the table is full: 100 becomes 120, then 140.
const int kTableGrowth = 20;
// Block alignment passed to setFileSystem along with the file callbacks.
const int kBlockAlign = 2048;
const char* const kGroupName = "General";

// Writes to the Ogre log only when a LogManager exists. Otherwise the message is skipped, so
// logging before Ogre starts or after it stops needs no check.
void logLine(const Ogre::String& message)
{
    if (Ogre::LogManager* log = Ogre::LogManager::getSingletonPtr())
        log->logMessage(message);
}

// Narrows each component to float for the audio system's vector type.
Audio::Vector toAudio(const Ogre::Vector3& v)
{
    return Audio::Vector{float(v.x), float(v.y), float(v.z)};
}

// Gives the per-second velocity between two positions, or zero when the elapsed time is zero or
// negative. For example, moving from (0,0,0) to (2,0,0) in 0.5 s gives (4,0,0).
Ogre::Vector3 velocityOf(const Ogre::Vector3& now, const Ogre::Vector3& before, Ogre::Real seconds)
{
    return seconds > 0 ? (now - before) / seconds : Ogre::Vector3::ZERO;
}

// The handle the open callback handed back is the SoundInstance being read.
SoundInstance* recordOf(void* handle)
{
    return static_cast<SoundInstance*>(handle);
}

// The group record and its case-sensitive index are protected; a derived class may name them.
struct GroupIndex : Ogre::ResourceGroupManager {
    // Forms the member pointer through this derived class, where the protected getResourceGroup
    // can be named, and applies it to the manager singleton. When the group exists but the file is
    // absent, it returns null with groupFound set to true. The lookup is case-sensitive, so
    // 'Boom.wav' does not find 'boom.wav'.
    static Ogre::Archive* find(const Ogre::String& group, const Ogre::String& fileName, bool* groupFound)
    {
        Ogre::ResourceGroupManager& manager = Ogre::ResourceGroupManager::getSingleton();
        ResourceGroup* record = (manager.*(&GroupIndex::getResourceGroup))(group);
        *groupFound = record != nullptr;
        if (!record)
            return nullptr;
        ResourceLocationIndex::const_iterator it = record->resourceIndexCaseSensitive.find(fileName);
        return it == record->resourceIndexCaseSensitive.end() ? nullptr : it->second;
    }
};

}

SoundManager& SoundManager::getSingleton()
{
    // Fails in debug builds when no SoundManager has been constructed.
    assert(msSingleton);
    return *msSingleton;
}

SoundManager* SoundManager::getSingletonPtr()
{
    return msSingleton;
}

// The watcher holds a reference to this manager, so it is built here and lives exactly as long as
// the manager.
SoundManager::SoundManager()
    : nextSoundInstanceIndex(0), fmodSystem(nullptr), prevListenerPosition(Ogre::Vector3::ZERO),
      mNodeWatcher(*this)
{
    // Records are heap-allocated and held by pointer. Their addresses serve as file names and file
    // handles for the audio system, so growing the table must not move them.
    soundInstanceVector.reserve(kFirstTableSize);
    for (int i = 0; i < kFirstTableSize; ++i)
        soundInstanceVector.push_back(new SoundInstance);
    for (ChannelSlot& slot : channelSlots)
        slot.Clear();
}

SoundManager::~SoundManager()
{
    // Clearing every slot removes the watcher from each followed node once its last slot goes.
    // After that, no node calls back into the deleted manager.
    for (int i = 0; i < kChannelCount; ++i)
        clearSlot(i);
    for (SoundInstance* record : soundInstanceVector)
        delete record;
    soundInstanceVector.clear();
    // Releasing the system frees every sound it made.
    if (fmodSystem)
        fmodSystem->release();
    fmodSystem = nullptr;
}

void SoundManager::Initialize()
{
    Audio::Result result = Audio::OK;
    // A second call finds the system already made, keeps it, and only logs again.
    if (!fmodSystem) {
        result = Audio::createSystem(&fmodSystem);
        if (result == Audio::OK) {
            result = fmodSystem->init(kChannelCount, Audio::INIT_NORMAL, nullptr);
            if (result == Audio::OK) {
                fmodSystem->set3DSettings(1.0f, 1.0f, 0.5f);
                // From here on, every file the system opens is read through the static callbacks
                // below.
                result = fmodSystem->setFileSystem(&FileOpenCallback, &FileCloseCallback,
                                                   &FileReadCallback, &FileSeekCallback,
                                                   kBlockAlign);
            }
        }
    }
    // Any failing step releases what was made, so fmodSystem is either a working system or null.
    // ready() reports the null case.
    if (result != Audio::OK) {
        if (fmodSystem)
            fmodSystem->release();
        fmodSystem = nullptr;
        OGRE_EXCEPT(Ogre::Exception::ERR_INTERNAL_ERROR,
                    "FMOD error! (" + Ogre::StringConverter::toString(int(result)) + "): " +
                        Audio::errorString(result),
                    "SoundManager::Initialize");
    }
    // A missing output device is not treated as an error; the manager goes on with the system as
    // it was made.
    if (!fmodSystem->hasOutput())
        logLine("SoundManager found no audio device and runs silent");
    logLine("SoundManager Initialized");
}

// Guards every call that needs the system. When Initialize has not run or has failed, it logs the
// operation's name and refuses.
bool SoundManager::ready(const char* operation) const
{
    if (fmodSystem)
        return true;
    logLine(Ogre::String("SoundManager::") + operation + " called before SoundManager::Initialize");
    return false;
}

int SoundManager::CreateSound(const Ogre::String& fileName, SoundType soundType)
{
    // A file is loaded once per kind. A load that failed is not tried again: its slot stays
    // used and every later call answers 0.
    if (int slot = findSoundSlot(fileName, soundType)) {
        if (soundInstanceVector[slot]->sound)
            return slot;
        logLine("SoundManager::CreateSound could not load sound '" + fileName +
                "' (an earlier load failed)");
        return 0;
    }

    // The archive is looked up before the system check, so a missing group 'General' throws even
    // before Initialize.
    Ogre::Archive* archive = FindSoundArchive(fileName);
    if (!archive) {
        logLine("SoundManager::CreateSound could not find sound '" + fileName + "'");
        return 0;
    }
    if (!ready("CreateSound"))
        return 0;

    // Slots are claimed in order and never reused: the first sound gets 1, the next 2. The record
    // is filled before loading so that the open callback can read its name and archive.
    IncrementNextSoundInstanceIndex();
    const int slot = nextSoundInstanceIndex;
    SoundInstance* record = soundInstanceVector[slot];
    record->fileName = fileName;
    record->soundType = soundType;
    record->fileArchive = archive;

    // An unknown soundType returns after the slot is already claimed. The record keeps its name
    // and type with no sound, so repeating the same call answers 0 through the earlier-load
    // branch.
    Audio::Mode mode;
    switch (soundType) {
    case SOUND_TYPE_3D: mode = Audio::MODE_HARDWARE | Audio::MODE_3D; break;
    case SOUND_TYPE_3D_LOOPED: mode = Audio::MODE_HARDWARE | Audio::MODE_3D | Audio::MODE_LOOP_NORMAL; break;
    case SOUND_TYPE_2D: mode = Audio::MODE_DEFAULT; break;
    case SOUND_TYPE_2D_LOOPED: mode = Audio::MODE_HARDWARE | Audio::MODE_2D | Audio::MODE_LOOP_NORMAL; break;
    default:
        logLine("SoundManager::CreateSound could not load sound '" + fileName +
                "' (invalid soundType)");
        return 0;
    }

    Audio::Sound* sound = nullptr;
    // The record's address stands in for the file name: the open callback finds it there.
    const Audio::Result result = fmodSystem->createSound(reinterpret_cast<const char*>(record),
                                                         mode, nullptr, &sound);
    // A failed load keeps the slot with a null sound, which is the state the start of this method
    // checks for.
    if (result != Audio::OK) {
        logLine("SoundManager::CreateSound could not load sound '" + fileName +
                "'  FMOD Error:" + Audio::errorString(result));
        return 0;
    }
    record->sound = sound;
    return slot;
}

int SoundManager::Create3DSound(const Ogre::String& fileName)
{
    return CreateSound(fileName, SOUND_TYPE_3D);
}

int SoundManager::CreateLooped3DSound(const Ogre::String& fileName)
{
    return CreateSound(fileName, SOUND_TYPE_3D_LOOPED);
}

int SoundManager::Create2DSound(const Ogre::String& fileName)
{
    return CreateSound(fileName, SOUND_TYPE_2D);
}

int SoundManager::CreateLooped2DSound(const Ogre::String& fileName)
{
    return CreateSound(fileName, SOUND_TYPE_2D_LOOPED);
}

// Scans every record linearly and answers the first one matching both name and kind, or 0 when
// none matches.
int SoundManager::findSoundSlot(const Ogre::String& fileName, SoundType soundType) const
{
    for (size_t i = 0; i < soundInstanceVector.size(); ++i) {
        const SoundInstance* record = soundInstanceVector[i];
        if (record->soundType == soundType && record->fileName == fileName)
            return int(i);
    }
    return 0;
}

// Works like findSoundSlot, except that a slot whose load failed counts as not found.
int SoundManager::FindSound(const Ogre::String& fileName, SoundType soundType)
{
    const int slot = findSoundSlot(fileName, soundType);
    return slot && soundInstanceVector[slot]->sound ? slot : 0;
}

// Advances to the next slot and grows the table when the index runs past the end. With 100
// records, the call that moves the index from 99 to 100 builds a 120-entry table. It copies the
// existing pointers and adds 20 new records, so older records keep their addresses.
void SoundManager::IncrementNextSoundInstanceIndex()
{
    const int n = int(soundInstanceVector.size());
    ++nextSoundInstanceIndex;
    if (nextSoundInstanceIndex < n)
        return;
    std::vector<SoundInstance*> grown;
    grown.reserve(size_t(n + kTableGrowth));
    logLine("SoundManager::IncrementNextSoundInstanceIndex increasing size of soundInstanceVector to " +
            Ogre::StringConverter::toString(n + kTableGrowth));
    grown = soundInstanceVector;
    for (int i = 0; i < kTableGrowth; ++i)
        grown.push_back(new SoundInstance);
    soundInstanceVector.swap(grown);
}

void SoundManager::PlaySound(int soundIndex, Ogre::SceneNode* node, int* channelIndex)
{
    // Index 0 is CreateSound's "no sound" answer, so playing it is quietly ignored.
    if (soundIndex == 0)
        return;
    if (soundIndex < 0 || soundIndex >= int(soundInstanceVector.size())) {
        logLine("SoundManager::PlaySound sound index " + Ogre::StringConverter::toString(soundIndex) +
                " is out of range");
        return;
    }
    SoundInstance* record = soundInstanceVector[soundIndex];
    if (!record->sound) {
        logLine("SoundManager::PlaySound has no sound at index " +
                Ogre::StringConverter::toString(soundIndex));
        return;
    }
    if (!ready("PlaySound"))
        return;

    // A caller may pass back the channel it got last time. The sound is left alone only when that
    // channel still plays and follows the same node. With a null node the slot holds none, so the
    // sound always starts again on a new channel. An out-of-range index is logged and a new
    // channel is used.
    if (channelIndex && *channelIndex != -1) {
        const int previous = *channelIndex;
        if (previous < 0 || previous >= kChannelCount) {
            logLine("SoundManager::PlaySound ignores channel index " +
                    Ogre::StringConverter::toString(previous) + ", which is out of range");
        } else if (channelSlots[previous].node) {
            Audio::Channel* channel = nullptr;
            bool playing = false;
            if (fmodSystem->getChannel(previous, &channel) == Audio::OK && channel &&
                channel->isPlaying(&playing) == Audio::OK && playing &&
                channelSlots[previous].node == node)
                return;
        }
    }

    Audio::Channel* channel = nullptr;
    // Started paused so that position and volume are set before anything is heard;
    // setPaused(false) below starts it.
    Audio::Result result = fmodSystem->playSound(Audio::CHANNEL_FREE, record->sound, true, &channel);
    int index = -1;
    if (result == Audio::OK && channel)
        result = channel->getIndex(&index);
    // channelSlots has kChannelCount entries, so a channel outside that range cannot be tracked.
    // It is stopped and handled as a failure.
    if (result == Audio::OK && (index < 0 || index >= kChannelCount)) {
        channel->stop();
        result = Audio::ERR_INVALID_HANDLE;
    }
    if (result != Audio::OK) {
        logLine(Ogre::String("SoundManager::PlaySound could not play sound  FMOD Error:") +
                Audio::errorString(result));
        // The caller's index is reset to -1 so that it no longer names a channel from before.
        if (channelIndex)
            *channelIndex = -1;
        return;
    }

    // Replacing the slot's node also unwatches the node the channel followed before, if no other
    // slot uses it.
    setSlotNode(index, node);
    // A followed channel starts at the node's world position with zero velocity. The stored
    // position is what the next UpdateListener measures velocity from.
    if (node) {
        const Ogre::Vector3 position = node->_getDerivedPosition();
        channelSlots[index].prevPosition = position;
        const Audio::Vector at = toAudio(position);
        const Audio::Vector still{0.0f, 0.0f, 0.0f};
        channel->set3DAttributes(&at, &still);
    }
    channel->setVolume(1.0f);
    channel->setPaused(false);
    if (channelIndex)
        *channelIndex = index;
}

void SoundManager::PlaySoundSimple(int soundIndex, Ogre::SceneNode* node)
{
    PlaySound(soundIndex, node, nullptr);
}

void SoundManager::UpdateListener(Ogre::SceneNode* listenerNode, Ogre::Real elapsedSeconds)
{
    if (!listenerNode) {
        logLine("SoundManager::UpdateListener has no listener node");
        return;
    }
    if (!ready("UpdateListener"))
        return;

    // The listener faces along the node's world z axis with its world y axis as up.
    const Ogre::Vector3 position = listenerNode->_getDerivedPosition();
    const Ogre::Quaternion orientation = listenerNode->_getDerivedOrientation();
    const Audio::Vector at = toAudio(position);
    const Audio::Vector velocity = toAudio(velocityOf(position, prevListenerPosition, elapsedSeconds));
    const Audio::Vector forward = toAudio(orientation.zAxis().normalisedCopy());
    const Audio::Vector up = toAudio(orientation.yAxis().normalisedCopy());
    fmodSystem->set3DListenerAttributes(0, &at, &velocity, &forward, &up);
    fmodSystem->update();
    prevListenerPosition = position;

    // Each slot that follows a node either releases it, when its channel has stopped, or moves the
    // channel to the node's world position with the velocity since the last call.
    for (int i = 0; i < kChannelCount; ++i) {
        ChannelSlot& slot = channelSlots[i];
        if (!slot.node)
            continue;
        Audio::Channel* channel = nullptr;
        bool playing = false;
        fmodSystem->getChannel(i, &channel);
        // A channel whose sound has ended lets go of its node: the node may be gone by now.
        if (!channel || channel->isPlaying(&playing) != Audio::OK || !playing) {
            clearSlot(i);
            continue;
        }
        const Ogre::Vector3 nodePosition = slot.node->_getDerivedPosition();
        const Audio::Vector nodeAt = toAudio(nodePosition);
        const Audio::Vector nodeVelocity = toAudio(velocityOf(nodePosition, slot.prevPosition, elapsedSeconds));
        channel->set3DAttributes(&nodeAt, &nodeVelocity);
        slot.prevPosition = nodePosition;
    }
}

// Also works without a system: slots are cleared either way, which releases every watched node.
void SoundManager::StopAllSounds()
{
    for (int i = 0; i < kChannelCount; ++i) {
        Audio::Channel* channel = nullptr;
        if (fmodSystem && fmodSystem->getChannel(i, &channel) == Audio::OK && channel)
            channel->stop();
        clearSlot(i);
    }
}

// -1 is the "no channel" value PlaySound writes, so it does nothing here. After a stop, the
// caller's variable is reset to -1.
void SoundManager::StopSound(int* channelIndex)
{
    if (!channelIndex) {
        logLine("SoundManager::StopSound has no channel index");
        return;
    }
    if (*channelIndex == -1)
        return;
    if (*channelIndex < 0 || *channelIndex >= kChannelCount) {
        logLine("SoundManager::StopSound channel index " + Ogre::StringConverter::toString(*channelIndex) +
                " is out of range");
        return;
    }
    Audio::Channel* channel = nullptr;
    if (fmodSystem && fmodSystem->getChannel(*channelIndex, &channel) == Audio::OK && channel)
        channel->stop();
    clearSlot(*channelIndex);
    *channelIndex = -1;
}

void SoundManager::SetChannel3DMinMaxDistance(int channelIndex, Ogre::Real minDistance,
                                              Ogre::Real maxDistance)
{
    // -1 is ignored as elsewhere, and nothing happens while there is no system.
    if (channelIndex == -1)
        return;
    if (channelIndex < 0 || channelIndex >= kChannelCount) {
        logLine("SoundManager::SetChannel3DMinMaxDistance channel index " +
                Ogre::StringConverter::toString(channelIndex) + " is out of range");
        return;
    }
    Audio::Channel* channel = nullptr;
    if (fmodSystem && fmodSystem->getChannel(channelIndex, &channel) == Audio::OK && channel)
        channel->set3DMinMaxDistance(float(minDistance), float(maxDistance));
}

// Reports seconds: a length of 2500 ms gives 2.5. Index 0, an unknown index and a failed load all
// give 0.
Ogre::Real SoundManager::GetSoundLength(int soundIndex)
{
    if (soundIndex == 0)
        return 0;
    if (soundIndex < 0 || soundIndex >= int(soundInstanceVector.size())) {
        logLine("SoundManager::GetSoundLength could not find soundInstance");
        return 0;
    }
    Audio::Sound* sound = soundInstanceVector[soundIndex]->sound;
    unsigned int ms = 0;
    const Audio::Result result = sound ? sound->getLength(&ms, Audio::TIMEUNIT_MS)
                                       : Audio::ERR_INVALID_HANDLE;
    if (result != Audio::OK) {
        logLine(Ogre::String("SoundManager::GetSoundLength could not get length  FMOD Error:") +
                Audio::errorString(result));
        return 0;
    }
    return Ogre::Real(ms) / 1000;
}

// Throws only when the group itself is missing. A file absent from the group yields null, which
// CreateSound logs and answers with 0.
Ogre::Archive* SoundManager::FindSoundArchive(const Ogre::String& fileName)
{
    bool groupFound = false;
    Ogre::Archive* archive = GroupIndex::find(kGroupName, fileName, &groupFound);
    if (!groupFound)
        OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND,
                    "Cannot locate a resource group called 'General'",
                    "ResourceGroupManager::openResource");
    return archive;
}

// Outputs are reset before the checks, so the caller never reads stale values on failure. The name
// pointer is the record CreateSound passed, and the same record becomes the handle for later reads
// and seeks.
Audio::Result SoundManager::FileOpenCallback(const char* name, int, unsigned int* fileSize,
                                             void** handle, void** userData)
{
    SoundInstance* record = reinterpret_cast<SoundInstance*>(const_cast<char*>(name));
    if (handle)
        *handle = record;
    if (userData)
        *userData = nullptr;
    if (fileSize)
        *fileSize = 0;
    if (!record || !fileSize || !handle)
        return Audio::ERR_INVALID_PARAM;

    Ogre::DataStreamPtr stream;
    if (record->fileArchive) {
        // Archive exceptions are logged and turned into a not-found result, so none reaches the
        // audio system.
        try {
            stream = record->fileArchive->open(record->fileName);
        } catch (const Ogre::Exception& e) {
            logLine("SoundManager could not open '" + record->fileName + "': " + e.getDescription());
        }
    }
    // The new stream replaces any earlier one of the record, even when it is empty.
    record->stream = stream;
    if (!stream)
        return Audio::ERR_FILE_NOTFOUND;
    *fileSize = unsigned(stream->size());
    return Audio::OK;
}

Audio::Result SoundManager::FileCloseCallback(void*, void*)
{
    // The stream stays open with its record.
    return Audio::OK;
}

Audio::Result SoundManager::FileReadCallback(void* handle, void* buffer, unsigned int sizeBytes,
                                             unsigned int* bytesRead, void*)
{
    SoundInstance* record = recordOf(handle);
    if (bytesRead)
        *bytesRead = 0;
    // A null buffer is accepted only for a zero-byte read.
    if (!record || !record->stream || !bytesRead || (!buffer && sizeBytes))
        return Audio::ERR_INVALID_PARAM;
    *bytesRead = unsigned(record->stream->read(buffer, sizeBytes));
    // A short read is still a success; only a read that brought nothing is the end.
    return *bytesRead == 0 ? Audio::ERR_FILE_EOF : Audio::OK;
}

Audio::Result SoundManager::FileSeekCallback(void* handle, unsigned int position, void*)
{
    SoundInstance* record = recordOf(handle);
    if (!record || !record->stream)
        return Audio::ERR_INVALID_PARAM;
    record->stream->seek(position);
    return Audio::OK;
}

// Clearing first keeps the watch set accurate: the slot's old node is unwatched if nothing else
// follows it, before the new node is recorded and watched.
void SoundManager::setSlotNode(int channelIndex, Ogre::SceneNode* node)
{
    clearSlot(channelIndex);
    channelSlots[channelIndex].node = node;
    if (node)
        watch(node);
}

void SoundManager::clearSlot(int channelIndex)
{
    // The slot is emptied before unwatchIfUnused runs, so that check no longer counts this slot.
    Ogre::SceneNode* node = channelSlots[channelIndex].node;
    channelSlots[channelIndex].Clear();
    if (node)
        unwatchIfUnused(node);
}

void SoundManager::watch(Ogre::SceneNode* node)
{
    // Ogre keeps one listener per node. The watcher is set only on nodes that have none, and each
    // watched node is remembered for unwatchIfUnused.
    if (node->getListener() == &mNodeWatcher)
        return;
    if (node->getListener()) {
        // Only one listener per node: a node that has its own cannot be watched, and its
        // channel must be stopped before the node goes.
        logLine("SoundManager::PlaySound cannot watch scene node '" + node->getName() +
                "', which has a listener of its own");
        return;
    }
    node->setListener(&mNodeWatcher);
    mWatchedNodes.insert(node);
}

void SoundManager::unwatchIfUnused(Ogre::SceneNode* node)
{
    // Leaves alone any node this manager never watched and keeps the watch while another slot
    // still follows the node. The listener is removed only if it is still the watcher.
    if (!mWatchedNodes.count(node))
        return;
    for (const ChannelSlot& slot : channelSlots)
        if (slot.node == node)
            return;
    if (node->getListener() == &mNodeWatcher)
        node->setListener(nullptr);
    mWatchedNodes.erase(node);
}

void SoundManager::forgetDestroyedNode(const Ogre::Node* node)
{
    // Runs while the node is being destroyed, so it neither calls setListener nor goes through
    // clearSlot. It drops the node from the set and empties each slot that followed it, and the
    // channel keeps playing at its last position.
    mWatchedNodes.erase(node);
    for (int i = 0; i < kChannelCount; ++i) {
        if (channelSlots[i].node != node)
            continue;
        logLine("SoundManager: scene node '" + node->getName() + "' was destroyed while channel " +
                Ogre::StringConverter::toString(i) + " followed it; the channel stays where it was");
        channelSlots[i].Clear();
    }
}

void SoundManager::NodeWatcher::nodeDestroyed(const Ogre::Node* node)
{
    // Forwarded to the manager, which owns the slots and the watch set.
    mManager.forgetDestroyedNode(node);
}
