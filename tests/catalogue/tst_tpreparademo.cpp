#include "catalogue/DemoHistoria.h"
#include "catalogue/ui/TPreparaDemo.h"
#include "platform/TerminationSignals.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <csignal>

using namespace abarrix;

class TestTPreparaDemo : public QObject {
    Q_OBJECT
private slots:
    // The window comes up with the first day's news, counts the days, and stays until the work
    // is over: closing it does not stop the work.
    void muestraLosDias()
    {
        TPreparaDemo ventana;
        QVERIFY(!ventana.isVisible());
        QVERIFY(ventana.avanzar(demo::kPreparandoDemo, 0, 90));
        QVERIFY(ventana.isVisible());
        QVERIFY(ventana.avanzar(demo::kPreparandoDemo, 12, 90));
        QCOMPARE(ventana.findChild<QLabel*>("Etapa")->text(), QStringLiteral("Preparando la tienda de demostración..."));
        QCOMPARE(ventana.findChild<QLabel*>("Dias")->text(), QStringLiteral("12 de 90 días"));
        const QProgressBar* avance = ventana.findChild<QProgressBar*>("Avance");
        QCOMPARE(avance->maximum(), 90);
        QCOMPARE(avance->value(), 12);
        QVERIFY(!ventana.close());
        QVERIFY(ventana.isVisible());
    }

    // The PC shutting down stops the work after the day it is on (last: it stays asked).
    void seDetieneAlTerminar()
    {
        TPreparaDemo ventana;
        QVERIFY(ventana.avanzar(demo::kPreparandoDemo, 3, 90));
        platform::TerminationSignals::request(SIGTERM);
        QVERIFY(!ventana.avanzar(demo::kPreparandoDemo, 4, 90));
    }
};

QTEST_MAIN(TestTPreparaDemo)
#include "tst_tpreparademo.moc"
