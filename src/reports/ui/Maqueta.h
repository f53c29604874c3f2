#pragma once

#include "reports/SalidaInforme.h"

#include <QImage>
#include <QMap>
#include <QSizeF>
#include <memory>

class QPainter;
class QPaintDevice;

namespace abarrix::reports {

// A filled report laid out in pages of `pagina` (device units) for `dispositivo`.
//
// Tables at the top level of the layout whose cells hold plain text (with <b>, <i>, <br/>) are
// laid out here, row by row: columns sized over all rows, header rows (<thead>) repeated on each
// page, rows never split across pages. Only each row's place in the text and its height are
// kept, and a row is read again when its page is painted, so a report of 100,000 rows is laid
// out in seconds and in little memory. Everything else (titles, paragraphs, other tables) is
// rich text laid out by QTextDocument, with `imagenes` (charts, by the name an <img src> gives)
// as its pictures.
class Maqueta {
public:
    // Throws InformeCancelado when `progreso` answers stop.
    Maqueta(const Documento& documento, QPaintDevice& dispositivo, const QSizeF& pagina,
            const QMap<QString, QImage>& imagenes = {}, Progreso* progreso = nullptr);
    ~Maqueta();
    Maqueta(const Maqueta&) = delete;
    Maqueta& operator=(const Maqueta&) = delete;

    int paginas() const;
    // Page `indice` (0-based) painted with its top left corner at the painter's origin.
    void pintar(QPainter& painter, int indice) const;
    // Tables laid out row by row here (the others are rich text).
    int tablas() const;
    // Pictures laid out in the rich text parts (charts, for instance).
    int imagenes() const;

private:
    struct Datos;
    std::unique_ptr<Datos> d;
};

}  // namespace abarrix::reports
