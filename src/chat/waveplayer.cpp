#include "chat/waveplayer.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QFile>
#include <QMediaDevices>
#include <QtEndian>

WavePlayer::WavePlayer(QObject* owner) : QObject(owner) {}

WavePlayer::~WavePlayer() { stop(); }

WavePlayer& WavePlayer::of(QObject& owner)
{
    if (auto* p = owner.findChild<WavePlayer*>(QString(), Qt::FindDirectChildrenOnly)) return *p;
    return *new WavePlayer(&owner);
}

QByteArray WavePlayer::resource(int id)
{
    QFile f(QStringLiteral(":/CUSTOM/%1").arg(id));
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

std::optional<WavePlayer::Wave> WavePlayer::parse(const QByteArray& image)
{
    const auto* d = reinterpret_cast<const uchar*>(image.constData());
    const qsizetype n = image.size();
    if (n < 12 || image.left(4) != "RIFF" || image.mid(8, 4) != "WAVE") return std::nullopt;

    Wave w;
    bool haveFormat = false;
    qsizetype pos = 12;
    while (pos + 8 <= n) {
        const QByteArray tag = image.mid(pos, 4);
        const qsizetype size = qFromLittleEndian<quint32>(d + pos + 4);
        const qsizetype body = pos + 8;
        if (size > n - body) return std::nullopt;
        if (tag == "fmt ") {
            if (size < 16) return std::nullopt;
            const int tagFormat = qFromLittleEndian<quint16>(d + body);
            const int channels = qFromLittleEndian<quint16>(d + body + 2);
            const int rate = int(qFromLittleEndian<quint32>(d + body + 4));
            const int bits = qFromLittleEndian<quint16>(d + body + 14);
            if (tagFormat != 1 || channels < 1 || channels > 2 || rate <= 0) return std::nullopt;
            if (bits == 8) w.format.setSampleFormat(QAudioFormat::UInt8);
            else if (bits == 16) w.format.setSampleFormat(QAudioFormat::Int16);
            else return std::nullopt;
            w.format.setChannelCount(channels);
            w.format.setSampleRate(rate);
            haveFormat = true;
        } else if (tag == "data") {
            if (!haveFormat) return std::nullopt;
            w.dataOffset = body;
            w.dataSize = size;
            return w;
        }
        pos = body + size + (size & 1); // chunks are word aligned
    }
    return std::nullopt;
}

void WavePlayer::PlayResource(int id)
{
    emit Requested(id);
    play(resource(id));
}

void WavePlayer::play(const QByteArray& image)
{
    // Whatever is playing stops, even when the new sound cannot be played.
    stop();
    const std::optional<Wave> wave = parse(image);
    if (!wave) return;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return;

    buffer_ = new QBuffer(this);
    buffer_->setData(image.mid(wave->dataOffset, wave->dataSize));
    buffer_->open(QIODevice::ReadOnly);
    sink_ = new QAudioSink(device, wave->format, this);
    connect(sink_, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::IdleState) finished();
    });
    sink_->start(buffer_);
    if (sink_->error() != QAudio::NoError) stop();
}

void WavePlayer::finished()
{
    // Let the sink go once everything has been played out; doing it later
    // keeps us out of the sink's own signal.
    QAudioSink* sink = sink_;
    QBuffer* buffer = buffer_;
    sink_ = nullptr;
    buffer_ = nullptr;
    if (sink) {
        sink->disconnect(this);
        sink->stop();
        sink->deleteLater();
    }
    if (buffer) buffer->deleteLater();
}

void WavePlayer::stop()
{
    if (sink_) {
        sink_->disconnect(this);
        sink_->stop();
        delete sink_;
        sink_ = nullptr;
    }
    delete buffer_;
    buffer_ = nullptr;
}

bool WavePlayer::playing() const { return sink_ && sink_->state() == QAudio::ActiveState; }
