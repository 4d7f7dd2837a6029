/*
 * Test helpers for the sound tests. ProbeSoundManager reads channel state through the manager's
 * system. MediaFolder writes files into a scratch directory and registers that directory as a
 * location of a resource group, so the manager can find the files there. SoundManagerTest builds
 * the headless engine, a fresh fake, a log capture and an initialised manager for each test, and
 * takes them down again in a fixed order.
 */
#include "tests/sound/SoundTestSupport.h"

#include "tests/support/HeadlessOgre.h"

#include <OgreLogManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <algorithm>

namespace SoundTest {

// True only when a system exists, the channel lookup succeeds, a channel comes back, and it
// reports that it is playing; any failure counts as not playing.
bool ProbeSoundManager::channelPlaying(int index) const
{
    Audio::Channel* channel = nullptr;
    bool playing = false;
    return fmodSystem && fmodSystem->getChannel(index, &channel) == Audio::OK && channel &&
           channel->isPlaying(&playing) == Audio::OK && playing;
}

MediaFolder::MediaFolder(const std::string& group) : mGroup(group)
{
    TestSupport::HeadlessOgre::get();
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // An existing group such as "General" is reused rather than created again.
    if (!groups.resourceGroupExists(mGroup))
        groups.createResourceGroup(mGroup);
}

MediaFolder::~MediaFolder()
{
    // Removes the location only if add ever registered it.
    if (mLocated)
        Ogre::ResourceGroupManager::getSingleton().removeResourceLocation(mDir.path(), mGroup);
}

void MediaFolder::add(const std::string& name, const std::string& bytes)
{
    TestSupport::writeFile(mDir.file(name), bytes);
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // The group indexes a folder's files when the folder is added: add it again.
    if (mLocated)
        groups.removeResourceLocation(mDir.path(), mGroup);
    groups.addResourceLocation(mDir.path(), "FileSystem", mGroup);
    mLocated = true;
}

std::string builtMedia(const std::string& name)
{
    // Reads a file shipped in the built media folder; the result is empty when nothing was read.
    return TestSupport::readFile(std::string(SOLVANE_MEDIA_DIR) + "/" + name);
}

void SoundManagerTest::SetUp()
{
    TestSupport::HeadlessOgre::get();
    // The fake is reset before the manager exists, so Initialize records on a clean fake.
    Audio::Fake::reset();
    log.reset(new LogCapture);
    manager.reset(new ProbeSoundManager);
    manager->Initialize();
    ASSERT_NE(Audio::Fake::current(), nullptr);
}

void SoundManagerTest::TearDown()
{
    // The manager is released first, while the log capture and the fake backend still exist.
    manager.reset();
    for (Ogre::SceneNode* node : nodes)
        scene()->destroySceneNode(node);
    nodes.clear();
    log.reset();
    Audio::Fake::reset();
}

Ogre::SceneManager* SoundManagerTest::scene() const
{
    return TestSupport::HeadlessOgre::get().sceneManager();
}

Ogre::SceneNode* SoundManagerTest::makeNode(const Ogre::Vector3& position)
{
    Ogre::SceneNode* node = scene()->getRootSceneNode()->createChildSceneNode(position);
    nodes.push_back(node);
    return node;
}

void SoundManagerTest::destroyNode(Ogre::SceneNode* node)
{
    // Drops the node from the list too, so TearDown does not destroy it a second time.
    nodes.erase(std::remove(nodes.begin(), nodes.end(), node), nodes.end());
    scene()->destroySceneNode(node);
}

int SoundManagerTest::playEventsSince(size_t eventIndex) const
{
    const std::vector<std::string>& events = Audio::Fake::current()->events;
    int n = 0;
    for (size_t i = eventIndex; i < events.size(); ++i)
        if (events[i].rfind("playSound", 0) == 0)
            ++n;
    return n;
}

}
