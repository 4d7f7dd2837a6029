#pragma once

// The kinds of sound a caller can ask for; 0 marks a cleared table record.
enum SoundType {
    SOUND_TYPE_NONE = 0,
    SOUND_TYPE_3D = 1,
    SOUND_TYPE_3D_LOOPED = 2,
    SOUND_TYPE_2D = 3,
    SOUND_TYPE_2D_LOOPED = 4,
};
