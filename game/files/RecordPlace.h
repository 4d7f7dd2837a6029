#pragma once

#include <string>

namespace Solvane {
namespace files {

// Where the record is, its links followed: an open handle of the folder that holds it and its
// name there, so that every later step works from that handle and nothing is looked up twice
// by name. A folder on the way that is not there leaves no handle: the record cannot be there.
class RecordPlace {
public:
    RecordPlace() = default;
    ~RecordPlace();
    RecordPlace(const RecordPlace&) = delete;
    RecordPlace& operator=(const RecordPlace&) = delete;

    // The folder's handle (opened for paths only), -1 when a folder on the way is missing.
    int folder() const { return mFolder; }
    bool folderMissing() const { return mFolder < 0; }
    // The record's name in the folder.
    const std::string& name() const { return mName; }
    // The record's path as messages give it.
    const std::string& path() const { return mPath; }

private:
    friend bool followLinks(const std::string& path, RecordPlace& place, std::string& why);
    void set(int folder, const std::string& name, const std::string& path);

    int mFolder = -1;
    std::string mName;
    std::string mPath;
};

// Finds the file `path` names with its links followed, those of its folders included. It need
// not exist: saving through a link that points nowhere yet creates the file it points to. A
// link is followed only when this user, root or the owner of the folder that holds it owns
// it: a link another user left in a folder not theirs could lead this one to replace any file
// it may write. Each link's owner is checked and its text read through one handle, so that it
// cannot be swapped between the two. False with `why` (the system's words, or which link was
// refused) otherwise.
bool followLinks(const std::string& path, RecordPlace& place, std::string& why);

}
}
