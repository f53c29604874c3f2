/*
 * Exercises the report engine on small templates written to a temporary folder. `leerPlantilla`
 * parses a template's [informe], [parametros], [datos], [filtro], [formatos], [totales] and
 * [diseño] sections and throws ErrorInforme, with the file's path in the message, for a broken
 * one. An `Informe` is opened on a template, given typed values by position with `setParametro`,
 * and each `generar` reruns its queries and fills the `{{...}}` layout into a `Documento` holding
 * HTML plus the raw rows. `ejecutarInforme` drives a `SalidaInforme` through its wait, close,
 * preview or print, and end calls. Each test builds its own `Fixture`: a data root, a database
 * with four CAJAS rows and the `kPlantilla` template.
 */
#include "TestSupport.h"

#include "reports/Informe.h"
#include "reports/TextoFecha.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace abarrix;
using namespace abarrix::reports;

namespace {

// Five parameters, whose positions 0 to 4 are the indices used by `setParametro`. By default
// `{filtro}` takes the [filtro] text, which hides OCULTA; a named filter takes [filtro Nombre]
// instead. The design runs to the end of the file, so the bracketed line after it is layout, not a
// section.
const char* kPlantilla = R"(# prueba
[informe]
titulo = Cajas
papel = 80x200
orientacion = horizontal
margen = 3

[parametros]
Nombre   texto
Desde    numero
Dia      fecha
Momento  fechahora
Hora     hora

[datos cajas]
select CAJA_ID, NOMBRE from CAJAS
 where CAJA_ID >= :Desde {filtro}
 order by CAJA_ID

[filtro]
and NOMBRE <> 'OCULTA'

[filtro Nombre]
and NOMBRE = :Nombre

[diseño]
<p>{{Nombre}}|{{Desde}}|{{Desde_miles}}|{{Dia}}|{{Momento}}|{{Hora}}</p>
[no es sección: el diseño sigue hasta el final]
{{#cajas}}<i>{{CAJA_ID}}:{{NOMBRE}}</i>{{/cajas}}{{^cajas}}vacío{{/cajas}}
)";

// Writes the bytes to carpeta/nombre, replacing any existing file. It returns the path even when
// the file could not be opened.
QString escribir(const QString& carpeta, const QString& nombre, const QByteArray& texto)
{
    const QString ruta = carpeta + QLatin1Char('/') + nombre;
    QFile f(ruta);
    if (f.open(QIODevice::WriteOnly))
        f.write(texto);
    return ruta;
}

// Members are initialised in declaration order, so `root` exists before the database file and the
// template are created under its path.
struct Fixture {
    test::TempDataRoot root;
    test::TestDatabase base{root.path() + "/informe.fdb"};
    QString plantilla = escribir(root.path(), "Cajas.rpt", kPlantilla);

    Fixture()
    {
        // Ids 1 to 4. O'HIGGINS checks HTML escaping and quoting, and OCULTA is the row the
        // default filter hides.
        base.db().exec("delete from CAJAS");
        int id = 0;
        for (const char* nombre : {"CAJA1", "O'HIGGINS", "OCULTA", "CAJA4"})
            base.db().exec("insert into CAJAS (CAJA_ID, NOMBRE) values (:i, :n)", {{"i", ++id}, {"n", nombre}});
    }

    // `abrir` must come first: `setParametro` checks the index and type against the template's
    // declared list.
    void llenar(Informe& informe, const QList<ValorParametro>& valores) const
    {
        informe.abrir(plantilla);
        for (int i = 0; i < valores.size(); ++i)
            informe.setParametro(i, valores[i]);
    }

    // Values in declaration order. The default Desde of 1500 exceeds every CAJA_ID, so the data
    // set stays empty unless a test passes a lower one.
    QList<ValorParametro> valores(const QString& nombre = "O'HIGGINS", double desde = 1500) const
    {
        return {ValorParametro::texto(nombre), ValorParametro::numero(desde),
                ValorParametro::fecha("7/3/26"), ValorParametro::fechaHora("13/12/2026 14:30"),
                ValorParametro::hora("8:05")};
    }
};

// Records the runner's calls in order.
struct SalidaGrabada : SalidaInforme {
    QStringList llamadas;
    QList<Documento> documentos;
    // Holds the copy count of the latest print call.
    int copias = 0;
    void esperaInicio() override { llamadas << "espera"; }
    void esperaFin() override { llamadas << "fin"; }
    void cerrarOpciones() override { llamadas << "cerrar"; }
    void vistaPrevia(const Documento& d) override
    {
        llamadas << "vista";
        documentos << d;
    }
    void imprimir(const Documento& d, int n) override
    {
        llamadas << "imprimir";
        documentos << d;
        copias = n;
    }
};

// Only the file and the values are set. The other fields keep their defaults: preview as
// destination and the template's own [filtro].
PedidoInforme pedidoDe(const QString& archivo, const QList<ValorParametro>& valores)
{
    PedidoInforme pedido;
    pedido.archivo = archivo;
    pedido.parametros = valores;
    return pedido;
}

QString cuerpo(const Documento& d)
{
    return d.html.section("</p>", 1).trimmed();
}

}  // namespace

class TestInforme : public QObject {
    Q_OBJECT
private slots:
    void plantillaRota_data();
    void plantillaRota();
    void leeLaPlantilla();
    void marcadores();
    void fechasYHoras_data();
    void fechasYHoras();
    void parametrosDeCadaTipo();
    void parametroEquivocado_data();
    void parametroEquivocado();
    void filtros();
    void datosFrescosCadaVez();
    void convencionDelEjecutor();
    void errorRestauraElCursor();
    void instalaSinPisar();
    void formatos_data();
    void formatos();
    void gruposYTotales();
    void totalDeColumnaQueFalta();
    void nadaDeLoQueLeeQueda();
    void porTrozos_data();
    void porTrozos();
    void muchasFilasPocasRetenidas();
    void filasEmpacadas_data();
    void filasEmpacadas();
};

// Each broken text is paired with a fragment of the expected message. The design section is
// appended where needed, so the intended fault is the only one.
void TestInforme::plantillaRota_data()
{
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<QString>("mensaje");
    const QByteArray diseno = "\n[diseño]\n<p/>\n";
    QTest::newRow("texto antes de secciones") << QByteArray("hola\n") + diseno << "en la línea 1: se esperaba una sección";
    QTest::newRow("sección desconocida") << QByteArray("[informe]\n[cosas]\n") + diseno << "línea 2: sección desconocida [cosas]";
    QTest::newRow("tipo desconocido") << QByteArray("[parametros]\nA fecha\nB entero\n") + diseno << "línea 3: tipo de parámetro desconocido \"entero\"";
    QTest::newRow("parámetro repetido") << QByteArray("[parametros]\nA texto\na hora\n") + diseno << "el parámetro a está repetido";
    QTest::newRow("sin diseño") << QByteArray("[informe]\ntitulo = x\n") << "falta la sección [diseño]";
    QTest::newRow("marcador sin declarar") << QByteArray("[parametros]\nA texto\n[datos d]\nselect 1 from RDB$DATABASE where :A = :B\n") + diseno
                                           << "los datos d usan :B";
    QTest::newRow("papel desconocido") << QByteArray("[informe]\npapel = Servilleta\n") + diseno << "papel desconocido \"Servilleta\"";
    QTest::newRow("datos sin nombre") << QByteArray("[datos]\nselect 1 from RDB$DATABASE\n") + diseno << "[datos] necesita un nombre";
    QTest::newRow("datos sin consulta") << QByteArray("[datos d]\n") + diseno << "los datos d no tienen consulta";
    QTest::newRow("opción desconocida") << QByteArray("[informe]\ncolor = rojo\n") + diseno << "opción desconocida \"color\"";
    // A data query must be a single select; updates, a second statement, generator calls, next
    // value and "with lock" are each refused.
    QTest::newRow("datos que escriben") << QByteArray("[datos d]\nupdate CAJAS set NOMBRE = 'x'\n") + diseno
                                        << "los datos d sólo pueden leer: la consulta debe empezar con select";
    QTest::newRow("select que borra") << QByteArray("[datos d]\nselect 1 from RDB$DATABASE;\ndelete from CAJAS\n") + diseno
                                      << "sólo pueden leer: una sola consulta";
    QTest::newRow("generador") << QByteArray("[datos d]\nselect gen_id(GEN_NROOPERACION, 1) from RDB$DATABASE\n") + diseno
                               << "no se permite gen_id";
    QTest::newRow("siguiente valor") << QByteArray("[datos d]\nselect next value for GEN_NROOPERACION from RDB$DATABASE\n") + diseno
                                     << "no se permite next value";
    QTest::newRow("bloqueo") << QByteArray("[datos d]\nselect * from CAJAS with lock\n") + diseno << "no se permite lock";
    QTest::newRow("filtro que escribe") << QByteArray("[datos d]\nselect * from CAJAS {filtro}\n[filtro]\n; delete from CAJAS\n") + diseno
                                        << "el filtro propio sólo pueden leer";
    // Totals named for a data set the template never declares.
    QTest::newRow("totales sin datos") << QByteArray("[totales x]\nsumar = A\n") + diseno << "hay totales de x";
    QTest::newRow("totales sin sumas") << QByteArray("[datos d]\nselect 1 from RDB$DATABASE\n[totales d]\npor = A\n") + diseno
                                       << "los totales de d no dicen qué sumar";
    QTest::newRow("formato desconocido") << QByteArray("[formatos]\nTOTAL plata\n") + diseno << "formato desconocido \"plata\"";
}

// `leerPlantilla` must throw, and the message must name the file and contain the row's fragment.
void TestInforme::plantillaRota()
{
    QFETCH(QByteArray, texto);
    QFETCH(QString, mensaje);
    QTemporaryDir dir;
    const QString ruta = escribir(dir.path(), "Rota.rpt", texto);
    try {
        leerPlantilla(ruta);
        QFAIL("accepted");
    } catch (const ErrorInforme& e) {
        QVERIFY2(e.mensaje().contains(ruta), qPrintable(e.mensaje()));
        // The expected text has "usan" replaced by "usa", so the undeclared-marker row really
        // expects "los datos d usa :B"; no other row contains "usan".
        QVERIFY2(e.mensaje().contains(mensaje.replace("usan", "usa")), qPrintable(e.mensaje()));
    }
}

void TestInforme::leeLaPlantilla()
{
    Fixture f;
    const Plantilla p = leerPlantilla(f.plantilla);
    QCOMPARE(p.titulo, QString("Cajas"));
    QCOMPARE(p.papelMm, QSizeF(80, 200));
    QVERIFY(p.horizontal);
    QCOMPARE(p.margenMm, 3.0);
    QCOMPARE(p.parametros.size(), 5);
    QCOMPARE(p.parametros[3].tipo, TipoParametro::FechaHora);
    QCOMPARE(p.datos.size(), 1);
    QVERIFY(p.tieneFiltroPropio);
    // The named filter is keyed in lower case: [filtro Nombre] is stored as "nombre".
    QCOMPARE(p.filtros.keys(), QStringList{"nombre"});
    QVERIFY(p.diseno.startsWith("<p>{{Nombre}}"));
    QVERIFY(p.diseno.contains("[no es sección"));

    try {
        leerPlantilla(f.root.path() + "/NoEsta.rpt");
        QFAIL("accepted");
    } catch (const ErrorInforme& e) {
        QCOMPARE(e.mensaje(), "No se encuentra la plantilla de informe " + f.root.path() + "/NoEsta.rpt.");
    }
    // The byte 0xF1 is not valid UTF-8 on its own, so a template saved in Latin-1 is refused.
    const QString latin1 = escribir(f.root.path(), "Latin1.rpt", "[diseño]\n<p>a\xf1o</p>\n");
    QVERIFY_THROWS_EXCEPTION(ErrorInforme, leerPlantilla(latin1));
}

void TestInforme::marcadores()
{
    // Markers come back in order, repeats included. Text inside single quotes, quoted identifiers
    // and "--" comments is skipped.
    QCOMPARE(marcadoresSql("select ':No' as \"a:b\", x from T where A = :Uno and B=:dos_2 -- :Comentario\n and C = :Uno"),
             (QStringList{"Uno", "dos_2", "Uno"}));
    // The ':00' inside the quoted time literal is not a marker.
    QCOMPARE(marcadoresSql("select cast('00:00' as time) from T"), QStringList{});
}

// Dates are day/month/year with optional leading zeros and a two- or four-digit year: 26 reads as
// 2026 and 99 as 1999. An impossible or malformed date reads as a null QDate.
void TestInforme::fechasYHoras_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QDate>("fecha");
    QTest::newRow("completa") << "13/12/2026" << QDate(2026, 12, 13);
    QTest::newRow("sin ceros") << "7/3/2026" << QDate(2026, 3, 7);
    QTest::newRow("año de dos cifras") << "7/03/26" << QDate(2026, 3, 7);
    QTest::newRow("siglo pasado") << "1/1/99" << QDate(1999, 1, 1);
    QTest::newRow("31 de febrero") << "31/02/2026" << QDate();
    QTest::newRow("mes 13") << "1/13/2026" << QDate();
    QTest::newRow("texto") << "hoy" << QDate();
    QTest::newRow("vacía") << "" << QDate();
}

