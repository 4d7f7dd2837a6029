// A demonstration run, not the game: the action scene of stage 0, and once the player stands,
// a ring of each enemy kind around it, one kind after another. Shots of the program's own are
// fired at every revealed enemy until the kind is gone; each kind is photographed alive and
// dying, and one line per kind on stdout tells what its deaths were worth.
//
// Usage: enemy_parade [folder for the pictures [kind,kind,...]], run in the game's data folder;
// with no list every kind marches.
#include "game/SVApplication.h"
#include "game/SVGameData.h"
#include "game/SVProgram.h"
#include "game/SVWorld.h"
#include "game/actors/SVMyCharacter.h"
#include "game/actors/enemies/EnemyBaller.h"
#include "game/actors/enemies/EnemyBoss.h"
#include "game/actors/enemies/EnemyChakram.h"
#include "game/actors/enemies/EnemyCuber.h"
#include "game/actors/enemies/EnemySnake.h"
#include "game/actors/enemies/EnemySpear.h"
#include "game/actors/enemies/EnemyStar.h"
#include "game/actors/enemies/EnemyTriangler.h"
#include "game/actors/shots/SVShot.h"
#include "game/SVInputDevices.h"
#include "platform/Window.h"

#include <Ogre.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace Solvane;

namespace {

// A plain projectile: a body, a sphere, a short life, and its end at the first enemy.
class ParadeShot : public SVShot {
public:
    // The qualified call runs this class's setUp once the SVShot base has been constructed.
    explicit ParadeShot(const Ogre::String& name) : SVShot(name) { ParadeShot::setUp(name); }
    void setUp(const Ogre::String& name) override
    {
        Ogre::SceneManager* sm = SceneObjects::World::getSingleton().getSceneManager();
        // The shot's name names the node, the billboard set and later the removal, so each shot
        // needs its own name.
        sceneNode = sm->getRootSceneNode()->createChildSceneNode(name, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
        trail = sm->createBillboardSet(name + "_trail", 1);
        trail->setMaterialName("enemies/spark");
        trail->setDefaultDimensions(4, 4);
        trail->createBillboard(Ogre::Vector3::ZERO, Ogre::ColourValue(0.6f, 1, 0.6f, 1));
        sceneNode->attachObject(trail);
        body = dBodyCreate(SceneObjects::World::getSingleton().getPhysicsWorld());
        // dBodySetData stores this pointer on the ODE body, tying the physics body back to the
        // shot.
        dBodySetData(body, this);
        setMassSphere(0.1f, 1);
        setDynamicsEnabled(true, false);
        collisionProxies.push_back(dCreateSphere(nullptr, 1));
        updateCollisionProxies();
        // Counted down in update; at kShotSpeed 400 a shot that hits nothing covers about 800
        // units before it removes itself.
        lifetime = 2;
    }
    ~ParadeShot() override
    {
        // The world may already be gone at shutdown; then the billboard set is left alone.
        if (SceneObjects::World* world = SceneObjects::World::getSingletonPtr())
            world->getSceneManager()->destroyBillboardSet(trail);
    }
    void update(Ogre::Real step) override
    {
        lifetime -= step;
        if (lifetime < 0)
            SceneObjects::World::getSingleton().removeObject(name);
    }
    void notifyCollided(SceneObjects::ApplicationObject* other, const SceneObjects::ContactInfo&) override
    {
        // Contacts with anything but an enemy leave the shot flying.
        if (other->getTypeName() == "enemy")
            SceneObjects::World::getSingleton().removeObject(name);
    }

private:
    Ogre::BillboardSet* trail = nullptr;
};

// One row of the parade: how many enemies of a kind, on what ring radius, at what level, and how
// much each parade shot deals to them.
struct KindRun {
    const char* name;
    int count;
    Ogre::Real radius;
    int level;
    Ogre::Real damage;
    Ogre::Real aliveShotAt; // seconds after the spawn: revealed and moving by then
    std::function<SVEnemy*(SVWorld&, const Ogre::Vector3&, int)> spawn;
};

template <class T>
std::function<SVEnemy*(SVWorld&, const Ogre::Vector3&, int)> maker()
{
    // Gives every row the same spawn signature while the enemy type differs.
    return [](SVWorld& world, const Ogre::Vector3& at, int level) -> SVEnemy* {
        return world.createEnemy<T>(at, Ogre::Quaternion::IDENTITY, level);
    };
}

const std::vector<KindRun>& kinds()
{
    // Read as, for the first row: 6 ballers on a ring of radius 60 at level 20, each shot dealing
    // 5, pictured alive 1.2 s after the spawn; the last boss waits 6 s before its picture.
    static const std::vector<KindRun> list = {
        {"baller", 6, 60, 20, 5, 1.2f, maker<EnemyBaller>()},
        {"chakram", 6, 70, 40, 5, 1.2f, maker<EnemyChakram>()},
        {"triangler", 6, 70, 20, 5, 1.2f, maker<EnemyTriangler>()},
        {"cuber", 4, 80, 10, 10, 1.2f, maker<EnemyCuber>()},
        {"spear", 4, 80, 10, 10, 1.2f, maker<EnemySpear>()},
        {"star", 3, 90, 0, 10, 1.2f, maker<EnemyStar>()},
        {"snake", 4, 70, 0, 10, 1.2f, maker<EnemySnake>()},
        {"boss0", 1, 90, 0, 10, 1.2f, maker<EnemyBoss>()},
        {"boss1", 1, 110, 1, 20, 1.2f, maker<EnemyBoss>()},
        {"boss2", 1, 150, 2, 50, 1.2f, maker<EnemyBoss>()},
        {"boss3", 1, 250, 3, 100, 6, maker<EnemyBoss>()},
    };
    return list;
}

constexpr Ogre::Real kShotSpeed = 400;

class ParadeDriver : public Ogre::FrameListener {
public:
    ParadeDriver(Ogre::RenderWindow* window, std::string folder, std::set<std::string> only)
        : mWindow(window), mFolder(std::move(folder)), mOnly(std::move(only)) {}

