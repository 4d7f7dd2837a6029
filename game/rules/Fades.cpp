/*
 * Turns the remaining fade times, and the time since the title began, into alphas and show flags
 * for the curtain and the title pictures. Nothing is kept between calls, so the caller holds the
 * clocks.
 */
#include "game/rules/Fades.h"

#include <cmath>

namespace Solvane {
namespace rules {

float frameSeconds(float reported) {
    return std::isfinite(reported) && reported > 0 ? reported : 0.0f;
}

Curtain curtain(float fadeInRemaining, float fadeOutRemaining, float fadeDuration) {
    Curtain c;
    if (fadeInRemaining > 0) {
        c.visible = true;
        // A fade-in starts opaque and clears: with 0.5 s left of a 2 s fade, alpha is 0.25.
        c.alpha = fadeInRemaining / fadeDuration;
    } else if (fadeOutRemaining > 0) {
        c.visible = true;
        c.alpha = 1 - fadeOutRemaining / fadeDuration;
    }
    return c;
}

TitleFade titleFade(float t) {
    TitleFade f;
    if (t < 1) {
    } else if (t < 3) {
        f.setCopy = true;
        // Worked title times: t = 2 gives a copy alpha of 0.5, and t = 8 gives a title alpha of
        // 0.5.
        f.copyAlpha = (t - 1) * 0.5f;
    } else if (t < 4) {
        f.setCopy = true;
        f.copyAlpha = 4 - t;
    } else if (t < 6) {
        f.setCopy = true;
        f.copyAlpha = 0;
    } else if (t < 10) {
        f.setTitle = true;
        f.titleAlpha = (t - 6) * 0.25f;
    } else {
        f.setTitle = true;
        f.titleAlpha = 1;
        f.showPrompt = true;
    }
    return f;
}

}
}
