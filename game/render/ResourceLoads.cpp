#include "game/render/ResourceLoads.h"

#include <OgreDataStream.h>
#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreFont.h>
#include <OgreFontManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreMeshSerializer.h>
#include <OgreOverlay.h>
#include <OgreOverlayContainer.h>
#include <OgreOverlayManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSkeleton.h>
#include <OgreSkeletonManager.h>
#include <OgreSkeletonSerializer.h>
#include <OgreSubMesh.h>
#include <OgreTextAreaOverlayElement.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace Solvane {

namespace {

const char* const kDamaged = " (is the file damaged?): ";
// Before the name of the skeleton that a skeleton file is read into, to see whether it reads
// whole, beside the one the engine reads.
const char* const kWholeReadPrefix = "SVWholeRead/";

void loadFont(const Ogre::FontPtr& font) {
    if (!font || font->isLoaded())
        return;
    try {
        font->load();
    } catch (const Ogre::FileNotFoundException&) {
        // The engine names the file it looked for, not the script that asked for it: a damaged
        // name in the font script reads as a missing file.
        if (font->getOrigin().empty() ||
            Ogre::ResourceGroupManager::getSingleton().resourceExistsInAnyGroup(font->getSource()))
            throw;
        OGRE_EXCEPT(Ogre::Exception::ERR_FILE_NOT_FOUND,
                    "Font " + font->getName() + " of resource group " + font->getGroup() + ", defined in " +
                        font->getOrigin() + ", is made from " + font->getSource() +
                        ", which is in no resource group (is the file missing, or its name in " + font->getOrigin() +
                        " damaged?)",
                    "loadOverlayFonts");
    } catch (const Ogre::Exception& e) {
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                    "Font " + font->getName() + " of resource group " + font->getGroup() +
                        " could not be made from " + font->getSource() + kDamaged + e.getDescription(),
                    "loadOverlayFonts");
    }
}

void loadFontsOf(const Ogre::OverlayElement* element) {
    if (element->getTypeName() == "TextArea")
        loadFont(static_cast<const Ogre::TextAreaOverlayElement*>(element)->getFont());
    if (element->isContainer()) {
        for (const auto& child : static_cast<const Ogre::OverlayContainer*>(element)->getChildren())
            loadFontsOf(child.second);
    }
}

// A file in memory whose reader fails where the file ends inside what it reads: the engine's
// readers take a file cut short without a word, and go on with what they did not read (a
// bone of a made-up number stops the process). The end is found as in a file the engine
// reads itself, by a read that could not be filled, and what could not be read reads as
// zeros. Past the end of a whole file the readers only try the header of a next chunk (its
// id, then its length), maybe more than once; they read a line a buffer at a time, which
// tells nothing either.
class WholeFileStream : public Ogre::MemoryDataStream {
public:
    explicit WholeFileStream(const Ogre::DataStreamPtr& file) : Ogre::MemoryDataStream(file) {}

    bool eof() const override { return mHitEnd; }
    void skip(long count) override {
        mHitEnd = false;
        Ogre::MemoryDataStream::skip(count);
    }
    void seek(size_t position) override {
        mHitEnd = false;
        Ogre::MemoryDataStream::seek(position);
    }
    size_t read(void* buffer, size_t count) override {
        const size_t got = Ogre::MemoryDataStream::read(buffer, count);
        if (got == count)
            return got;
        mHitEnd = true;
        std::memset(static_cast<char*>(buffer) + got, 0, count - got);
        if (!mInLine) {
            if (got > 0 || count != kChunkHeader[mPastEnd % kChunkHeader.size()])
                OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, "it is cut short", "WholeFileStream::read");
            ++mPastEnd;
        }
        return got;
    }
    Ogre::String getLine(bool trimAfter) override {
        mInLine = true;
        Ogre::String line = Ogre::MemoryDataStream::getLine(trimAfter);
        mInLine = false;
        return line;
    }

private:
    static constexpr std::array<size_t, 2> kChunkHeader{sizeof(std::uint16_t), sizeof(std::uint32_t)};
    bool mInLine = false;
    bool mHitEnd = false;
    size_t mPastEnd = 0;
};

