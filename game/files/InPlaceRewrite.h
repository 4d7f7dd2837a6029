#pragma once

#include <string>

namespace Solvane {
namespace files {

class RecordPlace;
struct RecordRead;

// What rewriting the record in place did.
struct InPlaceResult {
    int error = 0;  // 0: the record holds the whole new text
    // It does, but a call that finishes the rewrite failed (0: none did).
    int unfinishedError = 0;
    // On an error: whether the record is known to hold its old bytes again. False when the
    // rewrite wrote, and neither reading it back nor putting the old bytes back worked.
    bool putBack = true;
};

// Rewrites the record at `place`, still the regular file `old` read, with `text`. Shorter text
// is padded with line feeds to the old length and flushed before the file is cut, so that a
// rewrite stopped between the two (a kill, a crash, a power loss) still reads whole. A rewrite
// that fails after its first byte is written must not leave the caller unsure whether the
// play reached the file: the file is read back, and unless it holds the whole new text, the
// old bytes are put back; the result says whether that worked.
InPlaceResult rewriteInPlace(const RecordPlace& place, const std::string& text, const RecordRead& old);

}
}
