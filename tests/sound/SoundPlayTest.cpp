/*
 * Drives SoundManager against the fake audio system, whose event log, per-channel state and fake
 * clock show exactly which calls reached the system. The tests cover channel allocation: lowest
 * free channel, skipping while a node's own channel still plays, reuse once a sound has ended, and
 * every channel busy. They cover 3D position and velocity of channels and the listener taken from
 * scene nodes, and the release of nodes when a sound ends or a node is destroyed. They also cover
 * stopping, lengths, distances, and bad indices being logged and ignored. Most tests take a mark
 * into fake().events and compare only the events logged after it.
 */
#include "tests/sound/SoundTestSupport.h"

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <string>
#include <vector>

using namespace SoundTest;

namespace {

void expectVector(const Audio::Vector& actual, const Ogre::Vector3& expected, const char* what)
{
    // Compares each component with a 1e-4 tolerance, since positions come from Ogre's float
    // transforms.
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4) << what;
}

std::vector<std::string> eventsSince(const Audio::Fake::FakeSystem& fake, size_t mark)
{
    // Events logged from index mark on; mark must not exceed the current number of events.
    return std::vector<std::string>(fake.events.begin() + long(mark), fake.events.end());
}

unsigned int lengthMs(SoundManager& manager, int sound)
{
    // Whole milliseconds plus one, so advancing the fake clock by this passes the end even when
    // the cast drops a fraction: 0.2995 s gives 299 + 1 = 300 ms.
    return unsigned(manager.GetSoundLength(sound) * 1000) + 1;
}

}

TEST_F(SoundManagerTest, PlaysOnTheLowestFreeChannelUnpausedAtFullVolume)
{
    const int sound = manager->Create2DSound("bom.mp3");
    ASSERT_NE(sound, 0);
    size_t mark = fake().events.size();
    int channel = -1;
    manager->PlaySound(sound, nullptr, &channel);
    EXPECT_EQ(channel, 0);
    // The event order is part of what is checked: the channel starts paused, gets full volume, and
    // only then is unpaused.
    const std::vector<std::string> expected = {"playSound 0 paused", "setVolume 0 1.000000",
                                               "setPaused 0 0"};
    EXPECT_EQ(eventsSince(fake(), mark), expected);
    EXPECT_TRUE(fake().channels[0].playing);
    EXPECT_FALSE(fake().channels[0].paused);

    // Without a node nothing is skipped: each call takes a new channel.
    manager->PlaySound(sound, nullptr, &channel);
    EXPECT_EQ(channel, 1);
    manager->PlaySoundSimple(sound, nullptr);
    EXPECT_TRUE(fake().channels[2].playing);

    // Sound index 0 changes nothing, not even the channel index.
    mark = fake().events.size();
    channel = 5;
    // Index 0 is what these tests treat as no sound. It is ignored without logging, unlike the
    // out-of-range indices tested further down.
    manager->PlaySound(0, makeNode(Ogre::Vector3::ZERO), &channel);
    manager->PlaySoundSimple(0, nullptr);
    EXPECT_EQ(channel, 5);
    EXPECT_TRUE(eventsSince(fake(), mark).empty());
}

TEST_F(SoundManagerTest, ChannelStartsAtItsNodesWorldPositionAtRest)
{
    Ogre::SceneNode* parent = makeNode(Ogre::Vector3(10, 0, 0));
    Ogre::SceneNode* node = parent->createChildSceneNode(Ogre::Vector3(1, 2, 3));
    nodes.push_back(node);
    const int sound = manager->Create3DSound("bom.mp3");
    const size_t mark = fake().events.size();
    int channel = -1;
    manager->PlaySound(sound, node, &channel);
    ASSERT_EQ(channel, 0);
    // World position is parent (10,0,0) plus local (1,2,3) = (11,2,3). A new channel starts with
    // zero velocity.
    expectVector(fake().channels[0].position, Ogre::Vector3(11, 2, 3), "position");
    expectVector(fake().channels[0].velocity, Ogre::Vector3::ZERO, "velocity");
    const std::vector<std::string> events = eventsSince(fake(), mark);
    // The 3D attributes are the second of four events, set right after the paused start and before
    // volume and unpause.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[1].rfind("set3DAttributes 0", 0), 0u);
    EXPECT_EQ(manager->slot(0).node, node);
    // prevPosition is the baseline the next listener update measures the channel's velocity from.
    EXPECT_EQ(manager->slot(0).prevPosition, Ogre::Vector3(11, 2, 3));
}