// A skeleton of no manager's, which a file is read into only to see whether it reads whole.
// The engine frees a skeleton's bones and animations only when it unloads one it loaded: this
// one frees what it was given itself.
class ThrowawaySkeleton : public Ogre::Skeleton {
public:
    ThrowawaySkeleton(const Ogre::String& name, const Ogre::String& group)
        : Ogre::Skeleton(Ogre::SkeletonManager::getSingletonPtr(), name, 0, group, true) {}
    ~ThrowawaySkeleton() override { unprepareImpl(); }
};

// Why the skeleton file `skeleton` of `group` cannot be read whole, read into a skeleton of
// its own; empty when it can.
Ogre::String skeletonFault(const Ogre::String& skeleton, const Ogre::String& group) {
    Ogre::DataStreamPtr file = std::make_shared<WholeFileStream>(
        Ogre::ResourceGroupManager::getSingleton().openResource(skeleton, group));
    ThrowawaySkeleton read(kWholeReadPrefix + skeleton, group);
    Ogre::String why;
    try {
        Ogre::SkeletonSerializer().importSkeleton(file, &read);
        if (read.getNumBones() == 0)
            why = "it holds no bone";
    } catch (const Ogre::Exception& e) {
        why = e.getDescription();
    }
    return why;
}

// Keeps a mesh that a file is read into only to see whether it reads whole from loading the
// skeleton it asks for: that is read on its own.
class NoSkeleton : public Ogre::MeshSerializerListener {
public:
    void processMaterialName(Ogre::Mesh*, Ogre::String*) override {}
    void processSkeletonName(Ogre::Mesh*, Ogre::String* skeleton) override { skeleton->clear(); }
    void processMeshCompleted(Ogre::Mesh*) override {}
};

// A mesh of no manager's, which a file is read into only to see whether it reads whole. Like
// the skeleton above, it frees what it was given itself.
class ThrowawayMesh : public Ogre::Mesh {
public:
    ThrowawayMesh(const Ogre::String& name, const Ogre::String& group)
        : Ogre::Mesh(Ogre::MeshManager::getSingletonPtr(), name, 0, group, true) {}
    ~ThrowawayMesh() override { unloadImpl(); }
};

// Why the mesh file `mesh` of `group` cannot be read whole, read into a mesh of its own; empty
// when it can. The engine reads a mesh cut short as far as it goes and draws what it got.
Ogre::String meshFault(const Ogre::String& mesh, const Ogre::String& group) {
    Ogre::DataStreamPtr file =
        std::make_shared<WholeFileStream>(Ogre::ResourceGroupManager::getSingleton().openResource(mesh, group));
    ThrowawayMesh read(kWholeReadPrefix + mesh, group);
    NoSkeleton noSkeleton;
    Ogre::MeshSerializer serializer;
    serializer.setListener(&noSkeleton);
    try {
        serializer.importMesh(file, &read);
    } catch (const Ogre::Exception& e) {
        return e.getDescription();
    }
    return "";
}

// Reads each skeleton a mesh asks for before the engine does, and keeps a damaged or missing
// one from the engine, which would read it as far as it goes or leave the mesh without it
// and say so only in its log; the fault is told once the mesh is read.
class SkeletonLinks : public Ogre::MeshSerializerListener {
public:
    void processMaterialName(Ogre::Mesh*, Ogre::String*) override {}
    void processMeshCompleted(Ogre::Mesh*) override {}
    void processSkeletonName(Ogre::Mesh* mesh, Ogre::String* skeleton) override {
        if (skeleton->empty())
            return;
        const Ogre::String& group = mesh->getGroup();
        const Ogre::String askedBy =
            "Skeleton " + *skeleton + ", which mesh " + mesh->getName() + " of resource group " + group + " asks for, ";
        if (!Ogre::ResourceGroupManager::getSingleton().resourceExists(group, *skeleton)) {
            mFaults.push_back({mesh, Ogre::Exception::ERR_FILE_NOT_FOUND,
                               askedBy + "is in no resource group (is the file missing?)"});
        } else {
            const Ogre::String why = skeletonFault(*skeleton, group);
            if (why.empty())
                return;
            mFaults.push_back({mesh, Ogre::Exception::ERR_INVALIDPARAMS, askedBy + "could not be read" + kDamaged + why});
        }
        skeleton->clear();
    }

    // Ends the game naming the skeleton that `mesh` asked for, when it was kept from the engine.
    void tell(const Ogre::Mesh* mesh, const char* source) {
        for (auto fault = mFaults.begin(); fault != mFaults.end(); ++fault) {
            if (fault->mesh != mesh)
                continue;
            const Fault told = *fault;
            mFaults.erase(fault);
            OGRE_EXCEPT(told.code, told.description, source);
        }
    }

private:
    struct Fault {
        const Ogre::Mesh* mesh;
        Ogre::Exception::ExceptionCodes code;
        Ogre::String description;
    };
    std::vector<Fault> mFaults;
};

