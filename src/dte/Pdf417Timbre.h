#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace abarrix {
class Database;
}

namespace abarrix::dte {

// What the printed electronic receipt shows of its document: the identification, the VAT it
// includes, the stamp and the authorising resolution.
struct TimbreImpreso {
    int tipoDte = 39;
    int folio = 0;
    QString ted;  // the stamp's XML, printed as a PDF417 symbol
    QString rutEmisor;
    double total = 0;
    double iva = 0;
    int nroResolucion = 0;
    QDate fechaResolucion;
};

// The document of a registered sale (DTE_DOCUMENTO by NROOPERACION), or of a folio; none when
// the sale issued no electronic receipt. The resolution comes from the cover of the document's
// envelope, else of the latest envelope, else the settings NroResolucion and FechaResolucion
// (dd/mm/yyyy or yyyy-mm-dd) of DTE_AJUSTES. Throws DbError.
std::optional<TimbreImpreso> timbreDeOperacion(Database& db, int nroOperacion);
std::optional<TimbreImpreso> timbreDeFolio(Database& db, int tipoDte, int folio);

// The text lines around the symbol, as the SII lays out the printed receipt: above it the
// document's name and folio, the issuer's RUT and (type 39) the VAT it includes; below it the
// stamp's caption, the resolution and where to verify the document.
QStringList lineasSobreTimbre(const TimbreImpreso& t);
QStringList lineasBajoTimbre(const TimbreImpreso& t);

// The stamp for a text receipt: those lines and the symbol as a raster image, centred, in
// the receipt's code page (`codificar`).
QByteArray timbreEscPos(const TimbreImpreso& t, const std::function<QByteArray(const QString&)>& codificar);
// A text receipt with the stamp inserted before its closing code (ESC f) of the last page.
QByteArray boletaConTimbre(const QByteArray& boleta, const QByteArray& timbre);

// The stamp for a receipt laid out as a document: HTML with the symbol as an inline picture.
QString timbreHtml(const TimbreImpreso& t);

}  // namespace abarrix::dte