TEST_F(SoundManagerTest, SkipsWhileTheSameNodesChannelPlaysAndPlaysAgainOnceItEnded)
{
    const int tone = manager->Create2DSound("1.mp3");
    const int bang = manager->Create2DSound("bom.mp3");
    const int music = manager->CreateLooped2DSound("002.mp3");
    Ogre::SceneNode* a = makeNode(Ogre::Vector3(1, 0, 0));
    Ogre::SceneNode* b = makeNode(Ogre::Vector3(2, 0, 0));

    int channelA = -1;
    manager->PlaySound(tone, a, &channelA);
    ASSERT_EQ(channelA, 0);

    // Same node, still playing: nothing happens, whatever sound is asked for.
    size_t mark = fake().events.size();
    manager->PlaySound(bang, a, &channelA);
    manager->PlaySound(tone, a, &channelA);
    EXPECT_EQ(playEventsSince(mark), 0);
    EXPECT_EQ(channelA, 0);

    // Another node with the same channel index is not the caller's sound.
    int channelB = channelA;
    // channelB already holds 0, but channel 0 follows node a, so b gets the next free channel, 1.
    manager->PlaySound(tone, b, &channelB);
    EXPECT_EQ(channelB, 1);

    // Advancing past the tone's length ends both tones. The looping music then takes the freed
    // channel 0.
    Audio::Fake::advanceMs(lengthMs(*manager, tone));
    EXPECT_FALSE(fake().channels[0].playing);
    manager->PlaySoundSimple(music, nullptr);
    EXPECT_TRUE(fake().channels[0].playing);

    // Ended: the sound starts on a free channel and the new index is written back.
    mark = fake().events.size();
    // Channel 0 now carries music rather than a's sound, so a's new sound goes to free channel 1
    // and its slot records a.
    manager->PlaySound(bang, a, &channelA);
    EXPECT_EQ(playEventsSince(mark), 1);
    EXPECT_EQ(channelA, 1);
    EXPECT_EQ(manager->slot(1).node, a);
}

TEST_F(SoundManagerTest, ListenerGetsWorldPoseAndVelocityOverTheElapsedTime)
{
    Ogre::SceneNode* parent = makeNode(Ogre::Vector3::ZERO);
    Ogre::SceneNode* listener = parent->createChildSceneNode();
    nodes.push_back(listener);

    // The first update measures from the origin.
    const struct {
        Ogre::Vector3 parentAt, at;
        Ogre::Real elapsed;
        Ogre::Vector3 velocity;
    } steps[] = {
        {{0, 0, 0}, {10, 0, 0}, 0.5f, {20, 0, 0}},
        {{0, 0, 0}, {10, 0, 5}, 0.0f, {0, 0, 0}},
        {{0, -4, 0}, {10, 0, 5}, 2.0f, {0, -2, 0}},
        {{0, -4, 0}, {0, 0, 0}, -1.0f, {0, 0, 0}},
    };
    int updates = fake().updates;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.elapsed);
        parent->setPosition(s.parentAt);
        listener->setPosition(s.at);
        manager->UpdateListener(listener, s.elapsed);
        // The position is the world position, so a move of the parent alone also counts.
        expectVector(fake().listener.position, s.parentAt + s.at, "position");
        expectVector(fake().listener.velocity, s.velocity, "velocity");
        // Each UpdateListener call also triggers exactly one update of the system.
        EXPECT_EQ(fake().updates, ++updates);
    }

    // forward is the node's +z axis and up its +y axis in world space. A 90° turn about y swings
    // forward to +x. A 90° turn about x takes forward to −y and up to +z.
    const struct {
        Ogre::Quaternion orientation;
        Ogre::Vector3 forward, up;
    } turns[] = {
        {Ogre::Quaternion::IDENTITY, {0, 0, 1}, {0, 1, 0}},
        {Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y), {1, 0, 0}, {0, 1, 0}},
        {Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_X), {0, -1, 0}, {0, 0, 1}},
    };
    for (const auto& t : turns) {
        listener->setOrientation(t.orientation);
        manager->UpdateListener(listener, 0.1f);
        expectVector(fake().listener.forward, t.forward, "forward");
        expectVector(fake().listener.up, t.up, "up");
    }
}