void TestInforme::fechasYHoras()
{
    QFETCH(QString, texto);
    QFETCH(QDate, fecha);
    QCOMPARE(leerFecha(texto), fecha);
    // Hours are H:MM or H:MM:SS; 24:00 and a dot separator are refused.
    QCOMPARE(leerHora("23:59"), QTime(23, 59));
    QCOMPARE(leerHora("8:05:30"), QTime(8, 5, 30));
    QVERIFY(!leerHora("24:00").isValid());
    QVERIFY(!leerHora("12.30").isValid());
}

// Desde 1 with the default filter shows ids 1, 2 and 4. Dates print as dd/MM/yyyy, so "7/3/26"
// becomes 07/03/2026.
void TestInforme::parametrosDeCadaTipo()
{
    Fixture f;
    Informe informe(f.base.db());
    f.llenar(informe, f.valores("O'HIGGINS", 1));
    Documento d = informe.generar();
    QCOMPARE(d.titulo, QString("Cajas"));
    QCOMPARE(d.papelMm, QSizeF(80, 200));
    QVERIFY2(d.html.startsWith("<p>O&#39;HIGGINS|1|1|07/03/2026|13/12/2026 14:30|08:05</p>"), qPrintable(d.html));
    QCOMPARE(cuerpo(d).section('\n', 1), QString("<i>1:CAJA1</i><i>2:O&#39;HIGGINS</i><i>4:CAJA4</i>"));

    // Values of their own types work as well as typed texts; thousands for numbers.
    informe.setParametro(1, ValorParametro::numero(12345.5));
    // Values of their own types are accepted in place of text. A date-time at midnight prints only
    // its date, 02/01/2026.
    informe.setParametro(2, ValorParametro::fecha(QDate(2026, 1, 2)));
    informe.setParametro(3, ValorParametro::fechaHora(QDateTime(QDate(2026, 1, 2), QTime(0, 0))));
    informe.setParametro(4, ValorParametro::hora(QTime(17, 0)));
    d = informe.generar();
    QVERIFY2(d.html.startsWith("<p>O&#39;HIGGINS|12345.50|12.345,50|02/01/2026|02/01/2026|17:00</p>"), qPrintable(d.html));
    // Desde 12345.5 exceeds every id, so the inverted section prints "vacío".
    QVERIFY(d.html.contains("vacío"));
}

