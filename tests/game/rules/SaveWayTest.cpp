/*
 * Checks decideSave, which turns what a save found about the record, its folder and the temporary
 * name into a SaveDecision. The decision holds the way to write, a refusal reason, an errno value
 * and whether another user holds the temporary name. Each case starts from plain, a writable
 * record in an open folder, and changes only the fields it names through with. The rows fix an
 * order: an owner read-only record is refused first. A closed folder still allows InPlace when one
 * record with a single name exists and nothing needs keeping. A temporary name held by another
 * user allows InPlace, or Direct when there is no record yet.
 */
#include "game/rules/SaveWay.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

using namespace Solvane::rules;

namespace {

TEST(SaveWayTest, TheWayASaveGoesFollowsFromWhatItFound) {
    using T = TemporaryName;
    using W = SaveWay;
    using R = SaveRefusal;
    // error is the errno the decision should carry, 0 when none is reported; taken is true in
    // exactly the rows where temporary is Another.
    struct Case {
        const char* name;
        SaveFindings found;  // recordExists, ownerMayWrite, recordAccess, recordNames, keepOld,
                             // folderAccess, temporary, temporaryError
        W way;
        R refusal;
        int error;
        bool taken;
    };
    // In field order: the record exists, its owner may write it, no access error, one name,
    // nothing to keep, an open folder, a free temporary name and no error making it. Together
    // these give Anew.
    const SaveFindings plain{true, true, 0, 1, false, 0, T::Free, 0};
    // Copying plain before each change keeps every case independent of the others.
    const auto with = [&plain](const std::function<void(SaveFindings&)>& change) {
        SaveFindings f = plain;
        change(f);
        return f;
    };
    const Case cases[] = {
        {"a record in an open folder", plain, W::Anew, R::None, 0, false},
        {"no record yet", with([](SaveFindings& f) { f.recordExists = false; }), W::Anew, R::None, 0, false},
        {"a damaged record is kept through the temporary file", with([](SaveFindings& f) { f.keepOld = true; }),
         W::Anew, R::None, 0, false},
        {"a second name does not matter anew", with([](SaveFindings& f) { f.recordNames = 2; }), W::Anew, R::None, 0,
         false},
        {"read-only by its owner", with([](SaveFindings& f) { f.ownerMayWrite = false; }), W::Refused, R::ReadOnly, 0,
         false},
        {"read-only wins over a closed folder",
         with([](SaveFindings& f) {
             f.ownerMayWrite = false;
             f.folderAccess = EACCES;
         }),
         W::Refused, R::ReadOnly, 0, false},
        {"another user's record", with([](SaveFindings& f) { f.recordAccess = EACCES; }), W::Refused, R::NotThisUsers,
         EACCES, false},
        // A read-only file system is said where the temporary file cannot be made.
        {"a read-only file system", with([](SaveFindings& f) {
             // EROFS on record and folder is refused as Blocked and carries EROFS, whereas EACCES
             // on the record alone gives NotThisUsers.
             f.recordAccess = EROFS;
             f.folderAccess = EROFS;
         }),
         W::Refused, R::Blocked, EROFS, false},
        {"a closed folder", with([](SaveFindings& f) { f.folderAccess = EACCES; }), W::InPlace, R::None, 0, false},
        {"a closed folder, no record", with([](SaveFindings& f) {
             // Without a record the closed folder leaves no way to write, so the folder's EACCES
             // is passed on.
             f.recordExists = false;
             f.folderAccess = EACCES;
         }),
         W::Refused, R::Blocked, EACCES, false},
        {"a closed folder, a damaged record", with([](SaveFindings& f) {
             f.folderAccess = EACCES;
             f.keepOld = true;
         }),
         W::Refused, R::Blocked, EACCES, false},
        {"a closed folder, a record with a second name", with([](SaveFindings& f) {
             f.folderAccess = EACCES;
             f.recordNames = 2;
         }),
         W::Refused, R::Blocked, EACCES, false},
        {"a folder on the way is missing", with([](SaveFindings& f) {
             f.recordExists = false;
             f.folderAccess = ENOENT;
         }),
         W::Refused, R::Blocked, ENOENT, false},
        {"the player's own name it may not remove", with([](SaveFindings& f) { f.temporary = T::Ours; }), W::InPlace,
         R::None, 0, false},
        {"the player's own folder on the name", with([](SaveFindings& f) { f.temporary = T::OursFolder; }), W::Refused,
         R::Blocked, EISDIR, false},
        {"another user's name", with([](SaveFindings& f) { f.temporary = T::Another; }), W::InPlace, R::None, 0, true},
        {"another user's name, a damaged record", with([](SaveFindings& f) {
             // With the name held by another user, a record that must be kept or that has further
             // names is refused with EEXIST.
             f.temporary = T::Another;
             f.keepOld = true;
         }),
         W::Refused, R::Blocked, EEXIST, true},
        {"another user's name, a record with a second name", with([](SaveFindings& f) {
             f.temporary = T::Another;
             f.recordNames = 3;
         }),
         W::Refused, R::Blocked, EEXIST, true},
        {"another user's name, no record yet", with([](SaveFindings& f) {
             // Among these rows Direct appears only here, with the name held by another user, no
             // record and an open folder.
             f.temporary = T::Another;
             f.recordExists = false;
         }),
         W::Direct, R::None, 0, true},
        {"another user's name, no record, a closed folder", with([](SaveFindings& f) {
             f.temporary = T::Another;
             f.recordExists = false;
             f.folderAccess = EACCES;
         }),
         W::Refused, R::Blocked, EACCES, true},
        {"the temporary file may not be given the record's owner", with([](SaveFindings& f) { f.temporaryError = EPERM; }),
         W::InPlace, R::None, 0, false},
        {"the temporary file cannot be made for want of room", with([](SaveFindings& f) { f.temporaryError = ENOSPC; }),
         W::Refused, R::Blocked, ENOSPC, false},
        {"the temporary file is refused, no record", with([](SaveFindings& f) {
             // Unlike the EPERM row above, where a record lets the save go in place, an error
             // making the temporary file with no record to rewrite is refused and carries that
             // error.
             f.recordExists = false;
             f.temporaryError = EACCES;
         }),
         W::Refused, R::Blocked, EACCES, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SaveDecision decision = decideSave(c.found);
        EXPECT_EQ(decision.way, c.way);
        EXPECT_EQ(decision.refusal, c.refusal);
        EXPECT_EQ(decision.error, c.error);
        EXPECT_EQ(decision.temporaryTaken, c.taken);
    }
}

}
