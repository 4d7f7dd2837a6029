#include "game/render/ResourceLoads.h"

#include "game/files/SetUpFile.h"
#include "game/rules/MeshFiles.h"
#include "game/rules/Verdicts.h"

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
#include <OgreSubMesh.h>
#include <OgreTextAreaOverlayElement.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace Solvane {

namespace {

const char* const kDamaged = " (is the file damaged?): ";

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
                    rules::describe({{rules::Damage::FontMissing, font->getSource(), font->getGroup(), "",
                                      font->getName(), "", 0, font->getOrigin()}}),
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
                OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, rules::kCutShort, "WholeFileStream::read");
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

struct Fault {
    Ogre::Exception::ExceptionCodes code = Ogre::Exception::ERR_INVALIDPARAMS;
    Ogre::String description;  // empty: none
};

// While it lives, the engine's own loads of meshes, and of the skeletons they ask for, read
// each file once and see whether it is whole as they read it. A mesh file is taken only when
// its framing says it is whole: the engine holds a copy of the file's bytes before it reads
// any. A skeleton file is read through a stream that fails where the file ends inside what is
// read. A skeleton that cannot be read or is not there is kept from its mesh, which the
// engine would leave without its animations and say so only in its log, and is told once the
// mesh is read. Whatever listened to the engine before goes on hearing from it.
class CheckedLoads : public Ogre::ResourceLoadingListener, public Ogre::MeshSerializerListener {
public:
    CheckedLoads()
        : mPreviousLoads(Ogre::ResourceGroupManager::getSingleton().getLoadingListener()),
          mPreviousMeshes(Ogre::MeshManager::getSingleton().getListener()) {
        Ogre::ResourceGroupManager::getSingleton().setLoadingListener(this);
        Ogre::MeshManager::getSingleton().setListener(this);
    }
    ~CheckedLoads() override {
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        if (groups.getLoadingListener() == this)
            groups.setLoadingListener(mPreviousLoads);
        Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
        if (meshes.getListener() == this)
            meshes.setListener(mPreviousMeshes);
    }
    CheckedLoads(const CheckedLoads&) = delete;
    CheckedLoads& operator=(const CheckedLoads&) = delete;

    Ogre::DataStreamPtr resourceLoading(const Ogre::String& name, const Ogre::String& group,
                                        Ogre::Resource* resource) override {
        return mPreviousLoads ? mPreviousLoads->resourceLoading(name, group, resource) : Ogre::DataStreamPtr();
    }
    void resourceStreamOpened(const Ogre::String& name, const Ogre::String& group, Ogre::Resource* resource,
                              Ogre::DataStreamPtr& stream) override {
        if (mPreviousLoads)
            mPreviousLoads->resourceStreamOpened(name, group, resource, stream);
        if (!resource)
            return;
        if (resource->getCreator() == Ogre::MeshManager::getSingletonPtr()) {
            const auto bytes = std::make_shared<Ogre::MemoryDataStream>(name, stream);
            const std::string why =
                rules::meshFileFault(std::string_view(reinterpret_cast<const char*>(bytes->getPtr()), bytes->size()));
            if (!why.empty())
                OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, why, "CheckedLoads::resourceStreamOpened");
            stream = bytes;
        } else if (resource->getCreator() == Ogre::SkeletonManager::getSingletonPtr()) {
            stream = std::make_shared<WholeFileStream>(stream);
        }
    }
    bool resourceCollision(Ogre::Resource* resource, Ogre::ResourceManager* manager) override {
        return mPreviousLoads ? mPreviousLoads->resourceCollision(resource, manager) : true;
    }

    void processMaterialName(Ogre::Mesh* mesh, Ogre::String* material) override {
        if (mPreviousMeshes)
            mPreviousMeshes->processMaterialName(mesh, material);
    }
    void processMeshCompleted(Ogre::Mesh* mesh) override {
        if (mPreviousMeshes)
            mPreviousMeshes->processMeshCompleted(mesh);
    }
    void processSkeletonName(Ogre::Mesh* mesh, Ogre::String* skeleton) override {
        if (mPreviousMeshes)
            mPreviousMeshes->processSkeletonName(mesh, skeleton);
        if (skeleton->empty())
            return;
        const Ogre::String& group = mesh->getGroup();
        if (!Ogre::ResourceGroupManager::getSingleton().resourceExists(group, *skeleton)) {
            mSkeletonFault = {Ogre::Exception::ERR_FILE_NOT_FOUND,
                              rules::describe({{rules::Damage::SkeletonMissing, *skeleton, group, "", "", "", 0,
                                                mesh->getName()}})};
        } else {
            const Ogre::String why = whyUnreadable(*skeleton, group);
            if (why.empty())
                return;
            mSkeletonFault = {Ogre::Exception::ERR_INVALIDPARAMS,
                              rules::describe({{rules::Damage::SkeletonUnreadable, *skeleton, group, "", "", why, 0,
                                                mesh->getName()}})};
        }
        skeleton->clear();
    }

    // The skeleton that was kept from the mesh read last, and why; none when it was not.
    const Fault& skeletonFault() const { return mSkeletonFault; }

