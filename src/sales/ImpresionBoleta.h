#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QString>
#include <stdexcept>

namespace abarrix {

struct AppContext;
class Database;

namespace reports {
class SalidaInforme;
}

// The receipt of a sale registered just now, as the till knows it.
struct BoletaRegistrada {
    int nroOperacion = 0;  // TOTOPERC.NROOPERACION of the registered sale
    int venta = 1;         // which of the three open sales (1..3): chooses VtaConta, VtaConta2, VtaConta3
    QString nroBoleta;     // the receipt number text; empty: taken from BOLETAS of the operation
};

// Prints the receipt of a registered sale the way TipoBoleta says: "0" the report receipt
// (VtaConta*.rpt, CopiasBoleta copies, through `salida`), "1" the text receipt of LargoBoleta,
// anything else the long text receipt, both written to PuertoBoleta.
// Reads the registered operation (TOTOPERC, TRXSOPER, MAESPRDT), so it works at any time after
// the registration's commit, whether or not the temporary lines are still there.
// Every failure is told through ctx.prompter (a text printer that cannot be written to gives
// "¡¡ Falta conectar la impresora de boletas  o Desactive la  casilla Imprimir Boleta !!");
// returns false then. The sale stays registered either way; ReimprimirBoleta prints it later.
bool ImprimirBoleta(AppContext& ctx, const BoletaRegistrada& boleta, reports::SalidaInforme& salida);

// The receipt of an operation registered earlier, printed again the way TipoBoleta says now
// (the report receipt uses VtaConta.rpt). Same failures and result as above.
bool ReimprimirBoleta(AppContext& ctx, int nroOperacion, reports::SalidaInforme& salida);

// The report receipt (VtaConta.rpt) of a registered operation in the print preview, from which it
// may be printed or saved as PDF, whatever TipoBoleta says. Same failures and result as above.
bool VerBoleta(AppContext& ctx, int nroOperacion, reports::SalidaInforme& salida);

// ---- The pieces, for the receipts menu and tests.

struct LineaBoleta {
    QString codigo;
    QString descripcion;  // the product's MAESPRDT.DESCRIPCION
    double cantidad = 0;
    double precio = 0;
    double total = 0;     // the line's amount after its share of the discount
    bool exento = false;  // IMPUESTO 2
};

struct DatosBoleta {
    QString nroBoleta;
    QDateTime fecha;
    QList<LineaBoleta> lineas;
    double subtotal = 0;
    double descuento = 0;
    double total = 0;  // the sale's exact total (TOTOPERC.TOTAL)
    double redondeo = 0;  // the cash rounding of its payment; 0 when not rounded
    double exento() const;
    double pagado() const { return total + redondeo; }
    double afecto() const { return total - exento(); }
};

// The receipt of a registered operation. Throws ErrorBoleta with "Error en lectura Base
// Temporal. Contacte Distribuidor." when a line's product is missing or the operation is unknown.
DatosBoleta LeerBoleta(Database& db, int nroOperacion);

// Code page 850, the Western European page of ESC/POS printers (selected with ESC t 2): what a
// Spanish receipt needs; anything else outside ASCII prints as "?".
QByteArray cp850(const QString& texto);

// The bytes of a text receipt, ready for the printer (CP850, selected with ESC t 2).
// Type "1": `largo` 1..4 (7, 12, 17 or 20 product lines a page); a sale with more lines goes on
// over further pages of the same length, and only the last one carries the totals, which cover
// every line. Any other length gives nothing.
QByteArray BoletaTexto(const DatosBoleta& boleta, int largo);
// Type "2": every line, no filling; quantities "00.00" with decimals, "0" without.
QByteArray BoletaTextoLarga(const DatosBoleta& boleta, bool montosConDecimales);


// ---- The layout of pre-printed receipt forms (table IMPBOLETA, one row).

// The layout screen's boxes, by column, in their Enter order.
const QStringList& columnasImpBoleta();
// The columns holding positions (integers); the rest are the font size, font and maximum lines.
bool esPosicionImpBoleta(const QString& columna);

// The stored row as texts by column (empty texts when there is no row). Throws DbError.
QMap<QString, QString> leerImpBoleta(Database& db);
// Writes every column (an empty text stores nothing); creates the row when there is none.
// Throws DbError; the caller checks the positions first.
void grabarImpBoleta(Database& db, const QMap<QString, QString>& valores);

// One text of the layout test page, at its position in printer units.
struct TextoEnPosicion {
    int x = 0;
    int y = 0;
    QString texto;
    bool operator==(const TextoEnPosicion&) const = default;
};
// The test page of a layout: each field's sample text at its position, and three product lines.
QList<TextoEnPosicion> paginaPruebaImpBoleta(const QMap<QString, QString>& valores, const QDate& hoy);

class ErrorBoleta : public std::runtime_error {
public:
    explicit ErrorBoleta(const QString& mensaje)
        : std::runtime_error(mensaje.toStdString()), m_mensaje(mensaje)
    {
    }
    QString mensaje() const { return m_mensaje; }

private:
    QString m_mensaje;
};

}  // namespace abarrix