// Covers index 5 when only 0 to 4 exist, a value of the wrong type (Texto for the numeric Desde),
// and texts that do not parse as their type.
void TestInforme::parametroEquivocado_data()
{
    QTest::addColumn<int>("indice");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("fuera de la lista") << 5 << int(TipoParametro::Texto) << QVariant("x") << "no tiene el parámetro 5 (declara 5)";
    QTest::newRow("tipo distinto") << 1 << int(TipoParametro::Texto) << QVariant("1") << "El parámetro 1 (Desde)";
    QTest::newRow("no es número") << 1 << int(TipoParametro::Numero) << QVariant("uno") << "no acepta \"uno\" como numero";
    QTest::newRow("fecha imposible") << 2 << int(TipoParametro::Fecha) << QVariant("31/02/2026") << "como fecha";
    QTest::newRow("hora imposible") << 3 << int(TipoParametro::FechaHora) << QVariant("1/2/2026 25:00") << "como fechahora";
    QTest::newRow("hora sin forma") << 4 << int(TipoParametro::Hora) << QVariant("ocho") << "como hora";
}

void TestInforme::parametroEquivocado()
{
    QFETCH(int, indice);
    QFETCH(int, tipo);
    QFETCH(QVariant, valor);
    QFETCH(QString, mensaje);
    Fixture f;
    Informe informe(f.base.db());
    informe.abrir(f.plantilla);
    try {
        informe.setParametro(indice, {TipoParametro(tipo), valor});
        QFAIL("accepted");
    } catch (const ErrorInforme& e) {
        QVERIFY2(e.mensaje().contains(mensaje) && e.mensaje().contains(f.plantilla), qPrintable(e.mensaje()));
    }
    // A parameter never given stops the report.
    QVERIFY_THROWS_EXCEPTION(ErrorInforme, informe.generar());
}