    // Called once per frame as the parade's whole state machine; after the last kind it returns
    // false, which ends the engine's render loop.
    bool frameEnded(const Ogre::FrameEvent& event) override
    {
        SVWorld* world = SVWorld::getSingletonPtr();
        if (!world || !world->player)
            return true;
        if (!mBackdrop) {
            // A dark backdrop while the arena has no sky, so that the effects read.
            mWindow->getViewport(0)->setBackgroundColour(Ogre::ColourValue(0.12f, 0.14f, 0.2f));
            mBackdrop = true;
        }
        mTime += event.timeSinceLastFrame;
        // The parade is about the enemies: the player never falls.
        world->player->hp = 100;
        if (mKind >= kinds().size()) {
            std::cout << "parade done, score " << SVGameData::getSingleton()->score << std::endl;
            return false;
        }
        const KindRun& kind = kinds()[mKind];
        // A kind missing from the list given on the command line is skipped without spawning
        // anything.
        if (!mOnly.empty() && !mOnly.count(kind.name)) {
            ++mKind;
            return true;
        }
        // The spawn frame returns at once; tracking and firing start on the next frame.
        if (!mSpawned) {
            spawnRing(*world, kind);
            return true;
        }
        const Ogre::Real since = mTime - mStart;
        track(*world);
        if (!mAliveShot && since > kind.aliveShotAt) {
            picture(std::string(kind.name) + "_alive.png");
            mAliveShot = true;
        }
        // The dying picture is taken 0.15 s after the first enemy of the kind was seen dead, and
        // only once.
        if (!mDyingShot && mFirstDeath > 0 && mTime - mFirstDeath > 0.15f) {
            picture(std::string(kind.name) + "_dying.png");
            mDyingShot = true;
        }
        // Volleys start 2 s after the spawn and repeat at most every 0.25 s.
        if (since > 2 && mTime - mLastVolley > 0.25f) {
            volley(*world, kind);
            mLastVolley = mTime;
        }
        const bool gone = mLiving.empty() && since > 1;
        // The kind ends 1 s after its last enemy vanished from the world, or after 40 s whatever
        // is left, and the next frame spawns the next kind.
        if ((gone && mTime - mGoneAt > 1) || since > 40) {
            report(*world, kind);
            ++mKind;
            mSpawned = false;
        }
        return true;
    }

private:
    void spawnRing(SVWorld& world, const KindRun& kind)
    {
        const Ogre::Vector3 centre = world.player->getPosition();
        mNames.clear();
        mKilled.clear();
        for (int i = 0; i < kind.count; ++i) {
            const Ogre::Radian angle(Ogre::Math::TWO_PI * Ogre::Real(i) / Ogre::Real(kind.count));
            // For 4 enemies at radius 80 the angles are 0, 90, 180 and 270 degrees, giving offsets
            // (0,0,80), (80,0,0), (0,0,-80) and (-80,0,0).
            const Ogre::Vector3 at = centre + kind.radius * Ogre::Vector3(Ogre::Math::Sin(angle), 0, Ogre::Math::Cos(angle));
            // Height is forced to 0; the name returned by the spawn is what track and volley look
            // up in world.enemies later.
            mNames.insert(kind.spawn(world, Ogre::Vector3(at.x, 0, at.z), kind.level)->getName());
        }
        mLiving = mNames;
        mStart = mTime;
        mLastVolley = mTime;
        mFirstDeath = -1;
        mGoneAt = 0;
        mAliveShot = mDyingShot = false;
        // Baselines so that report prints only what this kind's deaths added.
        mScoreBefore = SVGameData::getSingleton()->score;
        mItemsBefore = world.itemCounter;
        mSpawned = true;
    }
    void track(SVWorld& world)
    {
        for (auto it = mLiving.begin(); it != mLiving.end();) {
            const auto found = world.enemies.find(*it);
            if (found == world.enemies.end()) {
                // erase returns the next element, so the loop goes on without incrementing; the
                // time the set empties starts the 1 s wait in frameEnded.
                it = mLiving.erase(it);
                if (mLiving.empty())
                    mGoneAt = mTime;
                continue;
            }
            if (found->second->dead && !mKilled.count(*it)) {
                // A self-destruct leaves hp 0 too; only shot-down ones count as kills here.
                mKilled.insert(*it);
                // A negative mFirstDeath means no enemy of this kind has been seen dead yet.
                if (mFirstDeath < 0)
                    mFirstDeath = mTime;
            }
            ++it;
        }
    }
    void volley(SVWorld& world, const KindRun& kind)
    {
        const Ogre::Vector3 from = world.player->getPosition() + Ogre::Vector3(0, 2, 0);
        for (const Ogre::String& name : mLiving) {
            const auto found = world.enemies.find(name);
            // Enemies still spawning or already dead get no shot.
            if (found == world.enemies.end() || found->second->spawning || found->second->dead)
                continue;
            // Aimed where the enemy will be when the shot arrives.
            const Ogre::Vector3 at = found->second->getPosition();
            const Ogre::Real flight = (at - from).length() / kShotSpeed;
            // One-step lead: an enemy 200 units away gives a flight of 0.5 s, so the aim is its
            // position plus half a second of its velocity.
            Ogre::Vector3 towards = at + flight * found->second->getLinearVelocity() - from;
            towards.normalise();
            // Placed 6 units out along the aim so it does not start inside the player.
            ParadeShot* shot = world.createShot<ParadeShot>(from + 6 * towards, Ogre::Quaternion::IDENTITY);
            shot->damage = kind.damage;
            shot->setLinearVelocity(kShotSpeed * towards);
        }
    }
    void report(SVWorld& world, const KindRun& kind)
    {
        // Killed counts enemies seen dead; gone counts those that left the world, whether shot
        // down or not.
        std::cout << "parade " << kind.name << ": spawned " << mNames.size() << " killed " << mKilled.size()
                  << " gone " << (mNames.size() - mLiving.size()) << " score "
                  << SVGameData::getSingleton()->score - mScoreBefore << " items " << world.itemCounter - mItemsBefore
                  << std::endl;
    }
    void picture(const std::string& file)
    {
        // With no folder given, no pictures are written.
        if (mFolder.empty())
            return;
        try {
            mWindow->writeContentsToFile(mFolder + "/" + file);
        } catch (const Ogre::Exception& e) {
            std::cerr << "parade could not write " << file << ": " << e.getDescription() << std::endl;
        }
    }

