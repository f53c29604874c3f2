#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace abarrix {
class Database;
}

namespace abarrix::dte {

struct Caf;
struct EmisorDte;

// The anonymous receiver of a receipt.
inline const QString kRutConsumidorFinal = QStringLiteral("66666666-6");

struct LineaBoleta {
    QString codigo;
    QString nombre;
    double cantidad = 0;
    double precio = 0;     // unit price with taxes
    double descuento = 0;
    double monto = 0;      // what the line charges
    bool exenta = false;
};

// What a receipt document holds, before it is written.
struct DatosBoleta {
    int tipo = 39;
    int folio = 0;
    QDateTime momento;     // issue date and stamp time
    double tasaIva = 0.19;  // as the settings keep it (VARIOS 'IVA')
    QList<LineaBoleta> lineas;
};

struct Totales {
    qint64 neto = 0;
    qint64 exento = 0;
    qint64 iva = 0;
    qint64 total = 0;
};
// Totals of the lines: prices include VAT, the net part taken out at `tasaIva` (0.19 is 19 %).
Totales CalcularTotales(const QList<LineaBoleta>& lineas, double tasaIva);

struct DocumentoBoleta {
    int tipo = 0;
    int folio = 0;
    qint64 total = 0;
    QString ted;   // the stamp <TED>, as signed
    QString xml;   // the unsigned <DTE>, as the database keeps it (its ISO-8859-1 text)
};
// The receipt <DTE> (Documento with its stamp, not yet signed with the certificate).
DocumentoBoleta ArmarBoleta(const EmisorDte& emisor, const Caf& caf, const DatosBoleta& datos);

// Inside the sale's transaction: when the shop issues electronic receipts and operation
// `nroOperacion` drew a receipt, takes the next folio of its range and records its document.
// Throws DbError (the sale then rolls back whole) when no folio is left or the stamp fails;
// a clash with another register on the folio is an update conflict the sale retries.
std::optional<DocumentoBoleta> EmitirBoletaElectronica(Database& db, int nroOperacion);

}  // namespace abarrix::dte