// Each run replaces `{filtro}` differently: the default hides OCULTA, Ninguno inserts nothing, and
// Nombrado uses the named section.
void TestInforme::filtros()
{
    Fixture f;
    SalidaGrabada salida;
    PedidoInforme pedido = pedidoDe(f.plantilla, f.valores("O'HIGGINS", 1));
    ejecutarInforme(f.base.db(), pedido, salida);
    QVERIFY(!cuerpo(salida.documentos.last()).contains("OCULTA"));

    pedido.filtro = PedidoInforme::Filtro::Ninguno;
    ejecutarInforme(f.base.db(), pedido, salida);
    QVERIFY(cuerpo(salida.documentos.last()).contains("3:OCULTA"));

    // The named filter binds the value: a quote in it is data, not SQL.
    pedido.filtro = PedidoInforme::Filtro::Nombrado;
    // "NOMBRE" finds the section declared as Nombre, stored as "nombre". It binds :Nombre to
    // parameter 0, O'HIGGINS.
    pedido.nombreFiltro = "NOMBRE";
    ejecutarInforme(f.base.db(), pedido, salida);
    QCOMPARE(cuerpo(salida.documentos.last()).section('\n', 1), QString("<i>2:O&#39;HIGGINS</i>"));

    pedido.nombreFiltro = "Otro";
    try {
        ejecutarInforme(f.base.db(), pedido, salida);
        QFAIL("accepted");
    } catch (const ErrorInforme& e) {
        QCOMPARE(e.mensaje(), "La plantilla de informe " + f.plantilla + " no tiene el filtro \"Otro\".");
    }
}

// Every `generar` reruns the queries, so a row inserted between two calls shows up without
// reopening the template.
void TestInforme::datosFrescosCadaVez()
{
    Fixture f;
    Informe informe(f.base.db());
    f.llenar(informe, f.valores("x", 4));
    QCOMPARE(cuerpo(informe.generar()).section('\n', 1), QString("<i>4:CAJA4</i>"));
    f.base.db().exec("insert into CAJAS (CAJA_ID, NOMBRE) values (5, 'CAJA5')");
    QCOMPARE(cuerpo(informe.generar()).section('\n', 1), QString("<i>4:CAJA4</i><i>5:CAJA5</i>"));
}

