#pragma once

#include "TestFiles.h"
#include "TestSupport.h"

#include "console/Seguridad.h"
#include "data/Database.h"
#include "foundation/Backup.h"
#include "platform/DataRoot.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace abarrix::test {

// An installed data root whose database carries a table of marks that tells copies apart. The
// database is closed between steps, as when no till is running; the desktop trash is the test's own.
struct Tienda {
    Tienda()
    {
        qputenv("XDG_DATA_HOME", papelera().toUtf8());
        QDir().mkpath(papelera());
        root.createFolders();
        TestDatabase db(root.databaseFile(), QStringLiteral("tienda"));
        db.db().exec(QStringLiteral("create table MARCA (N integer)"));
        // The empty database an installation carries.
        QDir().mkpath(root.emptyDatabaseFolder());
        TestDatabase nueva(root.emptyDatabaseFolder() + QStringLiteral("/abarrix.fdb"), QStringLiteral("nueva"));
    }

    QString papelera() const { return temp.path() + QStringLiteral("/xdg"); }
    ConnectionParams conexion() const { return embeddedParams(root.databaseFile()); }
    consola::Seguridad seguridad() const { return consola::Seguridad(root, conexion()); }
    QString respaldo(const QString& nombre) const { return root.backups() + QLatin1Char('/') + nombre; }

    void marcar(int veces = 1) const
    {
        Database db(QStringLiteral("marcar"));
        db.open(conexion());
        for (int i = 0; i < veces; ++i)
            db.exec(QStringLiteral("insert into MARCA (N) values (1)"));
    }

    // The marks of the database in `carpeta`: -1 when it has none that opens, -2 when it opens
    // without the table of marks (an empty installation).
    static int marcasEn(const QString& carpeta)
    {
        const ConnectionParams params = embeddedParams(carpeta + QStringLiteral("/abarrix.fdb"));
        if (!QFileInfo(params.camino).isFile() || !Database::canConnect(params))
            return -1;
        Database copia(QStringLiteral("copia"));
        copia.open(params);
        if (!tableExists(copia, QStringLiteral("MARCA")))
            return -2;
        return copia.scalar(QStringLiteral("select count(*) from MARCA")).toInt();
    }
    int marcasVivas() const { return marcasEn(root.databaseFolder()); }

    // Damages the last index page that holds entries: the database still opens, but Firebird's
    // validation finds the fault.
    static void danarIndice(const QString& archivo)
    {
        QFile base(archivo);
        QVERIFY(base.open(QIODevice::ReadWrite));
        QByteArray datos = base.readAll();
        const int pagina = static_cast<quint8>(datos[16]) | static_cast<quint8>(datos[17]) << 8;
        constexpr char kIndice = 7;  // page type of a b-tree page
        for (qsizetype p = datos.size() / pagina - 1; p > 0; --p) {
            const QByteArray entradas = datos.mid(p * pagina + 100, 200);
            if (datos[p * pagina] != kIndice || entradas.count('\0') == entradas.size())
                continue;
            base.seek(p * pagina + 100);
            base.write(QByteArray(200, '\0'));
            return;
        }
        QFAIL("no index page with entries");
    }

    // The marks of each database folder sent to the trash, in the order found.
    QList<int> marcasEnPapelera() const
    {
        QList<int> marcas;
        QDirIterator it(papelera() + QStringLiteral("/Trash/files"), {QStringLiteral("abarrix.fdb")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            marcas << marcasEn(QFileInfo(it.next()).absolutePath());
        return marcas;
    }

    // Backups holding 1, 2 and 3 marks (penultima, ultima, vigente) and a live database of 4.
    void tresRespaldos() const
    {
        const QDateTime ayer(QDate(2024, 3, 6), QTime(20, 1));
        for (int dia = 0; dia < 3; ++dia) {
            marcar();
            const consola::Resultado r = seguridad().respaldar(ayer.addDays(dia));
            QVERIFY2(r.ok, qPrintable(r.mensaje));
        }
        marcar();
    }

    // Nothing the operations make for themselves is left beside the folders.
    void sinRestos() const
    {
        const QStringList raiz = QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        for (const QString& nombre : raiz)
            QVERIFY2(!nombre.startsWith(QLatin1String("databasefb.")), qPrintable(nombre));
        QVERIFY(!QFileInfo::exists(respaldo(Backup::kTemporaryFolder)));
        QVERIFY(!QFileInfo::exists(respaldo(Backup::kDiscardedFolder)));
    }

    TempDataRoot temp;
    platform::DataRoot root = temp.root();
};

// Another program holding the database open on its own embedded engine, as a till on this PC does.
class OtroPrograma {
public:
    explicit OtroPrograma(const QString& archivo)
    {
        m_isql.setProcessChannelMode(QProcess::MergedChannels);
        m_isql.start(QStandardPaths::findExecutable(QStringLiteral("isql-fb")),
                     {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), archivo});
        m_isql.write("select 'abierta' from rdb$database;\n");
        while (m_isql.waitForReadyRead(10000))
            if (m_isql.readAll().contains("abierta"))
                return;
        QTest::qFail("isql-fb did not open the database", __FILE__, __LINE__);
    }
    ~OtroPrograma()
    {
        m_isql.closeWriteChannel();
        m_isql.waitForFinished(10000);
    }

private:
    QProcess m_isql;
};

}  // namespace abarrix::test