private:
    // Why skeleton `skeleton` of `group` cannot be read whole, loaded as the mesh would load
    // it; empty when it can, and then the mesh finds it loaded.
    static Ogre::String whyUnreadable(const Ogre::String& skeleton, const Ogre::String& group) {
        try {
            const Ogre::SkeletonPtr read = Ogre::static_pointer_cast<Ogre::Skeleton>(
                Ogre::SkeletonManager::getSingleton().load(skeleton, group));
            if (read->getNumBones() > 0)
                return "";
            read->unload();
            return "it holds no bone";
        } catch (const Ogre::Exception& e) {
            return e.getDescription();
        }
    }

    Ogre::ResourceLoadingListener* const mPreviousLoads;
    Ogre::MeshSerializerListener* const mPreviousMeshes;
    Fault mSkeletonFault;
};

// Whether a vertex assigned to bone `bone` is blended with a bone of a skeleton of `bones`.
bool boneExists(unsigned short bone, std::size_t bones) { return bone < bones; }

// Why `mesh` cannot be drawn with its skeleton; empty when it can. A vertex assigned to a bone
// that the skeleton does not have stops the process when the mesh is first drawn: the engine
// blends it with whatever lies past the skeleton's bones.
Ogre::String assignedBoneFault(const Ogre::Mesh& mesh) {
    const Ogre::SkeletonPtr& skeleton = mesh.getSkeleton();
    if (!skeleton)
        return "";
    skeleton->load();
    const std::size_t bones = skeleton->getNumBones();
    const auto fault = [&](const Ogre::Mesh::VertexBoneAssignmentList& assignments) -> Ogre::String {
        for (const auto& assignment : assignments) {
            if (!boneExists(assignment.second.boneIndex, bones))
                return "it assigns vertex " + std::to_string(assignment.second.vertexIndex) + " to bone " +
                       std::to_string(assignment.second.boneIndex) + ", and skeleton " + skeleton->getName() +
                       " has " + std::to_string(bones) + " bones";
        }
        return "";
    };
    Ogre::String why = fault(mesh.getBoneAssignments());
    for (const Ogre::SubMesh* sub : mesh.getSubMeshes()) {
        if (why.empty())
            why = fault(sub->getBoneAssignments());
    }
    return why;
}

// Why `mesh`, loaded, cannot be shown; no fault when it can.
Fault loadedMeshFault(const Ogre::Mesh& mesh, const CheckedLoads& check) {
    if (mesh.getNumSubMeshes() == 0)
        return {Ogre::Exception::ERR_INVALIDPARAMS, unreadableMesh(mesh.getName(), mesh.getGroup(), "it holds no sub-mesh")};
    if (!check.skeletonFault().description.empty())
        return check.skeletonFault();
    const Ogre::String bones = assignedBoneFault(mesh);
    if (!bones.empty())
        return {Ogre::Exception::ERR_INVALIDPARAMS, unreadableMesh(mesh.getName(), mesh.getGroup(), bones)};
    return {};
}

// Loads `mesh` if it is not yet, naming it when it cannot be read whole, holds nothing to draw,
// asks for a skeleton that cannot be read or assigns a vertex to a bone that it does not have;
// such a mesh is not left loaded. A file that is not there at all is left to the engine's
// message, which names it.
Ogre::MeshPtr loadMesh(const Ogre::String& mesh, const Ogre::String& group, const char* source) {
    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
    const Ogre::MeshPtr before = meshes.getByName(mesh, group);
    if (before && before->isLoaded())
        return before;
    const CheckedLoads check;
    Ogre::MeshPtr loaded;
    try {
        loaded = meshes.load(mesh, group);
    } catch (const Ogre::FileNotFoundException&) {
        throw;
    } catch (const Ogre::Exception& e) {
        const Ogre::MeshPtr failed = meshes.getByName(mesh, group);
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                    unreadableMesh(mesh, failed ? failed->getGroup() : Ogre::String("-"), e.getDescription()), source);
    }
    const Fault fault = loadedMeshFault(*loaded, check);
    if (fault.description.empty())
        return loaded;
    loaded->unload();
    OGRE_EXCEPT(fault.code, fault.description, source);
}

[[noreturn]] void refuseMeshList(const std::string& file, const std::string& why) {
    OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                "\"" + file + "\", the list of the data set's meshes, is damaged: " + why, "loadMeshes");
}

}

const char* const kMeshListFile = "meshes.manifest";

Ogre::String unreadableMesh(const Ogre::String& mesh, const Ogre::String& group, const Ogre::String& why) {
    return rules::describe({{rules::Damage::MeshUnreadable, mesh, group, "", "", why}});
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

void loadMeshes(const std::string& meshList) {
    requireRegularFile(meshList, "loadMeshes");
    const rules::MeshList listed = rules::parseMeshList(readWholeFile(meshList));
    if (!listed.fault.empty())
        refuseMeshList(meshList, listed.fault);
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    for (const std::string& mesh : listed.meshes) {
        if (!groups.resourceExistsInAnyGroup(mesh))
            OGRE_EXCEPT(Ogre::Exception::ERR_FILE_NOT_FOUND,
                        rules::describe({{rules::Damage::MeshMissing, mesh, "", "", "", "", 0, meshList}}),
                        "loadMeshes");
        loadMesh(mesh, groups.findGroupContainingResource(mesh), "loadMeshes");
    }
    for (const Ogre::String& group : groups.getResourceGroups()) {
        const Ogre::StringVectorPtr meshes = groups.findResourceNames(group, "*.mesh");
        for (const Ogre::String& mesh : *meshes)
            loadMesh(mesh, group, "loadMeshes");
    }
}

}
