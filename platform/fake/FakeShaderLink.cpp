#include "platform/ShaderLink.h"

namespace Platform {

// Tests have no GL context of the game's: nothing is linked, and there is nothing to link on.
LinkState engineLink(const ShaderSources&, std::string& log) {
    log.clear();
    return LinkState::NotMade;
}

bool shadersLink(const ShaderSources&, std::string& log) {
    log.clear();
    return true;
}

}
