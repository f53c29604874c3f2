#include "sales/ui/Reproductor.h"

#include <QFileInfo>
#include <QUrl>

#ifdef ABARRIX_SONIDO
#include <QAudioOutput>
#include <QMediaPlayer>
#include <QSoundEffect>
#endif

namespace abarrix {

#ifdef ABARRIX_SONIDO
// Short wav sounds play with low latency as effects; any other file goes to the media player.
struct Reproductor::Privado {
    QSoundEffect efecto;
    QMediaPlayer reproductor;
    QAudioOutput salida;
    Privado() { reproductor.setAudioOutput(&salida); }
};
#else
struct Reproductor::Privado {};
#endif

Reproductor::Reproductor(QObject* parent) : QObject(parent) {}

Reproductor::~Reproductor() = default;

EntornoOprVenta::Sonido Reproductor::reproducir(const QString& ruta)
{
    if (!QFileInfo(ruta).isFile())
        return EntornoOprVenta::Sonido::SinArchivo;
#ifdef ABARRIX_SONIDO
    if (!d)
        d = std::make_unique<Privado>();  // the audio system is reached at the first sound
    const QUrl url = QUrl::fromLocalFile(ruta);
    if (ruta.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive)) {
        d->efecto.setSource(url);
        d->efecto.play();
        return EntornoOprVenta::Sonido::Reproducido;
    }
    d->reproductor.setSource(url);
    if (d->reproductor.error() != QMediaPlayer::NoError)
        return EntornoOprVenta::Sonido::NoReproducido;
    d->reproductor.play();
    return EntornoOprVenta::Sonido::Reproducido;
#else
    return EntornoOprVenta::Sonido::NoReproducido;
#endif
}

}  // namespace abarrix