    Ogre::RenderWindow* mWindow;
    std::string mFolder;
    std::set<std::string> mOnly;
    std::size_t mKind = 0;
    bool mSpawned = false;
    std::set<Ogre::String> mNames, mLiving, mKilled;
    Ogre::Real mTime = 0, mStart = 0, mLastVolley = 0, mFirstDeath = -1, mGoneAt = 0;
    bool mAliveShot = false, mDyingShot = false, mBackdrop = false;
    int mScoreBefore = 0, mItemsBefore = 0;
};

// The game's application with the parade's driver on the root.
class ParadeApplication : public SVApplication {
public:
    ParadeApplication(std::string folder, std::set<std::string> only) : mFolder(std::move(folder)), mOnly(std::move(only)) {}
    ~ParadeApplication() override
    {
        // The listener is detached before it is deleted so the root never calls a deleted driver.
        if (root && mDriver)
            root->removeFrameListener(mDriver);
        delete mDriver;
    }
    void createSoundManager() override
    {
        // Uses this override to attach the driver, relying on root and renderWindow being set by
        // the time it runs.
        SVApplication::createSoundManager();
        mDriver = new ParadeDriver(renderWindow, mFolder, mOnly);
        root->addFrameListener(mDriver);
    }

private:
    std::string mFolder;
    std::set<std::string> mOnly;
    ParadeDriver* mDriver = nullptr;
};

}

int main(int argc, char** argv)
{
    // Overwrites any value already set, so the parade always runs stage 0.
    setenv("SOLVANE_ACTION_STAGE", "0", 1);
    const std::string folder = argc > 1 ? argv[1] : "";
    std::set<std::string> only;
    if (argc > 2) {
        std::istringstream list(argv[2]);
        std::string kind;
        // The second argument splits on commas; an empty piece becomes an empty name that matches
        // no kind.
        while (std::getline(list, kind, ','))
            only.insert(kind);
    }
    if (!Platform::registerWindowClass("Window", windowProc))
        return 1;
    gameWindow = Platform::createWindow("Window", "Solvane Ora", 0, 0, 640, 480);
    // The scene loop waits for one message between scenes; the timer keeps that wait short.
    Platform::setTimer(gameWindow, 1, 1);
    int status = 0;
    auto* application = new ParadeApplication(folder, only);
    gameApplication = application;
    try {
        // Any standard exception from the run is reported and turned into exit status 1; the
        // cleanup below runs either way.
        application->run(false);
    } catch (const std::exception& e) {
        std::cerr << "parade failed: " << e.what() << std::endl;
        status = 1;
    }
    // The global pointer is cleared right after the delete so nothing reaches a destroyed
    // application through it.
    delete application;
    gameApplication = nullptr;
    SVInputDevices::get().close();
    return status;
}