TEST_F(SoundManagerTest, FollowedChannelsMoveWithTheirNodes)
{
    Ogre::SceneNode* listener = makeNode(Ogre::Vector3::ZERO);
    Ogre::SceneNode* source = makeNode(Ogre::Vector3(1, 2, 3));
    const int sound = manager->CreateLooped3DSound("bom.mp3");
    int channel = -1;
    manager->PlaySound(sound, source, &channel);
    ASSERT_EQ(channel, 0);

    source->setPosition(3, 2, 3);
    // ((3,2,3) − (1,2,3)) / 0.5 s = (4,0,0).
    manager->UpdateListener(listener, 0.5f);
    expectVector(fake().channels[0].position, Ogre::Vector3(3, 2, 3), "position");
    expectVector(fake().channels[0].velocity, Ogre::Vector3(4, 0, 0), "velocity");

    source->setPosition(3, 2, 9);
    // Elapsed 0 still moves the channel but reports zero velocity rather than dividing by zero.
    manager->UpdateListener(listener, 0.0f);
    expectVector(fake().channels[0].position, Ogre::Vector3(3, 2, 9), "position");
    expectVector(fake().channels[0].velocity, Ogre::Vector3::ZERO, "velocity at elapsed 0");
}

TEST_F(SoundManagerTest, ChannelWhoseSoundEndedLetsGoOfItsNode)
{
    Ogre::SceneNode* listener = makeNode(Ogre::Vector3::ZERO);
    Ogre::SceneNode* source = makeNode(Ogre::Vector3(5, 0, 0));
    const int sound = manager->Create3DSound("1.mp3");
    int channel = -1;
    manager->PlaySound(sound, source, &channel);
    ASSERT_EQ(channel, 0);
    Audio::Fake::advanceMs(lengthMs(*manager, sound));

    const int sets = fake().channels[0].attributeSets;
    // The update notices the ended channel, drops its node and stops listening to it, and sets no
    // 3D attributes.
    manager->UpdateListener(listener, 0.1f);
    EXPECT_EQ(manager->slot(0).node, nullptr);
    EXPECT_EQ(fake().channels[0].attributeSets, sets);
    // A null Ogre listener shows the manager has detached itself from the node.
    EXPECT_EQ(source->getListener(), nullptr);
    // The node can go now without the manager noticing.
    destroyNode(source);
    manager->UpdateListener(listener, 0.1f);
    EXPECT_EQ(fake().channels[0].attributeSets, sets);
}

TEST_F(SoundManagerTest, NodeDestroyedWhileItsSoundPlaysIsForgotten)
{
    // Both ways of destroying the node must reach the manager through its node listener. The
    // manager logs and clears the slot while the looped sound keeps playing.
    const char* ways[] = {"destroySceneNode", "clearScene"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        Ogre::SceneNode* source = makeNode(Ogre::Vector3(5, 0, 0));
        const int sound = manager->CreateLooped3DSound("bom.mp3");
        int channel = -1;
        manager->PlaySound(sound, source, &channel);
        ASSERT_EQ(channel, 0);
        const int sets = fake().channels[0].attributeSets;

        if (std::string(way) == "clearScene") {
            // The test's node list is emptied first so it holds no pointers to the nodes
            // clearScene destroys.
            nodes.clear();
            scene()->clearScene();
        } else {
            destroyNode(source);
        }
        EXPECT_TRUE(log->contains("was destroyed while channel 0 followed it"));
        EXPECT_EQ(manager->slot(0).node, nullptr);

        Ogre::SceneNode* listener = makeNode(Ogre::Vector3::ZERO);
        manager->UpdateListener(listener, 0.1f);
        EXPECT_EQ(fake().channels[0].attributeSets, sets);
        EXPECT_TRUE(fake().channels[0].playing);
        // Stopping and clearing the log reset the state, so the second way again expects channel 0
        // and a single log line.
        manager->StopAllSounds();
        log->lines.clear();
    }
}

