#pragma once
// The desktop's alert sounds through Qt Multimedia: a wave file through a sound effect,
// and a tone as a square wave written into an audio sink on the default output (the
// sound of a PC speaker's beep). Nothing here blocks: both play while the event loop
// runs. Without an audio device, or with a file that cannot be decoded, nothing plays
// and nothing is said.

#include <QAudioFormat>
#include <QBuffer>
#include <QByteArray>
#include <QObject>

#include "alerts/ui/AlertSound.h"

class QAudioSink;
class QSoundEffect;

class CQtAlertSound final : public QObject, public CAlertSound {
public:
    explicit CQtAlertSound(QObject* parent = nullptr);
    ~CQtAlertSound() override;

    void Beep(int frequency, int milliseconds) override;
    void PlayWaveFile(const CString& path) override;

private:
    void StopTone();

    QSoundEffect* m_pWave = nullptr;
    QAudioSink* m_pTone = nullptr;
    QByteArray m_toneSamples;
    QBuffer m_toneBuffer;
};

// A square wave of `frequency` Hz lasting `milliseconds`, as the samples of `format`
// (every channel alike; 8-, 16- and 32-bit integer and float samples), at half of full
// scale. Empty for a format without a sample rate, channels or a known sample kind.
QByteArray SquareWaveSamples(const QAudioFormat& format, int frequency, int milliseconds);
