/*
 * Routes the record's file calls through one table: the system's own, or a test's copy until null
 * restores them.
 */
#include "game/files/SystemCalls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Solvane {
namespace files {

namespace {

const SystemCalls kReal{::read, ::write, ::fchmod, ::linkat, ::renameat};

SystemCalls current = kReal;

}

const SystemCalls& systemCalls() { return current; }

const SystemCalls& realSystemCalls() { return kReal; }

void setSystemCallsForTests(const SystemCalls* calls) { current = calls ? *calls : kReal; }

}
}
