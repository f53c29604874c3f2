#pragma once

#include "data/Database.h"

#include <QString>
#include <QVariant>

namespace abarrix::test {

// A product for the sale entry tests, with its stock row unless `stock` is false.
inline void insertarProducto(Database& db, const QString& codigo, const QString& descripcion, const QString& medida,
                             double precio, int impuesto = 0, const QString& ampliado = {},
                             const QString& barra = {}, bool stock = true, double saldo = 10, double minimo = 2)
{
    db.exec("insert into MAESPRDT (CODIDBASICO, CODIDAMPLIADO, CODBARRA, DESCRIPCION, MEDIDA, PRECIOVENTA, "
            "IMPUESTO) values (:c, :a, :b, :d, :m, :p, :i)",
            {{"c", codigo}, {"a", ampliado.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : ampliado},
             {"b", barra}, {"d", descripcion}, {"m", medida}, {"p", precio}, {"i", impuesto}});
    if (stock)
        db.exec("insert into MAESTOCK (CODIDBASICO, ACTUALNEGOCIO, MINNEGOCIO) values (:c, :s, :m)",
                {{"c", codigo}, {"s", saldo}, {"m", minimo}});
}

// Empties the catalogue and the sales' lines a new database may be seeded with.
inline void vaciarVentas(Database& db)
{
    for (const char* tabla : {"MAESPRDT", "MAESTOCK", "TMPVENTA", "TMPVENT2", "TMPVENT3"})
        db.exec(QStringLiteral("delete from ") + tabla);
}

}  // namespace abarrix::test
