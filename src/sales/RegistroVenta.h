#pragma once

#include <QList>
#include <QString>

#include <chrono>
#include <functional>

namespace abarrix {

class Database;

// The inputs of the sale registration, in the order the procedure REGISTRAVENTA takes them.
struct DatosRegistroVenta {
    int TEMPORAL = 1;             // 1..3: TMPVENTA, TMPVENT2 or TMPVENT3
    int TIPOVENTA = 0;            // operation type (TOTOPERC.TIPOOPERACION)
    double SUBTOTALVENTA = 0;
    double DESCUENTOVENTA = 0;
    double TOTALVENTA = 0;
    QString VENDEDOR;             // always empty; the seller goes in CODVENDEDOR
    QString USUARIO;              // who registers it
    int TIPOCREDITO = 2;          // credit-kind combo index + 1
    QString IDAUX;                // responsible person or customer (returns, shrinkage, credit)
    QString CAUSAAUX;             // cause (shrinkage, returns)
    int OPERCONBOL = 0;           // 1: issue a receipt from the register's counter
    int TIPOCREDITOAUX = 0;       // 0 receipt or table, 1 account book, 2 mixed
    double TOTALCONBOL = 0;       // cash part of a mixed payment
    int CAJA = 0;                 // register number (CAJAS.CAJA_ID)
    int CODEVENTO = 0;
    int CODVENDEDOR = 0;          // salesperson code
    double AFECTO = 0;            // taxable amount
    QString DOCUMENTO;            // document number of a non-cash payment
    QString FORMAPAGO;            // means of payment: "EFECTIVO", "T. CREDITO", ...; empty is cash
};

// One line of the registered sale, as it stood in the temporary table.
struct LineaVentaRegistrada {
    QString CODIDBASICO;
    QString DESCRIPCION;
    double PRECIO = 0;
    double CANTIDAD = 0;
    double SUBTOTAL = 0;
    double DESCUENTO = 0;
    double TOTAL = 0;
};

struct VentaRegistrada {
    int BOLETA = 0;         // receipt number issued; 0 when OPERCONBOL was 0
    int NROOPERACION = 0;   // TOTOPERC.NROOPERACION of the new operation
    QList<LineaVentaRegistrada> lineas;  // the lines recorded (they leave the temporary table)
};

// How long a sale keeps trying while other registers hold the rows it must change.
inline constexpr std::chrono::milliseconds kEsperaVentaEnConflicto{20000};
// A sale given up after that wait says so with this text, the engine's own text after it.
inline const QString kVentaEnConflicto = QStringLiteral(
    "Otra caja estaba modificando los mismos datos (stock, correlativo o caja) y la venta no se pudo "
    "registrar después de esperar. Intente nuevamente.");

// Records the register's temporary lines of sale TEMPORAL as one operation, all or nothing, in
// one transaction: header, lines, stock and its journal, receipt and counter, cash movement and
// balance; the temporary lines are consumed. A clash with another register's concurrent
// registration is retried after a pause, for up to kEsperaVentaEnConflicto. Throws DbError with
// a readable message when nothing was recorded.
VentaRegistrada RegistraVenta(Database& db, const DatosRegistroVenta& datos);
// The same, with further work that belongs to the operation (a credit sale's debt) inside its
// transaction, so both are kept or neither: `antes` first, to take the shared rows it will change
// (two registers then wait for each other at the start instead of clashing at the end),
// `despues` right after the operation is recorded.
struct TrabajoDeVenta {
    std::function<void(Database&)> antes;
    std::function<void(Database&, const VentaRegistrada&)> despues;
};
VentaRegistrada RegistraVenta(Database& db, const DatosRegistroVenta& datos, const TrabajoDeVenta& trabajo,
                              std::chrono::milliseconds esperaMaxima = kEsperaVentaEnConflicto);

}  // namespace abarrix