TEST_F(SoundManagerTest, AllChannelsBusyIsLoggedAndAnswersNoChannel)
{
    const int music = manager->CreateLooped2DSound("001.mp3");
    // 200 looped sounds fill channels 0 to 199, and looping keeps every one of them busy.
    for (int i = 0; i < 200; ++i)
        manager->PlaySoundSimple(music, nullptr);
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(fake().channels[i].playing) << i;

    int channel = 5;
    // The 201st play fails: the channel index becomes −1, and the allocation error is logged once.
    manager->PlaySound(music, nullptr, &channel);
    EXPECT_EQ(channel, -1);
    EXPECT_EQ(log->count(std::string("SoundManager::PlaySound could not play sound  FMOD Error:") +
                         Audio::errorString(Audio::ERR_CHANNEL_ALLOC)),
              1);
}

TEST_F(SoundManagerTest, StopAllSoundsStopsEveryChannelAndClearsEverySlot)
{
    Ogre::SceneNode* listener = makeNode(Ogre::Vector3::ZERO);
    Ogre::SceneNode* source = makeNode(Ogre::Vector3(1, 0, 0));
    // Channel 0 gets looped 2D music, channel 1 a looped 3D sound following source, and channel 2
    // a one-shot 2D sound.
    manager->PlaySound(manager->CreateLooped2DSound("002.mp3"), nullptr, nullptr);
    manager->PlaySoundSimple(manager->CreateLooped3DSound("bom.mp3"), source);
    manager->PlaySoundSimple(manager->Create2DSound("ion.mp3"), nullptr);
    ASSERT_TRUE(fake().channels[2].playing);

    const size_t mark = fake().events.size();
    manager->StopAllSounds();
    int stops = 0;
    for (const std::string& e : eventsSince(fake(), mark))
        stops += e.rfind("stop ", 0) == 0;
    // A stop goes to all 200 channels, whether they are playing or not.
    EXPECT_EQ(stops, 200);
    for (int i = 0; i < 200; ++i) {
        EXPECT_FALSE(fake().channels[i].playing) << i;
        EXPECT_EQ(manager->slot(i).node, nullptr) << i;
    }
    EXPECT_EQ(source->getListener(), nullptr);
    const int sets = fake().channels[1].attributeSets;
    manager->UpdateListener(listener, 0.1f);
    // Channel 1's node was released, so the update sets no 3D attributes for it.
    EXPECT_EQ(fake().channels[1].attributeSets, sets);
}

TEST_F(SoundManagerTest, StopSoundStopsOneChannelAndForgetsItsIndex)
{
    Ogre::SceneNode* source = makeNode(Ogre::Vector3(1, 0, 0));
    int music = -1, effect = -1;
    manager->PlaySound(manager->CreateLooped2DSound("002.mp3"), nullptr, &music);
    manager->PlaySound(manager->CreateLooped3DSound("bom.mp3"), source, &effect);
    ASSERT_EQ(effect, 1);
    // StopSound writes −1 back, so a second call with the same variable does nothing.
    manager->StopSound(&effect);
    EXPECT_EQ(effect, -1);
    EXPECT_FALSE(fake().channels[1].playing);
    EXPECT_TRUE(fake().channels[0].playing);
    EXPECT_EQ(manager->slot(1).node, nullptr);

    const size_t mark = fake().events.size();
    manager->StopSound(&effect);
    EXPECT_TRUE(eventsSince(fake(), mark).empty());
}

TEST_F(SoundManagerTest, LengthsAndDistancesReachTheSystem)
{
    const int tone = manager->Create2DSound("1.mp3");
    // "1.mp3" is written 0.3 seconds long; the encoder may pad a frame.
    EXPECT_NEAR(manager->GetSoundLength(tone), 0.3, 0.03);
    EXPECT_EQ(manager->GetSoundLength(0), 0);

    // The next getLength call fails, so the length comes back 0 and the error is logged with its
    // text.
    Audio::Fake::failNext("getLength", Audio::ERR_INVALID_HANDLE);
    EXPECT_EQ(manager->GetSoundLength(tone), 0);
    EXPECT_EQ(log->count(std::string("SoundManager::GetSoundLength could not get length  FMOD Error:") +
                         Audio::errorString(Audio::ERR_INVALID_HANDLE)),
              1);

    int channel = -1;
    manager->PlaySound(manager->Create3DSound("bom.mp3"), makeNode(Ogre::Vector3::ZERO), &channel);
    // The two distances become the channel's minimum and maximum 3D distances.
    manager->SetChannel3DMinMaxDistance(channel, 5, 50);
    EXPECT_FLOAT_EQ(fake().channels[channel].minDistance, 5);
    EXPECT_FLOAT_EQ(fake().channels[channel].maxDistance, 50);
}

