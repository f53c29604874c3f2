/*
 * Checks the schema that a new database receives against the layout the shop's programs expect,
 * and checks how an older database is upgraded. initTestCase creates one database for the whole
 * test case and reads every user column from the engine catalogue into m_columnas. The column,
 * type and table-set tests compare that snapshot with kTablas. The remaining tests run statements
 * against the same database; each one that writes does so inside a Transaction it never commits,
 * so its rows roll back and later tests, such as the ObtenerInfoCaja check, start from empty
 * tables. olderDatabaseUpgradesInPlace works on a second file of its own.
 */
#include "TestSupport.h"

#include "data/Schema.h"
#include "data/SqlScript.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

using namespace abarrix;

namespace {

// The shop's tables as the programs declare them: columns in table order, each "NAME type".
const QList<QPair<QString, QString>> kTablas = {
    {"MAESPRDT",
     "CODIDBASICO text(4), CODIDAMPLIADO text(6), CODBARRA text(15), DESCRIPCION text(50), "
     "MEDIDA text(10), FAMILIA text(25), IMPUESTO integer, COSTO double, COSTONETO double, "
     "MARGEN double, PRECIOVENTA double, PRECIONETO double, EXISTPCOSTO double, EXISTPVENTA double, "
     "ESTADO text(10), TIPOACTIVO text(10), NROREGISTRO integer"},
    {"NUEVOPRD", "CODIDBASICO text(4), DESCRIPCION text(50)"},
    {"MAESTOCK",
     "CODIDBASICO text(4), DESCRIPCION text(50), ACTUALSALA double, ACTUALBODEGA double, "
     "ACTUALBOD double, ACTUALNEGOCIO double, MINSALA double, MAXSALA double, MINNEGOCIO double, "
     "MAXNEGOCIO double"},
    {"TRXSTOCK",
     "CODIDBASICO text(4), FECHA timestamp, HORA timestamp, TIPOOPERACION smallint, "
     "CANTIDAD double, STOCKINI double, STOCKFIN double"},
    {"TOTOPERC",
     "NROOPERACION integer, TIPOOPERACION smallint, FECHA timestamp, SUBTOTAL double, "
     "DESCUENTO double, TOTAL double, FORMAPAGO smallint, TIPODOC smallint, NRODOC integer, "
     "NROOPERCREDITO integer, IDCLIENTEDEVOLUCION text(30), CAUSA text(30)"},
    {"TRXSOPER",
     "NROOPERACION integer, CODIDBASICO text(4), CANTIDAD double, PRECIOVENTA double, "
     "PRECIONETO double, COSTOBRUTO double, COSTONETO double, DESCUENTO double, SUBTOTAL double, "
     "CODOPERADOR smallint, VENDEDOR integer"},
    {"TMPVENTA",
     "CAJA text(20), CODIDBASICO text(4), DESCRIPCION text(50), PRECIO double, CANTIDAD double, "
     "SUBTOTAL double, DESCUENTO double, TOTAL double"},
    {"TMPVENT2",
     "CAJA text(20), CODIDBASICO text(4), DESCRIPCION text(50), PRECIO double, CANTIDAD double, "
     "SUBTOTAL double, DESCUENTO double, TOTAL double"},
    {"TMPVENT3",
     "CAJA text(20), CODIDBASICO text(4), DESCRIPCION text(50), PRECIO double, CANTIDAD double, "
     "SUBTOTAL double, DESCUENTO double, TOTAL double"},
    {"BOLETAS", "BOLETA double, FECHA timestamp, MONTO double, CAJA text(25), NROOPER integer"},
    {"CORRELATIVO", "CORRELATIVO double, IMPRESORA text(25)"},
    {"IMPBOLETA",
     "FECHAH integer, FECHAV integer, HORAH integer, HORAV integer, PAGARH integer, "
     "PAGARV integer, DINEROH integer, DINEROV integer, AFECTOH integer, AFECTOV integer, "
     "VUELTOH integer, VUELTOV integer, CAJEROH integer, CAJEROV integer, OPERACIONH integer, "
     "OPERACIONV integer, NROBOLETAH integer, NROBOLETAV integer, POSPRODH integer, "
     "DISPRODH integer, CANTIDADH integer, DESCRIPCIONH integer, PRECIOH integer, "
     "SUBTOTALH integer, FUENTE text(20), TAMANO text(20), MAXITEM text(20)"},
    {"CAJAS", "CAJA_ID integer, NOMBRE text(20), NOMBREPC text(256)"},
    {"MAESTCJ", "ID smallint, CAJA smallint, FECHA timestamp, TOTALCAJA double"},
    {"TRXCAJA",
     "NROOPERACION integer, CODOPERACION smallint, FECHA timestamp, HORA timestamp, "
     "TOTAL double, RESPONSABLE text(10), CAUSA text(10), USUARIO text(15), INICAJA double, "
     "FINCAJA double, CAJA smallint"},
    {"MAESDEUR",
     "ID integer, RUT text(11), CODINTDEUDOR text(10), CODBARRA text(15), NOMBRE text(35), "
     "DIRECCION text(60), FONO text(15), TIPOCREDITO smallint, ESTADOCREDITO smallint, "
     "DEUDAMAXBOLETA double, DEUDAMAXLIBRETA double, PRIFECHPAGO smallint, SEGFECHPAGO smallint, "
     "NROCORR smallint"},
    {"TRXDEUDO",
     "ID integer, RUT text(50), CODINTDEUDOR text(50), CODBARRA text(50), NOMBRE text(100), "
     "DIRECCION text(130), FONO text(50), TIPOCREDITO smallint, ESTADOCREDITO smallint, "
     "DEUDAMAXBOLETA double, DEUDAMAXLIBRETA double, PRIFECHPAGO smallint, SEGFECHPAGO smallint, "
     "NROCORR smallint"},
    {"TOTDEUDA", "RUT text(11), DEUDABOLETA double, DEUDALIBRETA double, AUXDDLIB double"},
    {"OPDEUDA",
     "NROOPERDEUDA integer, NROOPERVTA integer, RUT text(11), FECHA timestamp, HORA timestamp, "
     "TIPOOPERACION smallint, TIPOCREDITO smallint, MONTO double, MONTOINI double, "
     "MONTOFIN double, REPRESENTANTE text(30)"},
    {"TRXDDBOL",
     "RUT text(11), NROOPERVTA integer, FECHA timestamp, HORA timestamp, "
     "TIPOOPERACION smallint, MONTO integer"},
    {"TRXDDLIB",
     "RUT text(11), NROOPERVTA integer, FECHA timestamp, HORA timestamp, CODIDPROD text(4), "
     "CANTIDAD double, PRECIO double, SUBTOTAL double"},
    {"MAESPROV",
     "RUT text(11), CODINTERNO smallint, NOMBRE text(40), RAZON text(50), GIRO text(40), "
     "RUBRO text(20), DIRECCION text(60), FONO text(15), FAX text(7), CONTACTO text(20), "
     "NUMCOR double"},
    {"COMPRASTEMP",
     "CAJA text(20), FECHA timestamp, HORA timestamp, RUTPROVEEDOR text(11), TIPODOC smallint, "
     "NROFACTURA integer, ESCOMPRA smallint, DESCUENTO double, IVA double, IMPUESTO double, "
     "TOTAL double"},
    {"COMPRAS",
     "NRODOC integer, FECHA timestamp, HORA timestamp, RUTPROVEEDOR text(11), TIPODOC smallint, "
     "NROFACTURA integer, ESCOMPRA smallint, DESCUENTO double, IVA double, IMPUESTO double, "
     "TOTAL double"},
    {"PRODCOMPTEMP",
     "CAJA text(20), CODIDBASICO text(4), FECHA timestamp, HORA timestamp, CANTIDAD double, "
     "ASALA double, COSTOBRUTOUNITARIO double, COSTONETO double, DESCUENTO double, MARGEN double, "
     "PRECIONETO double, PRECIOVENTA double, PVENTAAUX double"},
    {"PRODCOMP",
     "NRODOCUMENTO integer, CODIDBASICO text(4), FECHA timestamp, HORA timestamp, "
     "CANTIDAD double, ASALA double, COSTOBRUTOUNITARIO double, COSTONETO double, "
     "DESCUENTO double, MARGEN double, PRECIONETO double, PRECIOVENTA double, PVENTAAUX double"},
    {"CORRE", "TIPO text(10), NUMERO bigint"},
    {"DIFCOSTOS", "OPERACION double, FECHA timestamp, GANANCIA double, PERDIDA double"},
    {"PROMOCION", "CODIGO text(10), NOMBRE text(50)"},
    {"DETPROMOCION",
     "CODIGO text(10), CODIDBASICO text(10), DESCRIPCION text(50), CANTIDAD double, "
     "PRECIO double, PRECIOPROMO double"},
    {"RECETA",
     "CODIGO text(4), CODIDBASICO text(4), DESCRIPCION text(50), CANTIDAD double, "
     "COSTOINGRE double, COSTONETO double"},
    {"VENTAPROMO", "CAJA text(20), CODIDBASICO text(10), CANTIDAD double, PRECIO double, VENTA smallint"},
    // ITEM holds printer ports: device and file paths need more than 25 characters.
    // ORDEN keeps the order rows were written in, which the settings loader relies on.
    {"VARIOS", "TIPOITEM smallint, ITEM text(255), VALOR double, ORDEN integer"},
    {"VARIOSCORRE",
     "CAJA text(20), ITEM integer, VALORTEXTO text(25), VALORNUMERICO double, "
     "DESCRIPCION text(100)"},
    // PASSWORD holds an Argon2id hash string instead of the 15-character scrambled text.
    {"USUARIOS",
     "USUARIO text(15), PASSWORD text(128), NOMBRE text(35), RUT text(11), DIRECCION text(60), "
     "FONO text(15), PRIVILEGIO smallint, ESTADO smallint"},
    {"CONFIG", "ENLACEWEB text(255), DESCRIPCION WEB text(255)"},
    {"CUADRO",
     "CODIGO text(4), DESCRIPCION text(50), UE text(4), PRECIOCOSTO double, PRECIOVENTA double, "
     "SALDOANT double, COMPRASMES double, VENTASMES double, MERMASDEV double, "
     "OTRASENTRADAS double, OTRASSALIDAS double, TOTALEXIST double, SALDOPROXMES double, "
     "EXISTPCOSTO double, EXISTPVENTA double, SALDOPCOSTO double, SALDOPVENTA double, "
     "VENTASPCOSTO double, VENTASPVENTA double, PRIMERSALDOANT smallint"},
    {"RANKFAM",
     "CODIGO text(4), DESCRIPCION text(50), VTACTDO double, VTACRED double, DEVCTDO double, "
     "DEVCRED double"},
    {"GESTIONSTOCK",
     "CODIGO text(20), DESCRIPCION text(50), SALDO double, VENTA double, VTAPROM double, "
     "STOCKMIN double, STOCKMAX double, DIASSTOCK double, DIASSINSTOCK double, DIASINV double, "
     "VTAPERDIDA double, CAPITALIN double"},
};

// One expected column, name and type as spelled in kTablas.
struct Columna {
    QString nombre;
    QString tipo;
};

// "NAME type" → name (which may hold a blank) and type.
QList<Columna> columnasEsperadas(const QString& lista)
{
    QList<Columna> out;
    // The list is split on commas; no type spelling in kTablas holds a comma.
    for (const QString& parte : lista.split(QLatin1Char(','))) {
        const QString s = parte.trimmed();
        // The type is taken after the last blank, so "DESCRIPCION WEB text(255)" gives the name
        // "DESCRIPCION WEB" and the type "text(255)"; every entry in kTablas has at least one
        // blank.
        const qsizetype blank = s.lastIndexOf(QLatin1Char(' '));
        out.append({s.left(blank), s.mid(blank + 1)});
    }
    return out;
}

// Position is compared with the zero-based index of the column in its kTablas list.
struct ColumnaReal {
    int posicion;
    QString tipo;
};

// The type as the list above spells it, from RDB$FIELDS.
QString tipoDeclarado(int fieldType, int scale, int characterLength)
{
    // Maps the catalogue's type code, scale and character length to the spelling used in kTablas.
    // Any integer code with a non-zero scale becomes "numeric", which kTablas never uses, so such
    // a column fails the type comparison. An unknown code gives "type N", and the failure message
    // then shows the code.
    switch (fieldType) {
    case 37: return QStringLiteral("text(%1)").arg(characterLength);
    case 27: return QStringLiteral("double");
    case 8: return scale == 0 ? QStringLiteral("integer") : QStringLiteral("numeric");
    case 7: return scale == 0 ? QStringLiteral("smallint") : QStringLiteral("numeric");
    case 16: return scale == 0 ? QStringLiteral("bigint") : QStringLiteral("numeric");
    case 35: return QStringLiteral("timestamp");
    default: return QStringLiteral("type %1").arg(fieldType);
    }
}

// Collects the first value of each result row. The values are trimmed because catalogue name
// columns are fixed width and padded with blanks.
QStringList nombres(Database& db, const QString& sql, const QVariantMap& binds = {})
{
    QStringList out;
    QSqlQuery q = db.exec(sql, binds);
    while (q.next())
        out << q.value(0).toString().trimmed();
    return out;
}

// Loads a Qt resource script and runs its statements in order. If the file cannot be opened,
// QVERIFY returns from this helper only, so the caller keeps running against a database without
// that schema. A failing statement throws DbError out of the loop.
void aplicarScript(Database& db, const QString& recurso)
{
    QFile f(recurso);
    QVERIFY(f.open(QIODevice::ReadOnly));
    for (const QString& statement : splitSqlScript(QString::fromUtf8(f.readAll())))
        db.exec(statement);
}

}  // namespace

