#pragma once
// The one way a price alert makes a sound: a tone, or a wave file. Both return at
// once and play on their own while the window goes on; a sound that cannot be played
// (no audio device, a file that cannot be read) is dropped without a message. The
// desktop plays through Qt Multimedia; tests install a sound that records the calls.

#include "platform/CString.h"

class CAlertSound {
public:
    virtual ~CAlertSound() = default;
    // A tone of `frequency` Hz for `milliseconds`; a tone still playing starts over.
    virtual void Beep(int frequency, int milliseconds) = 0;
    // The wave file at `path`; a sound still playing starts over with this one.
    virtual void PlayWaveFile(const CString& path) = 0;
};

// The sound installed, or else the desktop's (made on first use, living as long as the
// application object).
CAlertSound& AlertSound();

// Installs a sound (not owned; null brings back the desktop's) and returns the one
// installed before.
CAlertSound* SetAlertSound(CAlertSound* sound);
