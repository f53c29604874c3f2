// The console against a database the Firebird server of this PC serves to the registers.
#include "ServerSupport.h"
#include "Tienda.h"

using namespace abarrix;
using namespace abarrix::test;
using consola::Respaldo;
using consola::Resultado;

namespace {

// A data root whose database folder is the one the server serves, as on the shop's server PC;
// Config.Ini reaches it through the server.
struct TiendaConServidor {
    explicit TiendaConServidor(const TestServer& server) : compartida(server)
    {
        compartida.db().exec(QStringLiteral("create table MARCA (N integer)"));
        root.createFolders();
        QDir(root.databaseFolder()).removeRecursively();
        QFile::link(QFileInfo(compartida.params().camino).absolutePath(), root.databaseFolder());
    }
    consola::Seguridad seguridad() const { return consola::Seguridad(root, compartida.params()); }
    static void marcar(Database& db) { db.exec(QStringLiteral("insert into MARCA (N) values (1)")); }

    ServerDatabase compartida;
    TempDataRoot temp;
    platform::DataRoot root = temp.root();
};

}  // namespace

class TestServerConsola : public ServerTestCase {
    Q_OBJECT

private slots:
    void respaldoMientrasLasCajasVenden();
    void restaurarRechazadoConCajasConectadas();
};

void TestServerConsola::respaldoMientrasLasCajasVenden()
{
    TiendaConServidor tienda(*m_server);
    std::unique_ptr<Database> caja = tienda.compartida.connect(QStringLiteral("caja1"));
    for (int i = 0; i < 3; ++i)
        TiendaConServidor::marcar(*caja);
    // A sale under way when the backup starts is not in it; the register goes on meanwhile.
    caja->db().transaction();
    TiendaConServidor::marcar(*caja);

    const Resultado r = tienda.seguridad().respaldar(QDateTime::currentDateTime());

    TiendaConServidor::marcar(*caja);
    QVERIFY(caja->db().commit());
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(Tienda::marcasEn(tienda.root.backups() + QLatin1Char('/') + Backup::kVigente), 3);
    QCOMPARE(caja->scalar(QStringLiteral("select count(*) from MARCA")).toInt(), 5);
    QVERIFY(QDir(tienda.root.databaseFolder()).entryList({QStringLiteral("*.delta")}).isEmpty());
}

void TestServerConsola::restaurarRechazadoConCajasConectadas()
{
    TiendaConServidor tienda(*m_server);
    QVERIFY(tienda.seguridad().respaldar(QDateTime::currentDateTime()).ok);
    std::unique_ptr<Database> caja = tienda.compartida.connect(QStringLiteral("caja1"));
    TiendaConServidor::marcar(*caja);

    const Resultado r = tienda.seguridad().restaurar(Respaldo::Vigente);

    QVERIFY(!r.ok);
    QVERIFY2(r.mensaje.contains(QStringLiteral("conexiones abiertas a la base de datos en el servidor")),
             qPrintable(r.mensaje));
    QCOMPARE(caja->scalar(QStringLiteral("select count(*) from MARCA")).toInt(), 1);
}

QTEST_GUILESS_MAIN(TestServerConsola)
#include "tst_server_consola.moc"