class TestSchema : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDataRoot> m_root;
    // Declared after m_root and so destroyed first; the database file lives under m_root's
    // directory.
    std::unique_ptr<test::TestDatabase> m_db;
    // table → column → position and declared type, read once from the catalogue.
    QHash<QString, QHash<QString, ColumnaReal>> m_columnas;

    // Valid only between initTestCase and cleanupTestCase.
    Database& db() { return m_db->db(); }

private slots:
    void initTestCase()
    {
        m_root = std::make_unique<test::TempDataRoot>();
        m_db = std::make_unique<test::TestDatabase>(m_root->path() + "/schema.fdb");
        // Lists every column of the non-system relations, with its table, zero-based position, and
        // type code, scale and character length from RDB$FIELDS, joined through the column's field
        // source. A null system flag is counted as a user relation.
        QSqlQuery q = db().exec(
            "select rf.RDB$RELATION_NAME, rf.RDB$FIELD_NAME, rf.RDB$FIELD_POSITION, "
            "f.RDB$FIELD_TYPE, f.RDB$FIELD_SCALE, f.RDB$CHARACTER_LENGTH "
            "from RDB$RELATION_FIELDS rf "
            "join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
            "join RDB$RELATIONS r on r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME "
            "where coalesce(r.RDB$SYSTEM_FLAG, 0) = 0");
        while (q.next()) {
            // Names are trimmed of the catalogue's padding so they match the plain names in
            // kTablas.
            m_columnas[q.value(0).toString().trimmed()][q.value(1).toString().trimmed()] = {
                q.value(2).toInt(), tipoDeclarado(q.value(3).toInt(), q.value(4).toInt(),
                                                  q.value(5).toInt())};
        }
    }

    void cleanupTestCase()
    {
        // The connection is closed before the temporary directory that holds its file is removed.
        m_db.reset();
        m_root.reset();
    }

    void columnHasItsTypeAndPlace_data()
    {
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QString>("columna");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("posicion");
        // One data row per expected column, named "TABLE.COLUMN" so a failure points at the
        // column; i is the expected position.
        for (const auto& [tabla, lista] : kTablas) {
            const QList<Columna> columnas = columnasEsperadas(lista);
            for (int i = 0; i < columnas.size(); ++i) {
                QTest::addRow("%s.%s", qPrintable(tabla), qPrintable(columnas[i].nombre))
                    << tabla << columnas[i].nombre << columnas[i].tipo << i;
            }
        }
    }
    // Types as the programs declare them; the order matters to inserts that name no columns.
    void columnHasItsTypeAndPlace()
    {
        QFETCH(QString, tabla);
        QFETCH(QString, columna);
        QFETCH(QString, tipo);
        QFETCH(int, posicion);
        // Both checks stop the test before the lookups below, because operator[] on this non-const
        // hash would insert a missing key.
        QVERIFY2(m_columnas.contains(tabla), "missing table");
        QVERIFY2(m_columnas[tabla].contains(columna), "missing column");
        QCOMPARE(m_columnas[tabla][columna].tipo, tipo);
        QCOMPARE(m_columnas[tabla][columna].posicion, posicion);
    }

    void noTableOrColumnBeyondTheLayout()
    {
        // ESQUEMA holds the schema version and is not part of the programs' layout.
        QSet<QString> esperadas{QStringLiteral("ESQUEMA")};
        // The work tables the report procedures DETALLEOPERVTA and GENERARANKING fill.
        esperadas << QStringLiteral("DETOPERVTA") << QStringLiteral("RANKING");
        // The electronic receipt's own: authorisations, documents and the sending queue.
        esperadas << QStringLiteral("DTE_CAF") << QStringLiteral("DTE_DOCUMENTO") << QStringLiteral("DTE_ENVIO");
        // The sender's settings: the SII service addresses.
        esperadas << QStringLiteral("DTE_AJUSTES");
        for (const auto& [tabla, lista] : kTablas) {
            esperadas << tabla;
            // A matching column count, together with the per-column test, shows there are no extra
            // columns; for a missing table, value() gives an empty hash of size 0.
            QCOMPARE(m_columnas.value(tabla).size(), columnasEsperadas(lista).size());
        }
        const QStringList reales = m_columnas.keys();
        // Any extra table, or any missing one, makes the two sets differ.
        QCOMPARE(QSet<QString>(reales.begin(), reales.end()), esperadas);
    }

    void columnNameWithBlankIsUsable()
    {
        Transaction tr(db());
        // The name with a blank has to be double-quoted to be used at all.
        db().exec("insert into CONFIG (ENLACEWEB, \"DESCRIPCION WEB\") values (:e, :d)",
                  {{"e", "https://tienda.cl"}, {"d", "Página de la tienda"}});
        QCOMPARE(db().scalar("select \"DESCRIPCION WEB\" from CONFIG").toString(),
                 QString("Página de la tienda"));
    }

    void procedureHasItsParameters_data()
    {
        QTest::addColumn<QString>("procedimiento");
        QTest::addColumn<QStringList>("entradas");
        QTest::addColumn<QStringList>("salidas");
        // Inputs and outputs are each listed in parameter order.
        QTest::newRow("REGISTRACAJA") << "REGISTRACAJA" << QStringList{"NOMBREPC"} << QStringList{"NCAJA"};
        QTest::newRow("OBTENERSALDOCAJA") << "OBTENERSALDOCAJA" << QStringList{"CAJA"}
                                          << QStringList{"SALDO"};
        QTest::newRow("AJUSTECAJA")
            << "AJUSTECAJA"
            << QStringList{"FECHA",   "HORA",    "CODOPERACION", "SALDO",   "RESPONSABLE",
                           "CAUSA",   "USUARIO", "INICAJA",      "FINCAJA", "CAJA"}
            << QStringList{};
        QTest::newRow("IDDEUDOR") << "IDDEUDOR" << QStringList{} << QStringList{"ID"};
        QTest::newRow("OBTENERINFOCAJA") << "OBTENERINFOCAJA" << QStringList{}
                                         << QStringList{"CAJA", "NOMBRE", "NOMBREPC"};
    }
    // Callers pass the inputs by position, so their order is part of the interface.
    void procedureHasItsParameters()
    {
        QFETCH(QString, procedimiento);
        QFETCH(QStringList, entradas);
        QFETCH(QStringList, salidas);
        // Exactly one procedure of that name must exist before its parameters are compared.
        QCOMPARE(db().scalar("select count(*) from RDB$PROCEDURES where RDB$PROCEDURE_NAME = :p",
                             {{"p", procedimiento}})
                     .toInt(),
                 1);
        const QString sql = QStringLiteral(
            "select RDB$PARAMETER_NAME from RDB$PROCEDURE_PARAMETERS "
            "where RDB$PROCEDURE_NAME = :p and RDB$PARAMETER_TYPE = :t order by RDB$PARAMETER_NUMBER");
        // Rows with t = 0 are compared with the expected inputs and rows with t = 1 with the
        // outputs, each in RDB$PARAMETER_NUMBER order.
        QCOMPARE(nombres(db(), sql, {{"p", procedimiento}, {"t", 0}}), entradas);
        QCOMPARE(nombres(db(), sql, {{"p", procedimiento}, {"t", 1}}), salidas);
    }

    void generatorsExist()
    {
        // Only generators whose system flag is zero or null are listed.
        const QStringList generadores = nombres(
            db(), "select RDB$GENERATOR_NAME from RDB$GENERATORS where coalesce(RDB$SYSTEM_FLAG, 0) = 0");
        for (const char* g : {"GEN_NROOPERACION", "GEN_CAJA", "GEN_IDDEUDOR", "GEN_NROOPERDEUDA",
                              "GEN_NRODOC_COMPRA"})
            QVERIFY2(generadores.contains(g), g);
    }

    void customerIdIsFreshAtEveryCall()
    {
        // scalar takes the procedure's first output. Two calls in a row must give different ids,
        // and the first must be positive.
        const int primero = db().scalar("execute procedure IDDEUDOR").toInt();
        const int segundo = db().scalar("execute procedure IDDEUDOR").toInt();
        QVERIFY(primero > 0);
        QVERIFY(segundo != primero);
    }

    void keysAllowWhatTheProgramsDo_data()
    {
        QTest::addColumn<QStringList>("sentencias");
        // Inserting the same row twice must succeed, so VARIOSCORRE has no unique key over these
        // columns, even with an empty CAJA.
        QTest::newRow("counter rows with an empty register on first starts")
            << QStringList{"insert into VariosCorre(Item,ValorTexto,Caja, Descripcion) values(1,'IMPRESORA1','','x')",
                           "insert into VariosCorre(Item,ValorTexto,Caja, Descripcion) values(1,'IMPRESORA1','','x')"};
        // Two lines for the same product in one sale must both be accepted.
        QTest::newRow("same product on two lines of one sale")
            << QStringList{"insert into TMPVENTA (CAJA, CODIDBASICO, CANTIDAD) values ('CAJA1', '0001', 1)",
                           "insert into TMPVENTA (CAJA, CODIDBASICO, CANTIDAD) values ('CAJA1', '0001', 2)"};
        // Inserts without a column list depend on the column order checked above; the MAESTOCK row
        // gives one value for each of its 10 columns. The mixed-case Correlativo resolves to
        // CORRELATIVO because it is not quoted.
        QTest::newRow("whole rows in column order")
            << QStringList{"insert into MAESTOCK values ('0001', 'Pan', 1, 2, 3, 6, 0, 10, 0, 20)",
                           "insert into Correlativo values(5,'IMPRESORA2')"};
        // Two registers may share NOMBREPC 'Sin PC', while keysRefuseDuplicates refuses two
        // registers with 'PC1', so the uniqueness of NOMBREPC leaves 'Sin PC' out.
        QTest::newRow("several registers without a PC")
            << QStringList{"insert into CAJAS values (1, 'CAJA1', 'Sin PC')",
                           "insert into CAJAS values (2, 'CAJA2', 'PC2')",
                           "update cajas set nombrepc='Sin PC' where nombre ='CAJA2'"};
    }
    void keysAllowWhatTheProgramsDo()
    {
        QFETCH(QStringList, sentencias);
        Transaction tr(db());
        // The test passes when no statement throws; the uncommitted transaction then discards the
        // rows.
        for (const QString& s : sentencias)
            db().exec(s);
    }

    void productWithOnlyItsBasicCodeIsFound()
    {
        Transaction tr(db());
        // Only the basic code is set, so the bar code and extended code are null. Their terms in
        // the search below are then unknown, and the third term still makes the condition true.
        db().exec("insert into MAESPRDT (CODIDBASICO, DESCRIPCION) values ('0007', 'Pan')");
        QCOMPARE(db().scalar("select DESCRIPCION from MaesPrdt where (CodBarra = :Codigo) "
                             "or (CodIDAmpliado = :Codigo) or (CodIDBasico = :Codigo)",
                             {{"Codigo", "0007"}})
                     .toString(),
                 QString("Pan"));
    }

    void registerListIsSelectable()
    {
        Transaction tr(db());
        db().exec("insert into CAJAS values (2, 'CAJA2', 'PC2')");
        // The procedure is selected from like a table, and its result fields take the names of its
        // outputs. The single row expected is the one inserted here, since every earlier insert
        // was rolled back.
        QSqlQuery q = db().exec("select * from ObtenerInfoCaja");
        QVERIFY(q.next());
        QCOMPARE(q.record().fieldName(0), QString("CAJA"));
        QCOMPARE(q.record().fieldName(1), QString("NOMBRE"));
        QCOMPARE(q.record().fieldName(2), QString("NOMBREPC"));
        QCOMPARE(q.value(0).toInt(), 2);
        QCOMPARE(q.value(2).toString(), QString("PC2"));
    }

    void keysRefuseDuplicates_data()
    {
        QTest::addColumn<QString>("primera");
        QTest::addColumn<QString>("duplicada");
        // In each row the first insert must succeed and the second must throw DbError.
        QTest::newRow("product code") << "insert into MAESPRDT (CODIDBASICO) values ('0001')"
                                      << "insert into MAESPRDT (CODIDBASICO) values ('0001')";
        QTest::newRow("register name") << "insert into CAJAS values (1, 'CAJA1', 'PC1')"
                                       << "insert into CAJAS values (2, 'CAJA1', 'PC2')";
        QTest::newRow("PC of two registers") << "insert into CAJAS values (1, 'CAJA1', 'PC1')"
                                             << "insert into CAJAS values (2, 'CAJA2', 'PC1')";
        // Different counters for the same printer are still refused, so the key is on IMPRESORA
        // alone.
        QTest::newRow("printer counter") << "insert into Correlativo values(1,'IMPRESORA1')"
                                         << "insert into Correlativo values(9,'IMPRESORA1')";
        QTest::newRow("customer RUT") << "insert into MAESDEUR (RUT) values ('123456785')"
                                      << "insert into MAESDEUR (RUT) values ('123456785')";
        QTest::newRow("operator login") << "insert into USUARIOS (USUARIO) values ('ana')"
                                        << "insert into USUARIOS (USUARIO) values ('ana')";
    }
    void keysRefuseDuplicates()
    {
        QFETCH(QString, primera);
        QFETCH(QString, duplicada);
        Transaction tr(db());
        db().exec(primera);
        // The thrown error leaves the transaction open, and its end rolls back the first insert
        // too.
        QVERIFY_THROWS_EXCEPTION(DbError, db().exec(duplicada));
    }

    // A database of the first layout is brought up to date in place, keeping its rows.
    void olderDatabaseUpgradesInPlace()
    {
        // A plain Database, not a TestDatabase, is used so the file starts with only the first
        // script's layout and version row 1.
        const ConnectionParams params = test::embeddedParams(m_root->path() + "/old.fdb");
        Database::createDatabaseFile(params);
        Database old(QStringLiteral("old"));
        old.open(params);
        aplicarScript(old, ":/db/001_schema.sql");
        old.exec("insert into ESQUEMA (VERSION) values (1)");
        old.exec("insert into CAJAS values (1, 'CAJA1', 'PCVIEJO')");
        old.exec("insert into MAESPRDT (CODIDBASICO, DESCRIPCION) values ('0001', 'Pan')");
        // Numbers spoilt by an older program: unknown, they become 0; NULL stays NULL.
        old.exec("insert into MAESTOCK (CODIDBASICO, ACTUALNEGOCIO, ACTUALSALA, MINSALA) values ('0001', :x, 7, null)",
                 {{"x", std::nan("")}});
        old.exec("insert into MAESTCJ (ID, CAJA, TOTALCAJA) values (1, 1, :x)",
                 {{"x", std::numeric_limits<double>::infinity()}});
        QCOMPARE(Schema::currentVersion(old), 1);

        Schema::upgrade(old);

        QCOMPARE(Schema::currentVersion(old), Schema::latestVersion());
        QCOMPARE(old.scalar("select DESCRIPCION from MAESPRDT where CODIDBASICO = '0001'").toString(),
                 QString("Pan"));
        // A PC already on record gets its existing register back: PCVIEJO gives CAJA1.
        QCOMPARE(old.scalar("execute procedure REGISTRACAJA('PCVIEJO')").toString(), QString("CAJA1"));
        // The register made by hand holds number 1, so a new PC gets another one.
        QCOMPARE(old.scalar("execute procedure REGISTRACAJA('PCNUEVO')").toString(), QString("CAJA2"));
        QSqlQuery stock = old.exec("select ACTUALNEGOCIO, ACTUALSALA, MINSALA from MAESTOCK");
        QVERIFY(stock.next());
        // The NaN became 0 while the 7 in the same row was kept.
        QCOMPARE(stock.value(0).toDouble(), 0.0);
        QCOMPARE(stock.value(1).toDouble(), 7.0);
        // The null MINSALA was left null, not turned into 0.
        QVERIFY(stock.value(2).isNull());
        // Releases the open result set before the next statements run.
        stock.finish();
        // The infinite TOTALCAJA was also turned into 0.
        QCOMPARE(old.scalar("select TOTALCAJA from MAESTCJ").toDouble(), 0.0);
        // Arithmetic on the repaired value works, while after the upgrade a new NaN is refused.
        old.exec("update MAESTOCK set ACTUALNEGOCIO = ACTUALNEGOCIO - 2");
        QVERIFY_THROWS_EXCEPTION(DbError, old.exec("update MAESTCJ set TOTALCAJA = :x", {{"x", std::nan("")}}));
    }

    // Whatever program writes, a quantity, amount, stock or balance is a finite number.
    void nonFiniteNumbersAreRefused_data()
    {
        QTest::addColumn<QString>("sql");
        // One statement per table, each binding :x into one numeric column.
        const QStringList statements = {
            "insert into TMPVENTA (CAJA, CODIDBASICO, CANTIDAD) values ('CAJA1', '0001', :x)",
            "insert into TMPVENT2 (CAJA, CODIDBASICO, TOTAL) values ('CAJA1', '0001', :x)",
            "insert into TMPVENT3 (CAJA, CODIDBASICO, PRECIO) values ('CAJA1', '0001', :x)",
            "insert into MAESTOCK (CODIDBASICO, ACTUALNEGOCIO) values ('0001', :x)",
            "insert into MAESTCJ (ID, CAJA, TOTALCAJA) values (1, 1, :x)",
            "insert into TRXCAJA (NROOPERACION, TOTAL) values (1, :x)",
            "insert into TOTOPERC (NROOPERACION, TOTAL) values (1, :x)",
            "insert into TRXSOPER (NROOPERACION, CODIDBASICO, CANTIDAD) values (1, '0001', :x)",
            "insert into TRXSTOCK (CODIDBASICO, STOCKFIN) values ('0001', :x)",
            "insert into TOTDEUDA (RUT, DEUDABOLETA) values ('1', :x)",
            "insert into MAESPRDT (CODIDBASICO, PRECIOVENTA) values ('0001', :x)",
            "insert into BOLETAS (BOLETA, MONTO, CAJA) values (1, :x, 'CAJA1')",
        };
        const QList<QPair<const char*, double>> values = {{"NaN", std::nan("")},
                                                          {"infinity", std::numeric_limits<double>::infinity()},
                                                          {"-infinity", -std::numeric_limits<double>::infinity()}};
        QTest::addColumn<double>("valor");
        for (const QString& sql : statements)
            for (const auto& [name, value] : values)
                QTest::addRow("%s %s", qPrintable(sql.section(' ', 2, 2)), name) << sql << value;
    }
    void nonFiniteNumbersAreRefused()
    {
        QFETCH(QString, sql);
        QFETCH(double, valor);
        Transaction tr(db());
        // The non-finite value must be refused with DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, db().exec(sql, {{"x", valor}}));
        // Run in the same transaction after the refusal, this insert shows the error came from the
        // value, not from the statement or a key, and that the failed statement did not spoil the
        // transaction.
        db().exec(sql, {{"x", 1.5}});  // the same row with a number is fine
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
