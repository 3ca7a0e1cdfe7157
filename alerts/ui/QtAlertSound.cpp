/*
 * Plays alert sounds through Qt Multimedia. Beep builds a square-wave tone with SquareWaveSamples,
 * loads it into the member buffer and streams it through a new QAudioSink on the default output.
 * PlayWaveFile hands a file to a single QSoundEffect that is made on first use. At most one tone
 * sink is current at a time. StopTone stops it, schedules its deletion and closes the buffer; it
 * runs before each new tone, when the sink goes idle, and in the destructor.
 */
#include "alerts/ui/QtAlertSound.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QFile>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <cstdint>
#include <cstring>
#include <limits>

CQtAlertSound::CQtAlertSound(QObject* parent)
    : QObject(parent)
{
}

CQtAlertSound::~CQtAlertSound()
{
    // Stops a tone that is still playing before the buffer it reads from is destroyed.
    StopTone();
}

void CQtAlertSound::Beep(int frequency, int milliseconds)
{
    // A new beep replaces a tone that is still playing, and the buffer is closed before new data
    // goes into it.
    StopTone();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    // With no output device the beep is dropped without a word.
    if (device.isNull())
        return;
    QAudioFormat format;
    format.setSampleRate(44100);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    // 44.1 kHz mono 16-bit is tried first. A device that refuses it gets its preferred format,
    // which SquareWaveSamples fills when the sample kind is one of its four.
    if (!device.isFormatSupported(format))
        format = device.preferredFormat();
    m_toneSamples = SquareWaveSamples(format, frequency, milliseconds);
    // The samples are empty for a zero or negative frequency or length, or for a sample kind that
    // cannot be written; then nothing plays.
    if (m_toneSamples.isEmpty())
        return;
    m_toneBuffer.setData(m_toneSamples);
    m_toneBuffer.open(QIODevice::ReadOnly);
    // The sink is parented to this object; StopTone clears m_pTone and deletes the sink later.
    QAudioSink* sink = new QAudioSink(device, format, this);
    m_pTone = sink;
    // Once the buffer has played out the sink goes idle: the tone is over.
    connect(sink, &QAudioSink::stateChanged, this, [this, sink](QAudio::State state) {
        // Comparing with m_pTone ignores a late signal from a sink that a newer beep has already
        // replaced.
        if (sink == m_pTone && state == QAudio::IdleState)
            StopTone();
    });
    sink->start(&m_toneBuffer);
}

void CQtAlertSound::StopTone()
{
    if (!m_pTone)
        return;
    QAudioSink* sink = m_pTone;
    // The pointer is cleared before stop(), so a signal emitted during stop() finds no current
    // sink.
    m_pTone = nullptr;
    sink->stop();
    // It may be the sink whose signal is running.
    sink->deleteLater();
    m_toneBuffer.close();
}

void CQtAlertSound::PlayWaveFile(const CString& path)
{
    // One sound effect is made on first use and reused for every file.
    if (!m_pWave)
        m_pWave = new QSoundEffect(this);
    const QUrl url = QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path.str())));
    // Only a different path changes the source; the same file keeps its loaded sound.
    if (m_pWave->source() != url)
        m_pWave->setSource(url);
    // A sound already playing starts over; one still loading plays once it is loaded.
    m_pWave->stop();
    m_pWave->play();
}

namespace {
// Appends the value's bytes in the machine's own byte order, as memcpy copies them.
template <class T>
void AppendSample(QByteArray& samples, T value)
{
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    samples.append(bytes, sizeof(T));
}

// One sample of `level` (-1 to 1) in the format's kind; false for a kind not known.
bool AppendLevel(QByteArray& samples, QAudioFormat::SampleFormat kind, double level)
{
    // Worked values at level 0.5: UInt8 gives 128+63.5 truncated to 191 (and 64 for -0.5); Int16
    // gives 16383.
    switch (kind) {
    case QAudioFormat::UInt8: AppendSample(samples, static_cast<std::uint8_t>(128 + level * 127)); return true;
    case QAudioFormat::Int16:
        AppendSample(samples, static_cast<std::int16_t>(level * std::numeric_limits<std::int16_t>::max()));
        return true;
    case QAudioFormat::Int32:
        AppendSample(samples, static_cast<std::int32_t>(level * std::numeric_limits<std::int32_t>::max()));
        return true;
    case QAudioFormat::Float: AppendSample(samples, static_cast<float>(level)); return true;
    default: return false;
    }
}
}

// Each frame's half-period index is frame*frequency*2/rate in integer arithmetic, and an even
// index means high. At 44100 Hz and 1000 Hz, frame 22 gives 44000/44100 = 0 (high) and frame 23
// gives 46000/44100 = 1 (low).
QByteArray SquareWaveSamples(const QAudioFormat& format, int frequency, int milliseconds)
{
    const qint64 rate = format.sampleRate();
    const int channels = format.channelCount();
    if (rate <= 0 || channels <= 0 || frequency <= 0 || milliseconds <= 0)
        return {};
    // Rounded down: 44100 Hz for 200 ms gives 8820 frames.
    const qint64 frames = rate * milliseconds / 1000;
    QByteArray samples;
    samples.reserve(static_cast<qsizetype>(frames * channels * format.bytesPerSample()));
    for (qint64 frame = 0; frame < frames; ++frame) {
        // High for the first half of each period, low for the second.
        const double level = (frame * frequency * 2 / rate) % 2 == 0 ? 0.5 : -0.5;
        for (int channel = 0; channel < channels; ++channel)
            if (!AppendLevel(samples, format.sampleFormat(), level))
                return {};
    }
    return samples;
}
