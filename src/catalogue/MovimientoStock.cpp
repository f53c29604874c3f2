#include "catalogue/MovimientoStock.h"

#include "data/Database.h"

namespace abarrix {

void AnotarMovimientoStock(Database& db, const QString& codigo, const QDateTime& hora, int tipo, double cantidad,
                           double antes, double despues)
{
    // FECHA stores the movement's day at midnight, and HORA stores the full timestamp.
    db.exec(QStringLiteral("insert into TRXSTOCK (CODIDBASICO, FECHA, HORA, TIPOOPERACION, CANTIDAD, STOCKINI,"
                           " STOCKFIN) values (:c, :fecha, :hora, :tipo, :q, :ini, :fin)"),
            {{"c", codigo}, {"fecha", hora.date().startOfDay()}, {"hora", hora}, {"tipo", tipo}, {"q", cantidad},
             {"ini", antes}, {"fin", despues}});
}

}  // namespace abarrix
