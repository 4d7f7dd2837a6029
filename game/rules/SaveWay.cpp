/*
 * Turns what a save found about its record, folder and temporary name into the way it writes. It
 * ranks the obstacles to the temporary file, then falls back to an in-place or direct write only
 * where they allow it.
 */
#include "game/rules/SaveWay.h"

#include <cerrno>

namespace Solvane {
namespace rules {

namespace {

// What keeps the temporary file from being made: 0 when nothing does.
int obstacle(const SaveFindings& found) {
    // A failed attempt outranks folder rights, which outrank what holds the name.
    if (found.temporaryError)
        return found.temporaryError;
    if (found.folderAccess)
        return found.folderAccess;
    switch (found.temporary) {
    case TemporaryName::Free:
        return 0;
    case TemporaryName::Ours:
        return EACCES;
    case TemporaryName::OursFolder:
        return EISDIR;
    case TemporaryName::Another:
        return EEXIST;
    }
    return 0;
}

SaveDecision refused(SaveRefusal why, int error, bool taken) { return {SaveWay::Refused, why, error, taken}; }

}

SaveDecision decideSave(const SaveFindings& found) {
    // Both refusals are checked before the temporary file, so a read-only record is refused even
    // when a temporary file could be made.
    if (found.recordExists && !found.ownerMayWrite)
        return refused(SaveRefusal::ReadOnly, 0, false);
    if (found.recordExists && found.recordAccess == EACCES)
        return refused(SaveRefusal::NotThisUsers, EACCES, false);
    const int error = obstacle(found);
    if (!error)
        return {};
    // Only another user's name: nothing else stands in the way.
    const bool taken = found.temporary == TemporaryName::Another;
    const bool takenOnly = taken && error == EEXIST;
    if (!found.recordExists)
        return takenOnly ? SaveDecision{SaveWay::Direct, SaveRefusal::None, 0, true}
                         : refused(SaveRefusal::Blocked, error, taken);
    const bool byRights = error == EACCES || error == EPERM;
    // Example: an existing writable record with one name, no old bytes to keep and only an EACCES
    // obstacle is rewritten in place.
    if (found.keepOld || !(byRights || takenOnly) || found.recordAccess != 0 || found.recordNames > 1)
        return refused(SaveRefusal::Blocked, error, taken);
    return {SaveWay::InPlace, SaveRefusal::None, 0, taken};
}

}
}
