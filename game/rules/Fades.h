#pragma once

namespace Solvane {
namespace rules {

// A frame time that is not a finite, non-negative number counts as no time at all.
float frameSeconds(float reported);

// The full-screen curtain after this frame's time was taken off both remaining times.
struct Curtain {
    bool visible = false;
    float alpha = 0;  // 0 clear, 1 opaque
};
// A running fade-in wins over a fade-out; both share the duration of the fade started last.
Curtain curtain(float fadeInRemaining, float fadeOutRemaining, float fadeDuration);

// The title's time line: a plate fades in and out, then the title picture fades in and
// the prompt appears. Fields that are not set leave the picture as it was.
struct TitleFade {
    bool setCopy = false;
    float copyAlpha = 0;
    bool setTitle = false;
    float titleAlpha = 0;
    bool showPrompt = false;
};
TitleFade titleFade(float t);

}
}
