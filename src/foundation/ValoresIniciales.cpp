#include "foundation/ValoresIniciales.h"

#include "data/Database.h"
#include "foundation/Navegacion.h"

namespace abarrix {

namespace {

// Kinds from 5 up are read by their code; below that the loader knows a row by its name.
constexpr int kPrimerTipoPorCodigo = 5;

}  // namespace

const QList<ValorVarios>& ValoresIniciales()
{
    static const QList<ValorVarios> valores{
        {0, QStringLiteral("IVA"), 0.19},
        {0, QStringLiteral("Bebida"), 0.10},     // sweetened drinks, low sugar
        {0, QStringLiteral("Bebidas 2"), 0.18},  // sweetened drinks, high sugar
        {0, QStringLiteral("Cerveza"), 0.205},
        {0, QStringLiteral("Vino"), 0.205},
        {0, QStringLiteral("Pisco"), 0.315},
        {0, QStringLiteral("Licor"), 0.315},
        {0, QStringLiteral("Whisky"), 0.315},
        {3, QStringLiteral("CodigoBalanza"), 0.2},  // scale labels start with "20"
        {1, QStringLiteral("MinBoleta"), 180},
        {0, QStringLiteral("COPIAS"), 1},
        {14, QStringLiteral("S"), 0},   // families can be added and renamed
        {17, QString(), 0},             // report receipt on the default printer
        {23, QString(), 2},             // a text receipt of 12 lines when the owner picks one
        {kTipoRedondeoEfectivo, QStringLiteral("RedondeoEfectivo"), 1},  // cash paid to the nearest $10
    };
    return valores;
}

const QStringList& FamiliasIniciales()
{
    static const QStringList familias{
        QStringLiteral("ABARROTES"),  QStringLiteral("BEBIDAS"),        QStringLiteral("LACTEOS"),
        QStringLiteral("FIAMBRERIA"), QStringLiteral("PANADERIA"),      QStringLiteral("FRUTAS Y VERDURAS"),
        QStringLiteral("CARNES"),     QStringLiteral("CONGELADOS"),     QStringLiteral("CONFITES"),
        QStringLiteral("LICORES"),    QStringLiteral("CIGARRILLOS"),    QStringLiteral("LIMPIEZA"),
        QStringLiteral("ASEO PERSONAL"), QStringLiteral("MASCOTAS"),    QStringLiteral("VARIOS"),
    };
    return familias;
}

void GrabarValorVarios(Database& db, const ValorVarios& valor)
{
    if (valor.tipoItem >= kPrimerTipoPorCodigo)
        db.exec(QStringLiteral("delete from VARIOS where TIPOITEM = :t"), {{"t", valor.tipoItem}});
    else
        db.exec(QStringLiteral("delete from VARIOS where ITEM = :i"), {{"i", valor.item}});
    db.exec(QStringLiteral("insert into VARIOS (TIPOITEM, ITEM, VALOR) values (:t, :i, :v)"),
            {{"t", valor.tipoItem}, {"i", valor.item}, {"v", valor.valor}});
}

void SembrarValoresIniciales(Database& db)
{
    Transaction work(db);
    for (const ValorVarios& valor : ValoresIniciales())
        GrabarValorVarios(db, valor);
    for (const QString& familia : FamiliasIniciales())
        db.exec(QStringLiteral("insert into VARIOS (TIPOITEM, ITEM, VALOR) values (2, :i, 0)"), {{"i", familia}});
    db.exec(QStringLiteral("delete from CONFIG"));
    db.exec(QStringLiteral("insert into CONFIG (ENLACEWEB, \"DESCRIPCION WEB\") values (:e, :d)"),
            {{"e", DireccionProveedor()}, {"d", QStringLiteral("El Abarrix")}});
    work.commit();
}

}  // namespace abarrix
