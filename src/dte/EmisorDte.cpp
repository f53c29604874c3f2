/*
 * Reads, writes and checks the shop's electronic-receipt issuer data, kept as one VARIOS row for
 * each setting kind from 60 to 68. LeerEmisor maps each row onto an EmisorDte field by its kind.
 * GuardarEmisor puts the texts and RUTs into SII form and replaces all nine rows in one
 * transaction. FaltaEnEmisor reports the first missing piece that stops receipts from being
 * issued.
 */
#include "dte/EmisorDte.h"

#include "data/Database.h"
#include "dte/XmlSii.h"

#include <QSqlQuery>

namespace abarrix::dte {

namespace {

// Setting kinds of the issuer. Texts go in ITEM as the shop's name and address do (kinds 5 and 6).
enum Tipo : int {
    // Read back as on only when VALOR is exactly 1; any other value, and a missing row, read as
    // off.
    kActiva = 60,          // ITEM 'BoletaElectronica', VALOR 1 on, 0 off
    kRut = 61,
    kRazonSocial = 62,
    kGiro = 63,
    kDireccion = 64,
    kComuna = 65,
    kNumeroResolucion = 66,  // ITEM 'NroResolucion', VALOR the number
    kFechaResolucion = 67,   // ITEM yyyy-MM-dd
    kRutEnvia = 68,
};

// The same form is used for writing and for reading the resolution date, so a saved date parses
// back; a text in any other form reads as an invalid QDate, which FaltaEnEmisor then reports.
constexpr char kFormatoFecha[] = "yyyy-MM-dd";

// One VARIOS row to write: its kind, its ITEM text and its VALOR number.
struct Fila {
    int tipo;
    QString item;
    double valor;
};

}  // namespace

EmisorDte LeerEmisor(Database& db)
{
    EmisorDte e;
    // The range covers every issuer kind in one query; if a kind appears twice, the row later in
    // ORDEN overwrites the earlier one's value.
    QSqlQuery q = db.exec(QStringLiteral("select TIPOITEM, ITEM, VALOR from VARIOS where TIPOITEM between :desde and"
                                         " :hasta order by ORDEN"),
                          {{QStringLiteral("desde"), int(kActiva)}, {QStringLiteral("hasta"), int(kRutEnvia)}});
    while (q.next()) {
        const QString item = q.value(1).toString();
        const double valor = q.value(2).toDouble();
        switch (q.value(0).toInt()) {
        case kActiva: e.activa = valor == 1; break;
        case kRut: e.rut = item; break;
        case kRazonSocial: e.razonSocial = item; break;
        case kGiro: e.giro = item; break;
        case kDireccion: e.direccion = item; break;
        case kComuna: e.comuna = item; break;
        // VALOR is a double, and the cast drops any fraction, so 12.0 becomes 12.
        case kNumeroResolucion: e.numeroResolucion = static_cast<int>(valor); break;
        case kFechaResolucion: e.fechaResolucion = QDate::fromString(item, QLatin1String(kFormatoFecha)); break;
        case kRutEnvia: e.rutEnvia = item; break;
        default: break;
        }
    }
    return e;
}

void GuardarEmisor(Database& db, const EmisorDte& e)
{
    // rutSii gives the SII form, or empty for an invalid RUT; in that case the typed text is kept
    // trimmed, so FaltaEnEmisor still flags it when it is read back. The texts pass through
    // textoSii with the limit given for each field.
    const QList<Fila> filas{
        {kActiva, QStringLiteral("BoletaElectronica"), e.activa ? 1.0 : 0.0},
        {kRut, rutSii(e.rut).isEmpty() ? e.rut.trimmed() : rutSii(e.rut), 0},
        {kRazonSocial, textoSii(e.razonSocial, 100), 0},
        {kGiro, textoSii(e.giro, 80), 0},
        {kDireccion, textoSii(e.direccion, 70), 0},
        {kComuna, textoSii(e.comuna, 20), 0},
        {kNumeroResolucion, QStringLiteral("NroResolucion"), double(e.numeroResolucion)},
        {kFechaResolucion, e.fechaResolucion.toString(QLatin1String(kFormatoFecha)), 0},
        {kRutEnvia, rutSii(e.rutEnvia).isEmpty() ? e.rutEnvia.trimmed() : rutSii(e.rutEnvia), 0},
    };
    Transaction tr(db);
    // Deleting before inserting leaves one row per kind, however many the table held before, and
    // nothing is committed unless all nine rows are written.
    for (const Fila& f : filas) {
        db.exec(QStringLiteral("delete from VARIOS where TIPOITEM = :t"), {{QStringLiteral("t"), f.tipo}});
        db.exec(QStringLiteral("insert into VARIOS (TIPOITEM, ITEM, VALOR) values (:t, :i, :v)"),
                {{QStringLiteral("t"), f.tipo}, {QStringLiteral("i"), f.item}, {QStringLiteral("v"), f.valor}});
    }
    tr.commit();
}

QString FaltaEnEmisor(const EmisorDte& e)
{
    // The checks run in this order and stop at the first fault, so an issuer that is missing
    // everything reports only the RUT. rutEnvia is not checked here; ArmarEnvioBoleta checks it on
    // its own.
    if (rutSii(e.rut).isEmpty())
        return QStringLiteral("El RUT del emisor no es válido.");
    if (e.razonSocial.trimmed().isEmpty())
        return QStringLiteral("Falta la razón social del emisor.");
    if (e.giro.trimmed().isEmpty())
        return QStringLiteral("Falta el giro del emisor.");
    if (e.direccion.trimmed().isEmpty() || e.comuna.trimmed().isEmpty())
        return QStringLiteral("Faltan la dirección y la comuna del emisor.");
    // A resolution number of 0 passes; only numbers outside 0–999999 or an invalid date fail this
    // check.
    if (e.numeroResolucion < 0 || e.numeroResolucion > 999999 || !e.fechaResolucion.isValid())
        return QStringLiteral("Faltan el número y la fecha de la resolución del SII.");
    return {};
}

}  // namespace abarrix::dte