SkeletonLinks& skeletonLinks() {
    static SkeletonLinks links;
    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
    if (meshes.getListener() != &links)
        meshes.setListener(&links);
    return links;
}

// A vertex assigned to a bone that the skeleton does not have stops the process when the mesh
// is first drawn: the engine blends it with whatever lies past the skeleton's bones.
void requireAssignedBones(const Ogre::Mesh& mesh, const char* source) {
    const Ogre::SkeletonPtr& skeleton = mesh.getSkeleton();
    if (!skeleton)
        return;
    skeleton->load();
    const std::size_t bones = skeleton->getNumBones();
    const auto require = [&](const Ogre::Mesh::VertexBoneAssignmentList& assignments) {
        for (const auto& assignment : assignments) {
            if (assignment.second.boneIndex < bones)
                continue;
            OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                        "Mesh " + mesh.getName() + " of resource group " + mesh.getGroup() + " could not be read" +
                            kDamaged + "it assigns vertex " + std::to_string(assignment.second.vertexIndex) +
                            " to bone " + std::to_string(assignment.second.boneIndex) + ", and skeleton " +
                            skeleton->getName() + " has " + std::to_string(bones) + " bones",
                        source);
        }
    };
    require(mesh.getBoneAssignments());
    for (const Ogre::SubMesh* sub : mesh.getSubMeshes())
        require(sub->getBoneAssignments());
}

// Reads `mesh` if it is not yet, naming it when it cannot be read whole, holds nothing to draw,
// asks for a skeleton that cannot be read or assigns a vertex to a bone that it does not have.
// A file that is not there at all is left to the engine's message, which names it.
Ogre::MeshPtr loadMesh(const Ogre::String& mesh, const Ogre::String& group, const char* source) {
    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
    const Ogre::MeshPtr before = meshes.getByName(mesh, group);
    if (before && before->isLoaded())
        return before;
    SkeletonLinks& links = skeletonLinks();
    Ogre::MeshPtr loaded;
    try {
        loaded = meshes.load(mesh, group);
    } catch (const Ogre::FileNotFoundException&) {
        throw;
    } catch (const Ogre::Exception& e) {
        const Ogre::MeshPtr failed = meshes.getByName(mesh, group);
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                    "Mesh " + mesh + " of resource group " + (failed ? failed->getGroup() : Ogre::String("-")) +
                        " could not be read" + kDamaged + e.getDescription(),
                    source);
    }
    if (loaded->getNumSubMeshes() == 0)
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                    "Mesh " + mesh + " of resource group " + loaded->getGroup() + " could not be read" + kDamaged +
                        "it holds no sub-mesh",
                    source);
    // A mesh the engine makes itself (a prefab) has no file to read.
    const Ogre::String cut = loaded->isManuallyLoaded() ? Ogre::String() : meshFault(mesh, loaded->getGroup());
    if (!cut.empty())
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                    "Mesh " + mesh + " of resource group " + loaded->getGroup() + " could not be read" + kDamaged + cut,
                    source);
    links.tell(loaded.get(), source);
    requireAssignedBones(*loaded, source);
    return loaded;
}

}

Ogre::Entity* createEntityOfMesh(Ogre::SceneManager* sceneManager, const Ogre::String& name,
                                 const Ogre::String& mesh) {
    loadMesh(mesh, Ogre::RGN_AUTODETECT, "createEntityOfMesh");
    return sceneManager->createEntity(name, mesh);
}

void loadOverlayFonts() {
    Ogre::OverlayManager::OverlayMapIterator overlays = Ogre::OverlayManager::getSingleton().getOverlayIterator();
    while (overlays.hasMoreElements()) {
        for (const Ogre::OverlayContainer* element : overlays.getNext()->get2DElements())
            loadFontsOf(element);
    }
}

void loadMeshes() {
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    for (const Ogre::String& group : groups.getResourceGroups()) {
        const Ogre::StringVectorPtr meshes = groups.findResourceNames(group, "*.mesh");
        for (const Ogre::String& mesh : *meshes)
            loadMesh(mesh, group, "loadMeshes");
    }
}

}
