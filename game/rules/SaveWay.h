#pragma once

namespace Solvane {
namespace rules {

// What holds the name "<record>.tmp" as a save begins.
enum class TemporaryName {
    Free,        // nothing, or a stale entry of this user's, now removed
    Ours,        // this user's entry, which it may not remove (its folder is closed to it now)
    OursFolder,  // this user's folder: not the game's to remove
    Another,     // another user's entry of any kind, which this user may not remove
};

// What a save found of its record, its folder and its temporary name.
struct SaveFindings {
    bool recordExists = false;
    bool ownerMayWrite = true;  // the owner's write bit
    // 0, or why this process may not write the record (its own rights, not the owner's bit).
    int recordAccess = 0;
    unsigned long recordNames = 1;
    // The record did not read whole: its old bytes must be kept beside it first.
    bool keepOld = false;
    // 0, or why this process may not make names in the record's folder.
    int folderAccess = 0;
    TemporaryName temporary = TemporaryName::Free;
    // 0, or why the temporary file could not be made or given the record's owner, once tried.
    int temporaryError = 0;
};

enum class SaveWay {
    Anew,     // through the temporary file, renamed over the record
    InPlace,  // the record itself is rewritten
    Direct,   // no record yet: it is made itself, exclusively
    Refused,
};

enum class SaveRefusal { None, ReadOnly, NotThisUsers, Blocked };

struct SaveDecision {
    SaveWay way = SaveWay::Anew;
    SaveRefusal refusal = SaveRefusal::None;
    // When refused for Blocked: what stood in the way of the temporary file.
    int error = 0;
    // The temporary name is another user's, and the save goes another way for it.
    bool temporaryTaken = false;
};

// The way a save goes. Through the temporary file whenever it can be made; otherwise a record
// this process may write is rewritten in place, unless its old bytes must be kept (no copy
// could be made there) or it has a second name (the rewrite would change another file); and
// where no record exists yet and only another user's temporary name is in the way, the record
// is made itself. A record its owner keeps read-only, or this user may not write, is refused.
SaveDecision decideSave(const SaveFindings& found);

}
}