// The output gets exactly four calls: wait, close options, preview or print, end.
void TestInforme::convencionDelEjecutor()
{
    Fixture f;
    SalidaGrabada salida;
    PedidoInforme pedido = pedidoDe(f.plantilla, f.valores());
    ejecutarInforme(f.base.db(), pedido, salida);
    QCOMPARE(salida.llamadas, (QStringList{"espera", "cerrar", "vista", "fin"}));

    salida.llamadas.clear();
    pedido.destino = Destino::Impresora;
    pedido.copias = 3;
    ejecutarInforme(f.base.db(), pedido, salida);
    QCOMPARE(salida.llamadas, (QStringList{"espera", "cerrar", "imprimir", "fin"}));
    QCOMPARE(salida.copias, 3);
    // A copy count of 0 reaches the output as 1.
    pedido.copias = 0;  // no copies configured still prints one
    ejecutarInforme(f.base.db(), pedido, salida);
    QCOMPARE(salida.copias, 1);
}

// With only four of the five values, the run fails before the options are closed or anything is
// shown, yet "fin" is still called so the wait ends.
void TestInforme::errorRestauraElCursor()
{
    Fixture f;
    SalidaGrabada salida;
    PedidoInforme pedido = pedidoDe(f.plantilla, f.valores());
    pedido.parametros.removeLast();
    try {
        ejecutarInforme(f.base.db(), pedido, salida);
        QFAIL("accepted");
    } catch (const ErrorInforme& e) {
        QCOMPARE(e.mensaje(), "La plantilla de informe " + f.plantilla + " declara 5 parámetros y el informe entrega 4.");
    }
    QCOMPARE(salida.llamadas, (QStringList{"espera", "fin"}));

    // A database failure too: nothing shown, cursor back.
    salida.llamadas.clear();
    const QString mala = escribir(f.root.path(), "Mala.rpt", "[datos d]\nselect * from NO_EXISTE\n[diseño]\n");
    // The database error comes through as DbError, not as ErrorInforme, and the output again sees
    // only "espera" and "fin".
    QVERIFY_THROWS_EXCEPTION(DbError, ejecutarInforme(f.base.db(), pedidoDe(mala, {}), salida));
    QCOMPARE(salida.llamadas, (QStringList{"espera", "fin"}));
}

// Installs the shipped templates under the data root's reports folder and parses each one.
void TestInforme::instalaSinPisar()
{
    test::TempDataRoot root;
    const platform::DataRoot r = root.root();
    instalarPlantillas(r);
    for (const char* nombre : {"VtaConta.rpt", "VtaConta2.rpt", "VtaConta3.rpt", "Prueba.rpt", "LEEME.txt"})
        QVERIFY2(QFile::exists(r.reports() + "/" + nombre), nombre);
    const QStringList enviadas = QDir(r.reports()).entryList({"*.rpt"}, QDir::Files);
    QVERIFY(enviadas.size() >= 4);
    for (const QString& nombre : enviadas)
        leerPlantilla(rutaPlantilla(r, nombre));  // every shipped template reads cleanly

    // A shop's edited template stays (whatever its letter case); a missing one comes back.
    QFile::remove(r.reports() + "/VtaConta.rpt");
    escribir(r.reports(), "vtaconta.rpt", "editada");
    QFile::remove(r.reports() + "/Prueba.rpt");
    instalarPlantillas(r);
    QVERIFY(!QFile::exists(r.reports() + "/VtaConta.rpt"));
    QFile editada(r.reports() + "/vtaconta.rpt");
    QVERIFY(editada.open(QIODevice::ReadOnly));
    QCOMPARE(editada.readAll(), QByteArray("editada"));
    QVERIFY(QFile::exists(r.reports() + "/Prueba.rpt"));
    QVERIFY(QFileInfo(r.reports() + "/Prueba.rpt").isWritable());
}

// Dinero has a "$ " prefix, dots for thousands and whole pesos, so 1234567.5 gives 1.234.568.
// Cantidad keeps up to three decimals after a comma, so 2.1254 gives 2,125. A null value prints
// empty, and Ninguno prints two decimals with a dot.
void TestInforme::formatos_data()
{
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<int>("formato");
    QTest::addColumn<QString>("texto");
    QTest::newRow("dinero") << QVariant(10000.0) << int(Formato::Dinero) << "$ 10.000";
    QTest::newRow("dinero redondeado") << QVariant(1234567.5) << int(Formato::Dinero) << "$ 1.234.568";
    QTest::newRow("dinero negativo") << QVariant(-2500.0) << int(Formato::Dinero) << "$ -2.500";
    QTest::newRow("cantidad entera") << QVariant(1250.0) << int(Formato::Cantidad) << "1.250";
    QTest::newRow("cantidad con decimales") << QVariant(0.5) << int(Formato::Cantidad) << "0,5";
    QTest::newRow("cantidad de tres decimales") << QVariant(2.1254) << int(Formato::Cantidad) << "2,125";
    QTest::newRow("entero") << QVariant(15300.4) << int(Formato::Entero) << "15.300";
    QTest::newRow("fecha de fecha y hora") << QVariant(QDateTime(QDate(2026, 3, 7), QTime(14, 5))) << int(Formato::Fecha) << "07/03/2026";
    QTest::newRow("fecha y hora") << QVariant(QDateTime(QDate(2026, 3, 7), QTime(14, 5))) << int(Formato::FechaHora) << "07/03/2026 14:05";
    QTest::newRow("hora") << QVariant(QDateTime(QDate(2026, 3, 7), QTime(9, 5))) << int(Formato::Hora) << "09:05";
    QTest::newRow("nulo") << QVariant() << int(Formato::Dinero) << "";
    QTest::newRow("sin formato") << QVariant(12.5) << int(Formato::Ninguno) << "12.50";
}

