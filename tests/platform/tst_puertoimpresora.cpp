/*
 * Tests EscribirPuerto, which sends bytes to a port named as a file, a device path or a cups:
 * queue, and reports failures through an optional error string. Queue tests run against
 * LpDePrueba, a shell-script lp put first on PATH for the life of the object, whose recorded
 * arguments and input the test then reads back.
 */
#include "TestSupport.h"

#include "platform/PuertoImpresora.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace abarrix;
using platform::EscribirPuerto;

namespace {

// Empty when the file cannot be opened, so a missing file matches no expected content.
QByteArray leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Puts a stand-in `lp` first on PATH that records its arguments and what it was sent.
class LpDePrueba {
public:
    explicit LpDePrueba(const QString& carpeta, int salida = 0)
        : m_carpeta(carpeta), m_path(qgetenv("PATH"))
    {
        QFile lp(carpeta + "/lp");
        lp.open(QIODevice::WriteOnly);
        // The script saves its arguments to args and its standard input to datos, prints sin cola
        // on standard error and exits with salida, so tests see both what was sent and how a
        // refusal is reported.
        lp.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1/args'\ncat > '%1/datos'\necho sin cola >&2\nexit %2\n")
                     .arg(carpeta)
                     .arg(salida)
                     .toUtf8());
        lp.close();
        lp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The folder goes first so this lp is found before any other.
        qputenv("PATH", (carpeta + ":").toUtf8() + m_path);
    }
    ~LpDePrueba() { qputenv("PATH", m_path); }
    QString args() const { return QString::fromUtf8(leer(m_carpeta + "/args")).trimmed(); }
    QByteArray datos() const { return leer(m_carpeta + "/datos"); }

private:
    QString m_carpeta;
    QByteArray m_path;
};

}  // namespace

class TestPuertoImpresora : public QObject {
    Q_OBJECT

private slots:
    // A port that is a plain file grows with each write, as a device would take each job.
    void fileIsAppendedTo()
    {
        test::TempDataRoot raiz;
        const QString puerto = raiz.path() + "/lpt1";
        QVERIFY(EscribirPuerto(puerto, "uno\r\n"));
        // The port name is trimmed, and the second write adds to the first instead of replacing
        // it.
        QVERIFY(EscribirPuerto(" " + puerto + " ", QByteArray("\x1bp000")));
        QCOMPARE(leer(puerto), QByteArray("uno\r\n\x1bp000"));
    }

    // A bare name is a file of the data root, whatever folder the program was started from.
    void relativeNameIsInTheDataRoot()
    {
        test::TempDataRoot raiz;
        QVERIFY(EscribirPuerto(QStringLiteral("Boletas.txt"), "boleta\n"));
        QVERIFY(QDir(raiz.path()).mkdir("impresion"));
        QVERIFY(EscribirPuerto(QStringLiteral("impresion/caja1.txt"), "caja\n"));
        QCOMPARE(leer(raiz.path() + "/Boletas.txt"), QByteArray("boleta\n"));
        QCOMPARE(leer(raiz.path() + "/impresion/caja1.txt"), QByteArray("caja\n"));
    }

    void failuresSayWhy_data()
    {
        QTest::addColumn<QString>("puerto");
        // A name of only spaces counts as no port.
        QTest::newRow("no port") << "  ";
        QTest::newRow("missing folder") << "/no/existe/lp0";
        QTest::newRow("queue without name") << "cups:";
    }
    void failuresSayWhy()
    {
        QFETCH(QString, puerto);
        QString error;
        QVERIFY(!EscribirPuerto(puerto, "x", &error));
        QVERIFY(!error.isEmpty());
    }

    // A printer or drawer device that is not there is most likely unplugged or switched off.
    void missingDeviceNamesTheLikelyCause_data()
    {
        QTest::addColumn<QString>("puerto");
        QTest::newRow("usb printer") << "/dev/usb/lp97";
        QTest::newRow("usb serial") << "/dev/ttyUSB97";
    }
    void missingDeviceNamesTheLikelyCause()
    {
        QFETCH(QString, puerto);
        QString error;
        QVERIFY(!EscribirPuerto(puerto, "x", &error));
        QVERIFY2(error.contains(puerto) && error.contains("conectado y encendido"), qPrintable(error));
    }

    void cupsQueueGetsTheRawBytes()
    {
        test::TempDataRoot raiz;
        LpDePrueba lp(raiz.path());
        QVERIFY(EscribirPuerto("CUPS:Boletas", QByteArray("\x1bp000\r\n")));
        // The queue name follows the prefix, whose letter case does not matter, and the job goes
        // out with -o raw.
        QCOMPARE(lp.args(), QString("-d Boletas -o raw"));
        QCOMPARE(lp.datos(), QByteArray("\x1bp000\r\n"));
    }

    void refusedCupsJobIsAFailure()
    {
        test::TempDataRoot raiz;
        LpDePrueba lp(raiz.path(), 1);
        QString error;
        QVERIFY(!EscribirPuerto("cups:Nada", "x", &error));
        // A nonzero exit from lp is a failure, and what lp wrote on standard error ends up in the
        // message.
        QVERIFY(error.contains("sin cola"));
    }
};

QTEST_GUILESS_MAIN(TestPuertoImpresora)
#include "tst_puertoimpresora.moc"