TEST_F(SoundManagerTest, BadIndicesAndNodesAreLoggedAndChangeNothing)
{
    const int sound = manager->Create2DSound("bom.mp3");
    const size_t mark = fake().events.size();
    int channel = 3;
    // −3 and 500 are rejected as out of range, and 50 as empty, each with its own message. The
    // caller's channel index stays 3.
    manager->PlaySound(-3, nullptr, &channel);
    manager->PlaySound(500, nullptr, &channel);
    manager->PlaySound(50, nullptr, &channel);
    EXPECT_EQ(channel, 3);
    EXPECT_EQ(log->count("SoundManager::PlaySound sound index -3 is out of range"), 1);
    EXPECT_EQ(log->count("SoundManager::PlaySound sound index 500 is out of range"), 1);
    EXPECT_EQ(log->count("SoundManager::PlaySound has no sound at index 50"), 1);

    EXPECT_EQ(manager->GetSoundLength(1000), 0);
    EXPECT_EQ(manager->GetSoundLength(-1), 0);
    // Both unknown indices log the same message.
    EXPECT_EQ(log->count("SoundManager::GetSoundLength could not find soundInstance"), 2);

    // Channels run 0 to 199, so 200 is the first index out of range, and the variable is left as
    // it was.
    int wrong = 200;
    manager->StopSound(&wrong);
    EXPECT_EQ(wrong, 200);
    EXPECT_TRUE(log->contains("SoundManager::StopSound channel index 200 is out of range"));
    manager->StopSound(nullptr);
    manager->SetChannel3DMinMaxDistance(200, 1, 2);
    manager->SetChannel3DMinMaxDistance(-1, 1, 2);
    EXPECT_TRUE(log->contains("SoundManager::SetChannel3DMinMaxDistance channel index 200 is out of range"));

    const int listenerSets = fake().listener.sets;
    // Without a listener node, nothing reaches the system: no listener set, and, as the empty
    // event list shows, no other call either.
    manager->UpdateListener(nullptr, 0.1f);
    EXPECT_EQ(log->count("SoundManager::UpdateListener has no listener node"), 1);
    EXPECT_EQ(fake().listener.sets, listenerSets);
    EXPECT_TRUE(eventsSince(fake(), mark).empty());

    // A stale channel index is not trusted; the sound still plays.
    channel = 999;
    // Index 999 is logged and ignored rather than used, and the sound takes free channel 0.
    manager->PlaySound(sound, makeNode(Ogre::Vector3::ZERO), &channel);
    EXPECT_EQ(channel, 0);
    EXPECT_TRUE(log->contains("SoundManager::PlaySound ignores channel index 999"));
}

TEST_F(SoundManagerTest, EverySoundTheGameNamesLoadsAndPlays)
{
    const struct {
        const char* name;
        bool music;
    } sounds[] = {
        {"001.mp3", true}, {"002.mp3", true}, {"003.mp3", true},
        {"1.mp3", false}, {"2.mp3", false}, {"3.mp3", false}, {"4.mp3", false},
        {"5.mp3", false}, {"6.mp3", false}, {"7.mp3", false},
        {"bom.mp3", false}, {"charge.mp3", false}, {"ion.mp3", false}, {"thunder.mp3", false},
    };
    // Nothing stops between plays and no sound has a node, so each play takes the next channel: 0,
    // 1, 2 and so on.
    int expectedChannel = 0;
    for (const auto& s : sounds) {
        SCOPED_TRACE(s.name);
        const int index = s.music ? manager->CreateLooped2DSound(s.name) : manager->Create2DSound(s.name);
        ASSERT_NE(index, 0);
        int channel = -1;
        manager->PlaySound(index, nullptr, &channel);
        EXPECT_EQ(channel, expectedChannel++);
        const Ogre::Real length = manager->GetSoundLength(index);
        // Music tracks must last at least 2 s, and effects must be shorter than 1 s.
        if (s.music) {
            EXPECT_GE(length, 2.0f);
        } else {
            EXPECT_GT(length, 0.0f);
            EXPECT_LT(length, 1.0f);
        }
    }
    // No load, play or length call may have logged a failure.
    EXPECT_FALSE(log->contains("could not"));
}
