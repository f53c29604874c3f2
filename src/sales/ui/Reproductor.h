#pragma once

#include "sales/OprVenta.h"

#include <QObject>
#include <memory>

namespace abarrix {

// Plays the till's sound files. Built with Qt Multimedia when it is installed; otherwise every
// sound is reported as not played and the till goes on without it.
class Reproductor : public QObject {
    Q_OBJECT
public:
    explicit Reproductor(QObject* parent = nullptr);
    ~Reproductor() override;

    EntornoOprVenta::Sonido reproducir(const QString& ruta);

private:
    struct Privado;
    std::unique_ptr<Privado> d;
};

}  // namespace abarrix
