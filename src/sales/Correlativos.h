#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class QSqlQuery;

namespace abarrix {

class Database;

// Receipt numbers: one counter per receipt printer in CORRELATIVO (the last number issued); each
// register numbers from the counter its settings name (ImpresoraCorrelativo). The counter itself
// advances only inside the sale registration.

// The next number of that counter (its value + 1); nothing when the counter does not exist.
// Throws DbError.
std::optional<qint64> SiguienteBoleta(Database& db, const QString& impresora);

// Makes `numero` the next number of that counter (stores numero - 1). Returns false when the
// counter does not exist. Throws DbError.
bool CambiarSiguienteBoleta(Database& db, const QString& impresora, qint64 numero);

struct Contador {
    QString IMPRESORA;
    double CORRELATIVO = 0;
};
// Every counter, by name. Throws DbError.
QList<Contador> Contadores(Database& db);

struct BoletaEmitida {
    double BOLETA = 0;
    QDateTime FECHA;
    double MONTO = 0;
    QString CAJA;
    int NROOPER = 0;
};
// The receipts issued, of one register or of all (empty name), by date, read a screenful at a
// time through one open cursor: a register's history runs to many thousands, and the index
// (IX_BOLETAS_CAJA, IX_BOLETAS_FECHA) gives them in order, so the first ones come at once.
class LectorBoletas {
public:
    // Throws DbError.
    LectorBoletas(Database& db, const QString& caja);
    ~LectorBoletas();
    // Up to `maximo` further receipts; fewer at the end, which closes the cursor. Throws DbError.
    QList<BoletaEmitida> siguientes(int maximo);
    bool terminado() const { return !m_cursor; }

private:
    std::unique_ptr<QSqlQuery> m_cursor;
};
// All of them at once. Throws DbError.
QList<BoletaEmitida> BoletasEmitidas(Database& db, const QString& caja = {});

// Corrects an issued receipt: number, day (its time of day is kept) and amount. The receipt is
// found by its previous number, day, amount and register. Returns the rows changed (0 when it is
// no longer there). Throws DbError.
int CorregirBoleta(Database& db, const BoletaEmitida& anterior, double numero, const QDate& fecha,
                   double monto);

// The boxes of the receipt correction screen.
enum class CampoBoleta { Numero, Fecha, Monto };
// The message for a box holding an invalid value ("El número ingresado no es válido", ...), or
// an empty text when it is valid. Number and amount are whole numbers, the date "dd/MM/yyyy".
QString ErrorCampoBoleta(CampoBoleta campo, const QString& texto);
// The amount typed in the correction, a whole number as Chileans write it ("10.000"); none when
// it is not one.
std::optional<double> MontoBoleta(const QString& texto);
QDate FechaBoleta(const QString& texto);

// "&Aceptar" of the next-number change: the message to show, or an empty text when the counter
// now gives `texto` as the next number. Throws DbError.
QString CambiarSiguienteBoletaTexto(Database& db, const QString& impresora, const QString& texto);

}  // namespace abarrix
