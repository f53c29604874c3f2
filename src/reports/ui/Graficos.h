#pragma once

#include "reports/SalidaInforme.h"

#include <QImage>
#include <QMap>

class QPaintDevice;

namespace abarrix::reports {

// The report's charts drawn with Qt Charts, each as a picture by the name its <img> gives
// ("grafico:<nombre>"), sharp at the resolution of `dispositivo` (up to print quality). Empty
// in a program without widgets, where the charts cannot be drawn.
QMap<QString, QImage> imagenesDeGraficos(const Documento& documento, const QPaintDevice& dispositivo);

// One chart as a picture of `tamano` pixels of 96 dpi, drawn `escala` times finer.
QImage dibujarGrafico(const Grafico& grafico, const QSize& tamano, qreal escala);

}  // namespace abarrix::reports