void TestInforme::formatos()
{
    QFETCH(QVariant, valor);
    QFETCH(int, formato);
    QFETCH(QString, texto);
    QCOMPARE(textoInforme(valor, Formato(formato)), texto);
}

namespace {

// Ids 1-2 form group A and 3-4 group B, with MONTO = id × 1000.5. [totales] adds `cajas_grupos`,
// whose entries hold `filas` plus the group's sums and CUENTA, and `cajas_total` for all rows.
const char* kGrupos = R"([parametros]
Desde  numero

[datos cajas]
select iif(CAJA_ID < 3, 'A', 'B') as GRUPO, CAJA_ID, CAJA_ID * 1000.5 as MONTO,
       cast('2026-03-07 10:30' as timestamp) as DIA
  from CAJAS where CAJA_ID >= :Desde
 order by 1, 2

[formatos]
MONTO   dinero
DIA     fecha
CAJA_ID cantidad

[totales cajas]
por = GRUPO
sumar = MONTO, CAJA_ID

[diseño]
{{#cajas_grupos}}[{{GRUPO}}:{{#filas}}{{CAJA_ID}}={{MONTO}} {{DIA}};{{/filas}}sub {{MONTO}} {{CAJA_ID}} n{{CUENTA}}]{{/cajas_grupos}}
{{#cajas_total}}total {{MONTO}} ({{MONTO_miles}}) n{{CUENTA}}{{/cajas_total}}
)";

}  // namespace

// Halves go to the even peso: 1000.5 shows as $ 1.000, A's 3001.5 as $ 3.002, B's 7003.5 as $
// 7.004, and 10005 as $ 10.005. CAJA_ID sums 1+2 = 3 and 3+4 = 7.
void TestInforme::gruposYTotales()
{
    Fixture f;
    const QString ruta = escribir(f.root.path(), "Grupos.rpt", kGrupos);
    PedidoInforme pedido = pedidoDe(ruta, {ValorParametro::numero(1)});
    Documento d = llenarInforme(f.base.db(), pedido);
    QCOMPARE(d.html.trimmed(), QString("[A:1=$ 1.000 07/03/2026;2=$ 2.001 07/03/2026;sub $ 3.002 3 n2]"
                                       "[B:3=$ 3.002 07/03/2026;4=$ 4.002 07/03/2026;sub $ 7.004 7 n2]\n"
                                       "total $ 10.005 (10.005) n4"));
    // The raw rows travel with the document for spreadsheets.
    QCOMPARE(d.tablas.size(), 1);
    QCOMPARE(d.tablas[0].columnas, (QStringList{"GRUPO", "CAJA_ID", "MONTO", "DIA"}));
    QCOMPARE(d.tablas[0].filas.size(), 4);
    // The raw table keeps unformatted values: row 4's MONTO is 4002 (4 × 1000.5).
    QCOMPARE(d.tablas[0].filas[3][2].toDouble(), 4002.0);

    // No rows: no groups, totals of zero.
    pedido.parametros = {ValorParametro::numero(100)};
    // Desde 100 matches nothing: the group section renders nothing, and the totals show zeros with
    // a count of 0.
    d = llenarInforme(f.base.db(), pedido);
    QCOMPARE(d.html.trimmed(), QString("total $ 0 (0) n0"));
}

// The layout can be empty; the totals still fail at fill time because MONTO is not among the
// query's columns.
void TestInforme::totalDeColumnaQueFalta()
{
    Fixture f;
    const QString ruta = escribir(f.root.path(), "Falta.rpt",
                                  "[datos d]\nselect CAJA_ID from CAJAS\n[totales d]\nsumar = MONTO\n[diseño]\n");
    try {
        llenarInforme(f.base.db(), pedidoDe(ruta, {}));
        QFAIL("accepted");
    } catch (const ErrorInforme& e) {
        QCOMPARE(e.mensaje(), QString("Los totales de los datos d usan MONTO, que su consulta no trae."));
    }
}

// The procedure inserts id 99 as it is read. Data set b then counts 5, and after the report CAJAS
// is back to 4.
void TestInforme::nadaDeLoQueLeeQueda()
{
    // A selectable procedure may write; the report's snapshot is rolled back, so nothing stays.
    Fixture f;
    f.base.db().exec("create procedure ESCRIBE returns (N integer) as begin "
                     "insert into CAJAS (CAJA_ID, NOMBRE) values (99, 'INTRUSA'); N = 1; suspend; end");
    const QString ruta = escribir(f.root.path(), "Escribe.rpt",
                                  "[datos a]\nselect N from ESCRIBE\n[datos b]\nselect count(*) as C from CAJAS\n"
                                  "[diseño]\n{{#a}}{{N}}{{/a}}/{{#b}}{{C}}{{/b}}\n");
    const Documento d = llenarInforme(f.base.db(), pedidoDe(ruta, {}));
    QCOMPARE(d.html.trimmed(), QString("1/5"));  // both data sets in one snapshot
    QCOMPARE(f.base.db().scalar("select count(*) from CAJAS").toInt(), 4);
}

namespace {

// Seven rows in two groups (A: 1-4, B: 5-7); the layout follows.
const char* kSiete = R"([datos d]
with recursive n (I) as (select 1 from RDB$DATABASE union all select I + 1 from n where I < 7)
select iif(I < 5, 'A', 'B') as GRUPO, I, I * 1000.5 as MONTO from n order by I

[formatos]
MONTO   dinero

[totales d]
por = GRUPO
sumar = MONTO

[diseño]
)";

}  // namespace

// With `generar` taking one row per chunk, `retenidas` is the highest count of rows held at once.
void TestInforme::porTrozos_data()
{
    QTest::addColumn<QString>("diseno");
    QTest::addColumn<int>("retenidas");  // the most rows held at once, a row at a time
    // Group headers show the group's sums before its rows; totals come before and after.
    QTest::newRow("grupos") << "<p>{{#d_total}}{{MONTO}} ({{CUENTA}}){{/d_total}}</p>\n<table>\n{{#d_grupos}}\n"
                               "<tr><td>{{GRUPO}} {{MONTO}} n{{CUENTA}}</td></tr>\n{{#filas}}\n<tr><td>{{I}}</td><td>{{MONTO}}</td></tr>\n"
                               "{{/filas}}\n{{/d_grupos}}\n{{^d}}\n<tr><td>nada</td></tr>\n{{/d}}\n</table>\n{{#d_total}}{{MONTO}}{{/d_total}}\n"
                            << 5;
    // A section tag alone on its line lets rows stream one at a time; indentation and CRLF line
    // ends still count as alone.
    QTest::newRow("filas") << "<table>\n{{#d}}\n<tr><td>{{I}} {{GRUPO}}</td></tr>\n{{/d}}\n</table>\n" << 1;
    QTest::newRow("sangría y CRLF") << "<table>\r\n  {{#d}}  \r\n<tr><td>{{I}}</td></tr>\r\n\t{{/d}}\r\n</table>\r\n" << 1;
    QTest::newRow("dos veces") << "{{#d}}\n{{I}},\n{{/d}}\n-\n{{#d_grupos}}\n{{GRUPO}}:{{#filas}}{{I}}{{/filas}};\n{{/d_grupos}}\n" << 5;
    // Sections sharing a line, or inside another, get every row at once.
    QTest::newRow("en una línea") << "<p>{{#d}}{{I}};{{/d}}</p>\n" << 7;
    QTest::newRow("dentro de otra") << "{{#d_total}}\n{{#d}}\n{{I}}\n{{/d}}\n{{/d_total}}\n" << 7;
    QTest::newRow("una dentro, otra fuera") << "{{#d_total}}{{#d}}{{I}}{{/d}}{{/d_total}}\n{{#d_grupos}}\n{{GRUPO}}\n{{/d_grupos}}\n"
                                            << 14;
}

// However many rows a section is filled with at a time, the text is what the whole rows give.
void TestInforme::porTrozos()
{
    QFETCH(QString, diseno);
    QFETCH(int, retenidas);
    Fixture f;
    Informe informe(f.base.db());
    informe.abrir(escribir(f.root.path(), "Siete.rpt", QByteArray(kSiete) + diseno.toUtf8()));
    // A chunk size of 0 fills all at once. The peak is then 7 per section over `d`, or 14 when the
    // layout uses both `d` and `d_grupos`, and that HTML is the reference for every chunk size
    // below.
    informe.setFilasPorTrozo(0);
    const QString entero = informe.generar().html;
    QCOMPARE(informe.picoFilas(), qsizetype(diseno.contains("{{#d}}") && diseno.contains("{{#d_grupos}}") ? 14 : 7));
    // The 7 comes from the last row's I, showing every row reached the text.
    QVERIFY2(entero.contains("7"), qPrintable(entero));
    for (const int filas : {1, 2, 3, 500}) {
        informe.setFilasPorTrozo(filas);
        QCOMPARE(informe.generar().html, entero);
        if (filas == 1)
            QCOMPARE(informe.picoFilas(), qsizetype(retenidas));
    }
}

// A report of 50,000 rows grouped by day (20 a day) holds a few hundred of them at once as values
// of its layout, and its totals and subtotals are those of all its rows.
void TestInforme::muchasFilasPocasRetenidas()
{
    Fixture f;
    instalarPlantillas(f.root.root());
    // 50,000 sales 72 minutes apart: 1440 / 72 = 20 a day, hence 2,500 days. Each TOTAL is 1000 +
    // i mod 7.
    f.base.db().exec(R"(execute block as
declare i integer = 0;
begin
  while (i < 50000) do
  begin
    insert into TOTOPERC (NROOPERACION, TIPOOPERACION, FECHA, SUBTOTAL, DESCUENTO, TOTAL, FORMAPAGO, TIPODOC, NRODOC, NROOPERCREDITO)
    values (:i + 1, 0, dateadd(:i * 72 minute to timestamp '2020-01-01 00:00'), 1000 + mod(:i, 7), 0, 1000 + mod(:i, 7), 0, 1, :i + 1, 0);
    i = i + 1;
  end
end)");
    const QDateTime desde(QDate(2020, 1, 1), QTime(0, 0));
    Informe informe(f.base.db());
    informe.abrir(rutaPlantilla(f.root.root(), "InfVtas.rpt"));
    // The period runs ten years from the first sale, so it covers all 2,500 days; the two texts
    // fill the template's last two parameters.
    const QList<ValorParametro> valores{ValorParametro::fechaHora(desde), ValorParametro::fechaHora(desde.addYears(10)),
                                        ValorParametro::texto("TODOS"), ValorParametro::texto("Todas")};
    for (int i = 0; i < valores.size(); ++i)
        informe.setParametro(i, valores[i]);
    const Documento d = informe.generar();
    // Despite 50,000 rows in the table, at most 520 were held at once as layout values.
    QVERIFY2(informe.picoFilas() <= 520, qPrintable(QString::number(informe.picoFilas())));
    QCOMPARE(d.tablas[0].filas.size(), 50000);
    const double suma = f.base.db().scalar("select sum(TOTAL) from TOTOPERC").toDouble();
    const QString total = "<b>" + textoInforme(suma, Formato::Dinero) + "</b>";
    // The grand total shows the 50,000 count and the sum of TOTAL computed separately by SQL,
    // formatted as money.
    QVERIFY(d.html.contains("<b>Total (50000)</b></td><td></td><td></td><td></td><td align=\"right\">" + total
                            + "</td><td align=\"right\"><b>$ 0</b></td><td align=\"right\">" + total + "</td>"));
    // Each of the 2,500 days with its 20 sales under its subtotal, whichever rows were filled together.
    QCOMPARE(d.html.count("<b>Subtotal día (20)</b>"), 2500);
    // Counting the bare prefix too shows that no day subtotal has any count other than 20.
    QCOMPARE(d.html.count("<b>Subtotal día ("), 2500);
}

// Edge values for the packed rows: INT_MIN, 2^53 + 1 (not exactly representable as a double), a
// date before 1900, milliseconds, a UTC time, nulls with and without a type, bytes containing NUL,
// and a short.
void TestInforme::filasEmpacadas_data()
{
    QTest::addColumn<QVariant>("valor");
    QTest::newRow("entero") << QVariant(-2147483647 - 1);
    QTest::newRow("largo") << QVariant(qlonglong(9007199254740993LL));
    QTest::newRow("real") << QVariant(-1234.5625);
    QTest::newRow("texto") << QVariant(QString("Doña Ñusta 😀 ;\n\"x\""));
    QTest::newRow("texto vacío") << QVariant(QString(""));
    QTest::newRow("fecha") << QVariant(QDate(1899, 12, 30));
    QTest::newRow("hora") << QVariant(QTime(23, 59, 59, 999));
    QTest::newRow("fecha y hora") << QVariant(QDateTime(QDate(2026, 3, 10), QTime(9, 5, 7, 12)));
    QTest::newRow("fecha y hora UTC") << QVariant(QDateTime(QDate(2026, 3, 10), QTime(9, 5), Qt::UTC));
    QTest::newRow("nulo con tipo") << QVariant(QMetaType(QMetaType::Double));
    QTest::newRow("fecha nula") << QVariant(QDate());
    QTest::newRow("sin valor") << QVariant();
    QTest::newRow("bytes") << QVariant(QByteArray("\0\1\2", 3));
    QTest::newRow("corto") << QVariant::fromValue<short>(-7);
}

// A row comes back from its packing with each value of the same kind and the same value, among
// rows of other lengths.
void TestInforme::filasEmpacadas()
{
    QFETCH(QVariant, valor);
    const QVariantList fila{QString("antes"), valor, 3};
    // The rows are an empty row, the 3-value row and a one-value row; `append` then adds the
    // 3-value row again.
    FilasTabla filas{{}, fila, {valor}};
    filas.append(fila);
    QCOMPARE(filas.size(), 4);
    QCOMPARE(filas[0], QVariantList());
    QCOMPARE(filas[2].size(), 1);
    // Reading through an index and through an iterator must both give back the same type, nullness
    // and value, whatever the rows around it hold.
    for (const QVariantList& leida : {filas[1], filas[3], *std::next(filas.begin())}) {
        QCOMPARE(leida.size(), 3);
        QCOMPARE(leida[1].typeId(), valor.typeId());
        QCOMPARE(leida[1].isNull(), valor.isNull());
        QCOMPARE(leida[1], valor);
        QCOMPARE(leida[2], QVariant(3));
    }
}

QTEST_GUILESS_MAIN(TestInforme)
#include "tst_informe.moc"
