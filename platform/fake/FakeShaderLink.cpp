#include "platform/ShaderLink.h"

namespace Platform {

// Tests have no GL context of the game's: there is nothing to link on.
bool shadersLink(const std::string&, const std::string&, std::string& log) {
    log.clear();
    return true;
}

}
