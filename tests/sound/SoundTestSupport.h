#pragma once

#include "platform/fake/FakeAudio.h"
#include "sound/SoundManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchDir.h"

#include <OgreLog.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Ogre {
class SceneManager;
}

namespace SoundTest {

using TestSupport::LogCapture;

// The manager with its sound system and table in reach of the tests.
class ProbeSoundManager : public SoundManager {
public:
    Audio::System* system() const { return fmodSystem; }
    int tableSize() const { return int(soundInstanceVector.size()); }
    const SoundInstance& record(int index) const { return *soundInstanceVector[size_t(index)]; }
    const ChannelSlot& slot(int index) const { return channelSlots[index]; }
    bool channelPlaying(int index) const;
};

// A scratch folder added to a resource group ("General" unless told) for files a test writes.
class MediaFolder {
public:
    explicit MediaFolder(const std::string& group = "General");
    ~MediaFolder();
    // Writes the file and indexes it in the group.
    void add(const std::string& name, const std::string& bytes);
    std::string path(const std::string& name) const { return mDir.file(name); }
    const std::string& dir() const { return mDir.path(); }

private:
    TestSupport::ScratchDir mDir;
    std::string mGroup;
    bool mLocated = false;
};

std::string builtMedia(const std::string& name);

// Headless Ogre, a log capture and an initialised manager on the recording backend.
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Audio::Fake::FakeSystem& fake() { return *Audio::Fake::current(); }
    Ogre::SceneManager* scene() const;
    Ogre::SceneNode* makeNode(const Ogre::Vector3& position);
    int playEventsSince(size_t eventIndex) const;
    // Destroys a node made by makeNode before the test ends.
    void destroyNode(Ogre::SceneNode* node);

    std::unique_ptr<LogCapture> log;
    std::unique_ptr<ProbeSoundManager> manager;
    std::vector<Ogre::SceneNode*> nodes;
};

}
