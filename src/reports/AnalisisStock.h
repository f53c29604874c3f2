#pragma once

#include "reports/Informe.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace abarrix {
class Database;
}

namespace abarrix::reports {

// What the stock analysis is asked for: the period, the days of sale the minimum stock must
// cover, and the family ("TODAS" or empty for every product).
struct ParametrosAnalisis {
    QDate desde;
    QDate hasta;
    int diasMinimo = 10;
    QString familia;
};

// The stock analysis into the work table GESTIONSTOCK: for each product of the family that has
// a stock row, what it sold in the period net of returns, the days it moved, its daily pace, the
// days its stock lasts at that pace, the sales lost on the days it did not move, the capital held
// beyond 30 days and its minimum and maximum stock. The figures are worked out in the database
// (procedure ANALISISSTOCK), a block of products at a time, so a screen can show the progress and
// stop between blocks.
class AnalisisStock {
public:
    // Called after each block with the products done and their total; false stops the analysis.
    using Avance = std::function<bool(int hechos, int total)>;

    explicit AnalisisStock(Database& db, int productosPorBloque = 250);

    // Empties GESTIONSTOCK (committed at once), then fills it in one transaction committed at the
    // end. True when every product was analysed; false when `avance` stopped it, the rows of the
    // run rolled back and the table left empty. Throws DbError.
    bool generar(const ParametrosAnalisis& p, const Avance& avance = {});

private:
    QStringList productos(const QString& familia);

    Database& m_db;
    int m_porBloque;
};

// One row of GESTIONSTOCK as the result grid shows it.
struct FilaGestion {
    QString codigo;
    QString descripcion;
    double saldo = 0;
    double venta = 0;
    double vtaProm = 0;
    double diasInv = 0;
    double vtaPerdida = 0;
    double capitalIn = 0;
    double stockMin = 0;
    double stockMax = 0;
};

// The rows of the last analysis, by code. Throws DbError.
QList<FilaGestion> filasGestion(Database& db);

// The days field of the parameters: the message refusing `texto`, or empty when it is a whole
// number of at most 10.
QString errorDiasMinimo(const QString& texto);

// The family as the procedure takes it: empty for "TODAS" (every product).
QString familiaAnalisis(const QString& familia);

// A date as the report's parameters carry it: month/day/year.
QString fechaMesDia(const QDate& fecha);

// AnalisisStock.rpt by position: [0] from and [1] to (month/day/year), [2] the days, [3] the
// family.
PedidoInforme pedidoAnalisis(const QString& archivo, const ParametrosAnalisis& p);

inline constexpr auto kPlantillaAnalisis = "AnalisisStock.rpt";
inline constexpr auto kValorIncorrecto = "Valor incorrecto";
inline constexpr auto kExcedeDias = "No puede exceder de 10 dias";
inline constexpr int kMaximoDias = 10;

}  // namespace abarrix::reports
